#pragma once

#include <QObject>
#include <QPointer>
#include <QSGRendererInterface>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <atomic>

class QQuickWindow;

namespace hushtally {

// Whether a scene drawn through `api` by the renderer that names itself `renderer` (OpenGL's renderer
// string) is rasterized by the processor: Qt's software backend; Mesa's llvmpipe, softpipe and its
// classic software rasterizer; SwiftShader; Microsoft's basic render driver. A virtual machine or a
// remote desktop without a GPU gives one of these, and every pixel of every frame then costs the
// processor. A GPU's name may mention LLVM too (its shader compiler): only the rasterizer's name counts.
[[nodiscard]] bool drawsInSoftware(QSGRendererInterface::GraphicsApi api, const QString& renderer);

// What draws one window's scene, learnt on the render thread as its first frame is rendered.
class WindowRenderer final : public QObject {
    Q_OBJECT

public:
    // The window's own, made on first use and gone with the window.
    static WindowRenderer& of(QQuickWindow& window);

    bool known() const { return known_; }
    // Whether the scene is drawn in software; false while not known.
    bool software() const { return software_; }
    // What draws the scene, as the first frame tells it (or as a test pretends).
    void describe(QSGRendererInterface::GraphicsApi api, const QString& renderer);

signals:
    void changed();

private:
    explicit WindowRenderer(QQuickWindow& window);
    void askOnRenderThread();

    QPointer<QQuickWindow> window_;
    QMetaObject::Connection frames_;
    std::atomic<bool> asked_{false};
    bool known_ = false;
    bool software_ = false;
};

// `SceneRenderer.known` and `SceneRenderer.software` on an item: whether what draws its window's scene
// is known yet (from the window's first frame on) and whether it is known to rasterize in software.
// What moves by itself waits until the scene is known to be drawn by a GPU, so that a start never
// waits on a software rasterizer drawing motion.
class SceneRendererAttached : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool known READ known NOTIFY changed)
    Q_PROPERTY(bool software READ software NOTIFY changed)

public:
    explicit SceneRendererAttached(QObject* owner);

    bool known() const { return renderer_ && renderer_->known(); }
    bool software() const { return known() && renderer_->software(); }

signals:
    void changed();

private:
    void followWindow(QQuickWindow* window);

    QPointer<WindowRenderer> renderer_;
    QMetaObject::Connection changes_;
};

class SceneRenderer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("SceneRenderer only carries the attached renderer flags")
    QML_ATTACHED(SceneRendererAttached)

public:
    static SceneRendererAttached* qmlAttachedProperties(QObject* object) { return new SceneRendererAttached(object); }
};

}  // namespace hushtally
