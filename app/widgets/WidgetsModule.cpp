/*
 * Prepares a QML engine for the widget views and draws single widgets into images. The renderer
 * registers its own engine when constructed, then loads the frame view for each picture, places it
 * in a temporary window and grabs that window.
 */
#include "widgets/WidgetsModule.h"

#include "widgets/WidgetSymbolProvider.h"
#include "widgets/WidgetViewModel.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

// Declared outside the namespace, since the function it must link to is a global one.
void qml_register_types_Hushtally_Widgets();

namespace hushtally {

void WidgetsModule::registerModule(QQmlEngine& engine) {
    // The type registration is process-wide and runs once; the import path and image provider
    // below belong to each engine.
    static const bool registered = [] {
        qml_register_types_Hushtally_Widgets();
        return true;
    }();
    (void)registered;
    engine.addImportPath(QStringLiteral("qrc:/"));
    // The engine owns its provider, so a repeated call must not replace the one in use.
    if (!engine.imageProvider(QString::fromLatin1(WidgetSymbolProvider::providerName))) {
        engine.addImageProvider(QString::fromLatin1(WidgetSymbolProvider::providerName), new WidgetSymbolProvider);
    }
}

WidgetPictureRenderer::WidgetPictureRenderer() : engine_(std::make_unique<QQmlEngine>()) {
    WidgetsModule::registerModule(*engine_);
}

WidgetPictureRenderer::~WidgetPictureRenderer() = default;

void WidgetPictureRenderer::selectSoftwareRendering() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

QImage WidgetPictureRenderer::render(WidgetViewModel& model, QSize size) {
    QQmlComponent component(engine_.get(), QUrl(QString::fromLatin1(WidgetsModule::frameUrl)));
    if (!component.isReady()) {
        qWarning().noquote() << component.errorString();
        return {};
    }
    std::unique_ptr<QObject> object(
        component.createWithInitialProperties({{QStringLiteral("view"), QVariant::fromValue(&model)}}));
    auto* item = qobject_cast<QQuickItem*>(object.get());
    if (!item) {
        qWarning().noquote() << component.errorString();
        return {};
    }
    QQuickWindow window;
    window.setFlags(Qt::FramelessWindowHint);
    window.resize(size);
    // The visual parent does not own the item; `object` does.
    item->setParentItem(window.contentItem());
    item->setSize(size);
    window.show();
    QImage picture = window.grabWindow();
    window.hide();
    // The window is destroyed before `object`, so the item leaves it first.
    item->setParentItem(nullptr);
    return picture;
}

}  // namespace hushtally
