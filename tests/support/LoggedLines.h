#pragma once

// The program's log lines while the object lives, from whatever thread wrote them (the stores' writers
// write theirs at an end), for tests that check what an end says.
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <mutex>

namespace hushtally::testing {

class LoggedLines {
public:
    LoggedLines() {
        const std::lock_guard lock(mutex());
        sink() = this;
        previous_ = qInstallMessageHandler(&LoggedLines::take);
    }
    ~LoggedLines() {
        qInstallMessageHandler(previous_);
        const std::lock_guard lock(mutex());
        sink() = nullptr;
    }
    LoggedLines(const LoggedLines&) = delete;
    LoggedLines& operator=(const LoggedLines&) = delete;

    // The lines that contain `text`.
    QStringList containing(const QString& text) const {
        const std::lock_guard lock(mutex());
        return lines_.filter(text);
    }

private:
    static void take(QtMsgType, const QMessageLogContext&, const QString& text) {
        const std::lock_guard lock(mutex());
        if (sink() != nullptr) sink()->lines_.append(text);
    }
    static std::mutex& mutex() {
        static std::mutex instance;
        return instance;
    }
    static LoggedLines*& sink() {
        static LoggedLines* current = nullptr;
        return current;
    }

    QStringList lines_;
    QtMessageHandler previous_ = nullptr;
};

}  // namespace hushtally::testing
