#include "host/WidgetHost.h"

#include <QGuiApplication>

namespace hushtally::WidgetHost {

int runDesktop(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    return application.exec();
}

}  // namespace hushtally::WidgetHost
