#pragma once

#include <QImage>
#include <QSize>

#include <memory>

class QQmlEngine;
class QQuickWindow;

namespace hushtally {

class WidgetViewModel;

namespace WidgetsModule {

// Registers the QML module and the symbol images with an engine; safe to call for every engine.
void registerModule(QQmlEngine& engine);
// The view of one widget, ready for a window's content item or a picture.
inline constexpr const char* frameUrl = "qrc:/Hushtally/Widgets/WidgetFrame.qml";

}  // namespace WidgetsModule

// Draws widgets into pictures without a screen: Qt Quick's software renderer in an offscreen window,
// so every layer is drawn on any machine. One engine for all pictures; GUI thread only. The
// application must select the software scene graph before its first window (selectSoftwareRendering).
class WidgetPictureRenderer {
public:
    WidgetPictureRenderer();
    ~WidgetPictureRenderer();

    static void selectSoftwareRendering();

    // The model drawn at `size` points; the picture has the screen's device pixel ratio. A null image
    // when the view cannot be made.
    QImage render(WidgetViewModel& model, QSize size);

private:
    std::unique_ptr<QQmlEngine> engine_;
};

}  // namespace hushtally
