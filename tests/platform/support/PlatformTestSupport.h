#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* stream) { *stream << '"' << text.toStdString() << '"'; }

namespace hushtally::testing {

// Runs the helper program to its end; returns its standard output.
inline QString runHelper(const QStringList& arguments, int* exitCode = nullptr) {
    QProcess process;
    process.start(QStringLiteral(HUSHTALLY_TEST_HELPER), arguments);
    process.waitForFinished(30000);
    if (exitCode != nullptr) *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Starts the helper and waits until it printed `word` (it then waits to be killed).
inline bool startHelperUntil(QProcess& process, const QStringList& arguments, const QString& word) {
    process.start(QStringLiteral(HUSHTALLY_TEST_HELPER), arguments);
    QString output;
    while (!output.contains(word)) {
        if (!process.waitForReadyRead(10000)) return false;
        output += QString::fromUtf8(process.readAllStandardOutput());
    }
    return true;
}

inline void killHelper(QProcess& process) {
    process.kill();
    process.waitForFinished(10000);
}

// Runs the event loop until `condition` holds or 5 s passed.
inline bool processEventsUntil(const std::function<bool()>& condition, qint64 timeoutMs = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

}  // namespace hushtally::testing
