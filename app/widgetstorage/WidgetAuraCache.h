#pragma once

#include "base/Date.h"
#include "platform/Files.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <expected>
#include <optional>
#include <set>

// Background images of the archive widget, one PNG per accent colour 0xRRGGBB, in the folder
// "widget-aura-v1" of the shared container, named by the colour as six lower-case hex digits
// ("91a9be.png"). Neither program writes them yet; the widget host treats them as optional.
namespace hushtally::WidgetAuraCache {

inline constexpr const char* directoryName = "widget-aura-v1";

struct WriteError {
    enum class Kind {
        invalidFileName,  // the colour is outside 0…0xFFFFFF or there is no folder; nothing was created
        fileError,        // creating the folder or writing the file failed: see `file`
    };
    Kind kind = Kind::invalidFileName;
    std::optional<FileError> file;
};

std::optional<QString> directoryURL(const std::optional<QString>& container);
// True for 0 … 0xFFFFFF.
bool isValidColor(std::int64_t color);
// "%06x.png" of a valid colour.
QString fileName(std::int64_t color);

// A background picture is a few hundred kilobytes; a larger file is not one of them.
inline constexpr qint64 readLimit = 8 * 1024 * 1024;

// Absent for an invalid colour, no folder, a failed read or a file over the read limit.
[[nodiscard]] std::optional<QByteArray> read(std::int64_t color, const std::optional<QString>& directory);
[[nodiscard]] bool exists(std::int64_t color, const std::optional<QString>& directory);
// Creates the folder when needed and replaces the image atomically.
[[nodiscard]] std::expected<void, WriteError> write(const QByteArray& png, std::int64_t color,
                                                    const std::optional<QString>& directory);
// Removes the images of colours not kept whose modification date lies strictly before `cutoff`.
// Only visible files named "<hex>.png" count; every failure is ignored.
void prune(const std::set<std::int64_t>& keeping, Date cutoff, const std::optional<QString>& directory);

// The stem of an image name as a signed hexadecimal number: the whole text, an optional sign, digits
// 0-9a-fA-F; absent on anything else or on overflow.
std::optional<std::int64_t> parseHexStem(QStringView stem);

}  // namespace hushtally::WidgetAuraCache
