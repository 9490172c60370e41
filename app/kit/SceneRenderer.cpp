/*
 * Each window is asked once what draws it, and the answer reaches the attached objects of its
 * items through the changed signal. WindowRenderer reads the API and the renderer's name on the
 * render thread, then queues them to its own thread, where describe stores the flags. That is why
 * known_ and software_ can be plain fields while asked_ is atomic.
 */
#include "kit/SceneRenderer.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <array>

namespace hushtally {

bool drawsInSoftware(QSGRendererInterface::GraphicsApi api, const QString& renderer) {
    if (api == QSGRendererInterface::Software) return true;
    // Matched as parts of the name, so text a driver adds around it, as in "llvmpipe (LLVM, 256
    // bits)", does no harm.
    static constexpr std::array<QLatin1StringView, 5> rasterizers{
        QLatin1StringView("llvmpipe"),           QLatin1StringView("softpipe"),
        QLatin1StringView("Software Rasterizer"), QLatin1StringView("SwiftShader"),
        QLatin1StringView("Basic Render Driver"),
    };
    return std::any_of(rasterizers.begin(), rasterizers.end(),
                       [&](QLatin1StringView name) { return renderer.contains(name, Qt::CaseInsensitive); });
}

WindowRenderer& WindowRenderer::of(QQuickWindow& window) {
    if (auto* existing = window.findChild<WindowRenderer*>(QString(), Qt::FindDirectChildrenOnly)) return *existing;
    return *new WindowRenderer(window);
}

WindowRenderer::WindowRenderer(QQuickWindow& window) : QObject(&window), window_(&window) {
    // On the render thread, which the window stops before its children (this one) go.
    frames_ = connect(&window, &QQuickWindow::beforeRendering, this, &WindowRenderer::askOnRenderThread,
                      Qt::DirectConnection);
}

void WindowRenderer::askOnRenderThread() {
    // The exchange lets a single call through, even if another frame signals before the
    // disconnect.
    if (asked_.exchange(true) || !window_) return;
    disconnect(frames_);
    const QSGRendererInterface* interface = window_->rendererInterface();
    const QSGRendererInterface::GraphicsApi api = interface ? interface->graphicsApi() : QSGRendererInterface::Unknown;
    QString renderer;
    // The frame is being rendered: its context is current.
    if (QOpenGLContext* context = QOpenGLContext::currentContext(); context && api == QSGRendererInterface::OpenGL) {
        // The driver owns the returned string, so it is copied before it crosses threads; a null
        // one becomes an empty string, which matches no rasterizer.
        renderer = QString::fromLatin1(reinterpret_cast<const char*>(context->functions()->glGetString(GL_RENDERER)));
    }
    // With this object as the context, the queued call is dropped if the object is destroyed
    // first.
    QMetaObject::invokeMethod(this, [this, api, renderer] { describe(api, renderer); }, Qt::QueuedConnection);
}

void WindowRenderer::describe(QSGRendererInterface::GraphicsApi api, const QString& renderer) {
    const bool software = drawsInSoftware(api, renderer);
    // The first answer is announced even when it is false, because known changes with it.
    if (known_ && software == software_) return;
    known_ = true;
    software_ = software;
    emit changed();
}

SceneRendererAttached::SceneRendererAttached(QObject* owner) : QObject(owner) {
    auto* item = qobject_cast<QQuickItem*>(owner);
    if (!item) return;
    connect(item, &QQuickItem::windowChanged, this, &SceneRendererAttached::followWindow);
    followWindow(item->window());
}

void SceneRendererAttached::followWindow(QQuickWindow* window) {
    disconnect(changes_);
    // Both flags are read before renderer_ is replaced, so a move between two known windows that
    // draw alike emits nothing.
    const bool wasKnown = known();
    const bool wasSoftware = software();
    renderer_ = window ? &WindowRenderer::of(*window) : nullptr;
    if (renderer_) changes_ = connect(renderer_, &WindowRenderer::changed, this, &SceneRendererAttached::changed);
    if (known() != wasKnown || software() != wasSoftware) emit changed();
}

}  // namespace hushtally
