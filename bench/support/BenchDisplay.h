#pragma once

// An X display of the benchmark's own for drawing with OpenGL (Xvfb, started with the tests' display
// script), stopped at the end. The including benchmark defines HUSHTALLY_SOURCE_DIR.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace hushtally::bench {

class Display {
public:
    Display() {
        state_ = folder_.filePath(QStringLiteral("state"));
        if (QProcess::execute(script(), {QStringLiteral("start"), state_}) != 0) qFatal("Xvfb did not start");
        QFile file(state_);
        if (!file.open(QIODevice::ReadOnly)) qFatal("no display state");
        qputenv("DISPLAY", file.readAll().split(' ').value(0).trimmed());
    }
    ~Display() { QProcess::execute(script(), {QStringLiteral("stop"), state_}); }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

private:
    static QString script() { return QStringLiteral(HUSHTALLY_SOURCE_DIR "/scripts/xvfb-test-display"); }
    QTemporaryDir folder_;
    QString state_;
};

}  // namespace hushtally::bench
