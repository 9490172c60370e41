// HushtallyMacWidget: the desktop widgets, or with a command ("render", "timeline", "gallery") their
// pictures and timelines without a desktop.
#include "host/WidgetCommands.h"
#include "host/WidgetHost.h"
#include "widgets/WidgetsModule.h"

#include <QGuiApplication>

int main(int argc, char** argv) {
    QStringList arguments;
    for (int index = 0; index < argc; ++index) arguments << QString::fromLocal8Bit(argv[index]);
    if (hushtally::WidgetCommands::isCommand(arguments)) {
        // Pictures come from the software renderer in an offscreen window, on any machine alike.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_SCALE_FACTOR", QByteArray::number(hushtally::WidgetCommands::requestedScale(argc, argv)));
        hushtally::WidgetPictureRenderer::selectSoftwareRendering();
        QGuiApplication application(argc, argv);
        return hushtally::WidgetCommands::run(arguments);
    }
    return hushtally::WidgetHost::runDesktop(argc, argv);
}
