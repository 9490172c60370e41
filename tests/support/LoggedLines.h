#pragma once

// The program's log lines while the object lives, from whatever thread wrote them (the stores' writers
// write theirs at an end), for tests that check what an end says.
#include <QHash>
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
    // The warnings of one category ("hushtally.Hushtally.platform").
    QStringList warnings(const char* category) const {
        const std::lock_guard lock(mutex());
        return warnings_.value(QString::fromLatin1(category));
    }

private:
    static void take(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        const std::lock_guard lock(mutex());
        if (sink() == nullptr) return;
        sink()->lines_.append(text);
        if (type == QtWarningMsg) sink()->warnings_[QString::fromLatin1(context.category ? context.category : "")].append(text);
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
    QHash<QString, QStringList> warnings_;
    QtMessageHandler previous_ = nullptr;
};

}  // namespace hushtally::testing
