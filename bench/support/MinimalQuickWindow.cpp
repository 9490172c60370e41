// The baseline of `bench_startup`: the smallest Qt Quick program with what every window of the
// program needs, CJK text and a gradient (twenty lines of text and one gradient rectangle, 1120×800),
// made and shown as any Qt Quick program does. It links Qt Quick alone, as such a program would.
// Usage: minimal_quick_window SPAWNED_AT (the parent's monotonic seconds when it started the child);
// prints its figures and ends after the first frame.
#include "support/FirstFrame.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>

#include <string>

namespace {

constexpr const char* window = R"(import QtQuick

Rectangle {
    width: 1120
    height: 800
    gradient: Gradient {
        GradientStop { position: 0; color: "#1d2a44" }
        GradientStop { position: 1; color: "#121418" }
    }
    Column {
        x: 24; y: 24
        spacing: 6
        Repeater {
            model: 20
            Text {
                required property int index
                text: "第" + (index + 1) + "行：今天聆听了四十二分钟，平均音量适中，耳机电量百分之八十。"
                color: "#e8eaed"
                font.pixelSize: 15
            }
        }
    }
}
)";

}  // namespace

int main(int argc, char* argv[]) {
    using namespace hushtally::bench;
    if (argc < 2) return 2;
    const double spawnedAt = std::stod(argv[1]);
    QGuiApplication application(argc, argv);
    Figures figures{{"application", monotonicSeconds() - spawnedAt}};
    QQuickView view;
    const FirstFrame first(view, spawnedAt);
    QQmlComponent component(view.engine());
    component.setData(window, QUrl(QStringLiteral("qrc:/Minimal.qml")));
    view.setContent(component.url(), &component, component.create());
    if (view.status() != QQuickView::Ready || !view.rootObject()) return 1;
    figures["window_made"] = monotonicSeconds() - spawnedAt;
    QObject::connect(&view, &QQuickWindow::frameSwapped, &application, [] { QCoreApplication::quit(); },
                     Qt::QueuedConnection);
    view.show();
    QTimer::singleShot(std::chrono::seconds(60), &application, [] { QCoreApplication::exit(2); });
    if (QGuiApplication::exec() != 0) return 1;
    first.report(figures);
    print(figures);
    return 0;
}
