// HushtallyMacWidget: the desktop widgets, or with a command ("render", "timeline", "gallery") their
// pictures and timelines without a desktop.
#include "host/WidgetCommands.h"
#include "host/WidgetHost.h"
#include "platform/ProgramOptions.h"
#include "widgets/WidgetsModule.h"

#include <QGuiApplication>

#include <cstdio>

namespace {

// The desktop host's own options are only help and version, answered (as a wrong option is refused)
// before anything starts: no window, no claim on the running host, no bus.
hushtally::ProgramRequest readHostOptions(const QStringList& arguments) {
    return hushtally::readProgramOptions(
        arguments,
        hushtally::ProgramDescription{
            QStringLiteral("HushtallyMacWidget"), QStringLiteral("Shows Hushtally's widgets on the desktop."),
            QStringLiteral(HUSHTALLY_VERSION), {},
            QStringLiteral("Commands that draw widgets without a desktop: render, timeline, gallery, entities.")});
}

}  // namespace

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
    const hushtally::ProgramRequest request = readHostOptions(arguments);
    switch (request.action) {
    case hushtally::ProgramRequest::Action::showHelp:
    case hushtally::ProgramRequest::Action::showVersion:
        std::fputs(request.text.toLocal8Bit().constData(), stdout);
        return 0;
    case hushtally::ProgramRequest::Action::refuse:
        std::fputs(request.text.toLocal8Bit().constData(), stderr);
        return 2;
    case hushtally::ProgramRequest::Action::run:
        break;
    }
    return hushtally::WidgetHost::runDesktop(argc, argv);
}
