#pragma once

#include "formats/WidgetSnapshot.h"

#include <QString>
#include <QtGlobal>

#include <string>
#include <vector>

namespace hushtally::testing {

// A small snapshot whose size grows with `days`, so that a torn file could not pass for a whole one.
inline WidgetSnapshot sampleSnapshot(double generatedAt, int days) {
    WidgetSnapshot snapshot{Date{generatedAt}, "en", {}, std::vector<WidgetSnapshot::ArchiveDevice>{}};
    for (int i = 0; i < days; ++i) {
        auto day = WidgetSnapshot::Day::empty(Date{generatedAt - 86400.0 * (days - i)});
        day.duration = 60.0 * i;
        day.deviceKey = "hkdevice:4|acme|6|phones";
        snapshot.days.push_back(day);
    }
    return snapshot;
}

// What the storage logged while the object lived: category, level and text of each line.
class LogCapture {
public:
    struct Line {
        std::string category;
        QtMsgType type;
        QString text;
        friend bool operator==(const Line&, const Line&) = default;
    };

    LogCapture() {
        sink() = &lines_;
        previous_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            sink()->push_back(Line{context.category ? context.category : "", type, text});
        });
    }
    ~LogCapture() {
        qInstallMessageHandler(previous_);
        sink() = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return lines_; }

    // One critical line of the widget snapshot category.
    static Line widgetLine(const QString& text) {
        return Line{"hushtally.Hushtally.WidgetSnapshot", QtCriticalMsg, text};
    }

private:
    static std::vector<Line>*& sink() {
        static std::vector<Line>* lines = nullptr;
        return lines;
    }

    std::vector<Line> lines_;
    QtMessageHandler previous_ = nullptr;
};

inline void PrintTo(const LogCapture::Line& line, std::ostream* stream) {
    *stream << line.category << " [" << line.type << "] " << line.text.toStdString();
}

}  // namespace hushtally::testing
