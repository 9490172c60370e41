import QtQuick
import QtQuick.Shapes
import Hushtally.Kit

// The page background with, over its upper 70 %, the tone's glow from the top-right corner and the
// moving aura, fading out downwards. It takes no input and is hidden from accessibility. The aura
// moves only while the window is shown (not minimised) and the application active, and never with
// reduced motion or where the scene is rasterized in software (it then stands still, as with reduced
// motion). Without a GPU scene graph (Qt's software backend) the aura is left out and the glow stays.
Item {
    id: backdrop

    property int tone: 0
    property bool showsAura: true
    property bool animates: true
    // Until the window's first frame tells what draws it, the aura stands still as in software.
    readonly property bool drawnByGpu: SceneRenderer.known && !SceneRenderer.software
    readonly property bool surfaceAnimates: BackdropRules.auraAnimates(animates, KitSettings.reduceMotion, !drawnByGpu,
                                                                       Window.visibility,
                                                                       Qt.application.state === Qt.ApplicationActive)
    readonly property bool hasShaders: GraphicsInfo.api !== GraphicsInfo.Software
                                       && GraphicsInfo.api !== GraphicsInfo.Unknown

    clip: true
    enabled: false
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    Item {
        id: aura
        objectName: "aura"
        visible: backdrop.showsAura
        width: backdrop.width
        height: 0.7 * backdrop.height

        // The glow fades itself downwards, as the surface does: no masked layer is drawn first (a
        // texture as large as the aura, which a software rasterizer makes and clears before the
        // window's first frame).
        ShaderEffect {
            readonly property color glowColor: BackdropRules.glowColor(backdrop.tone)
            property vector2d size: Qt.vector2d(width, height)
            property vector4d glow: Qt.vector4d(glowColor.r * glowColor.a, glowColor.g * glowColor.a,
                                                glowColor.b * glowColor.a, glowColor.a)
            anchors.fill: parent
            visible: backdrop.hasShaders
            fragmentShader: "qrc:/Hushtally/Kit/shaders/auraGlow.frag.qsb"
        }

        // Qt's software backend draws no shaders: the glow itself, unfaded.
        Shape {
            anchors.fill: parent
            visible: !backdrop.hasShaders
            ShapePath {
                strokeWidth: -1
                strokeColor: "transparent"
                fillGradient: RadialGradient {
                    centerX: aura.width; centerY: 0; centerRadius: 700
                    focalX: aura.width; focalY: 0; focalRadius: 0
                    GradientStop { position: 0; color: BackdropRules.glowColor(backdrop.tone) }
                    GradientStop { position: 1; color: "transparent" }
                }
                startX: 0; startY: 0
                PathLine { x: aura.width; y: 0 }
                PathLine { x: aura.width; y: aura.height }
                PathLine { x: 0; y: aura.height }
                PathLine { x: 0; y: 0 }
            }
        }
    }

    // Beside the glow: it fades itself too.
    Loader {
        objectName: "auraSurfaceLoader"
        width: aura.width
        height: aura.height
        visible: backdrop.showsAura
        active: backdrop.hasShaders && backdrop.showsAura
        sourceComponent: AuraSurface {
            objectName: "auraSurface"
            opacity: 0.56
            tone: backdrop.tone
            animates: backdrop.surfaceAnimates
            // Rasterized in software, the aura stands still: after the first frame it is worked out
            // once more at a quarter of its size and stretched, which its soft field does not show,
            // and every frame after (a spinner's step, a part of a page) only copies that picture.
            layer.enabled: SceneRenderer.software
            layer.textureSize: Qt.size(Math.ceil(width / 4), Math.ceil(height / 4))
            layer.smooth: true
        }
    }
}
