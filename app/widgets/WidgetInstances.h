#pragma once

#include "widgets/WidgetKinds.h"

#include <QJsonObject>
#include <QPoint>
#include <QString>

#include <cstddef>
#include <expected>
#include <string>
#include <vector>

namespace hushtally {

// One widget the user placed on the desktop.
struct WidgetInstance {
    int id = 0;
    WidgetKind kind = WidgetKind::today;
    WidgetFamily family = WidgetFamily::small;
    // Top-left corner on the desktop, in points.
    QPoint position;
    // Per parameter a raw text or an entity {"id", "name"}; the Today and Week widgets have none.
    QJsonObject configuration;

    friend bool operator==(const WidgetInstance&, const WidgetInstance&) = default;
};

struct WidgetInstancesError {
    enum class Kind {
        unreadable,   // the file is there but cannot be read or is not our format: it stays as it is
        writeFailed,  // also for a list longer than a load takes in; the file stays as it was
        refused,      // the file could not be read at start: it is never overwritten
    };
    Kind kind;
    std::string message;
};

// The user's widgets in $XDG_CONFIG_HOME/Hushtally/widgets.json, replaced whole on every change
// (mode 0600). A file that exists but cannot be read keeps its bytes: saving is refused from then on.
class WidgetInstancesFile {
public:
    // The longest file a load reads and a save writes. A widget's entry is a few hundred bytes, with
    // the names it shows a few kilobytes: this holds thousands of widgets. A longer file (a sparse
    // terabyte) is unreadable before anything of it is read.
    static constexpr std::size_t largestFile = std::size_t{4} << 20;

    explicit WidgetInstancesFile(QString path);

    // No file is no widget.
    [[nodiscard]] std::expected<std::vector<WidgetInstance>, WidgetInstancesError> load();
    [[nodiscard]] std::expected<void, WidgetInstancesError> save(const std::vector<WidgetInstance>& instances);

    const QString& path() const { return path_; }

    static QByteArray encode(const std::vector<WidgetInstance>& instances);
    static std::expected<std::vector<WidgetInstance>, WidgetInstancesError> decode(const QByteArray& bytes);

private:
    QString path_;
    bool refusesWrites_ = false;
};

}  // namespace hushtally
