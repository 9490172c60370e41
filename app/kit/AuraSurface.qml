import QtQuick
import Hushtally.Kit

// The moving colour field of the aura, drawn by the shaders at one pixel per point. A shader that
// cannot be made is reported once; the item then draws nothing.
ShaderEffect {
    id: surface

    property int tone: 0
    property bool animates: false
    property url vertexShaderSource: "qrc:/Hushtally/Kit/shaders/deviceAuraVertex.vert.qsb"
    property url fragmentShaderSource: "qrc:/Hushtally/Kit/shaders/deviceAuraFragment.frag.qsb"
    readonly property AuraRenderer renderer: auraRenderer

    // The uniform block's fields after Qt's own, by name.
    property vector2d size: auraRenderer.size
    property real time: auraRenderer.time
    property real padding: 0
    property vector4d dark: auraRenderer.dark
    property vector4d mid: auraRenderer.mid
    property vector4d light: auraRenderer.light
    property vector4d pale: auraRenderer.pale

    vertexShader: vertexShaderSource
    fragmentShader: fragmentShaderSource

    onStatusChanged: if (status === ShaderEffect.Error) auraRenderer.reportPipelineFailure(log)

    AuraRenderer {
        id: auraRenderer
        tone: surface.tone
        animates: surface.animates
        itemSize: Qt.size(surface.width, surface.height)
    }
}
