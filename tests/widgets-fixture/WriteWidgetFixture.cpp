// Writes the widget tests' shared container from the core's own types: 45 days ending on
// 2025-03-10 in Europe/Berlin, with days without listening, two days of equal length, a day without a
// headphone name, archive images and an aura picture. Run by hand when the fixture has to change:
//   widget_fixture_writer tests/widgets/fixtures/container
#include "base/Calendar.h"
#include "formats/WidgetArchiveAssets.h"
#include "formats/WidgetSnapshot.h"
#include "widgetstorage/WidgetAppGroupStorage.h"
#include "widgetstorage/WidgetAuraCache.h"

#include <QBuffer>
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

using namespace hushtally;

// Draws a filled circle on a transparent square and returns it PNG-encoded. The circle keeps a
// tenth of the side free all round: at 64 it spans 6.4 to 57.6.
Bytes png(QColor color, int side) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(color);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(side * 0.1, side * 0.1, side * 0.8, side * 0.8));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return Bytes(bytes.begin(), bytes.end());
}

// Builds the days oldest first, so the last one is the day of generatedAt. The values depend only
// on the day's index and the hour, so each run gives the same listening data.
WidgetSnapshot snapshot(const Calendar& berlin) {
    const Date lastDay = berlin.startOfDay(*berlin.date(DateComponents{.year = 2025, .month = 3, .day = 10}));
    WidgetSnapshot snapshot;
    snapshot.generatedAt = *berlin.date(DateComponents{.year = 2025, .month = 3, .day = 10, .hour = 14, .minute = 20});
    snapshot.languageCode = "zh-Hans";
    for (int offset = -44; offset <= 0; ++offset) {
        // Steps in Berlin calendar days: offset -44 is 2025-01-25, offset 0 is 2025-03-10.
        const Date start = *berlin.startOfDayByAdding(offset, lastDay);
        auto day = WidgetSnapshot::Day::empty(start);
        const int index = offset + 44;
        // Every fifth day without listening; two days of 2 h 5 min a week apart (a tie).
        const bool silent = index % 5 == 2;
        // The specially treated offsets -8, -3, -1 and 0 have indexes 36, 41, 43 and 44, none of
        // them silent, so their branches do run. A silent day stays as empty() made it.
        if (!silent) {
            for (int hour = 7; hour <= 22; hour += 1 + index % 3) {
                // The remainder is at most 30, so an hour holds 300 to 3210 seconds and never
                // exceeds its 3600. Index 0 at hour 7 gives 91 % 31 = 29, hence 3113.
                day.hourly[static_cast<std::size_t>(hour)] = 300.0 + 97.0 * ((index * 7 + hour * 13) % 31);
            }
            // Clears the generated hours first, so both days total exactly 3600 + 3900 = 7500
            // seconds.
            if (offset == -8 || offset == -1) {
                std::fill(day.hourly.begin(), day.hourly.end(), 0.0);
                day.hourly[9] = 3600;
                day.hourly[20] = 3900;
            }
            // The last day totals 6600 seconds. Its final hour, 14, holds 1200 seconds, just the
            // 20 minutes that have passed at generatedAt.
            if (offset == 0) {
                std::fill(day.hourly.begin(), day.hourly.end(), 0.0);
                day.hourly[8] = 1500;
                day.hourly[9] = 900;
                day.hourly[12] = 2400;
                day.hourly[13] = 600;
                day.hourly[14] = 1200;
            }
            // Summed after the overrides, so the duration always matches the hours.
            for (const double seconds : day.hourly) day.duration += seconds;
            day.longest = day.duration * 0.4;
            day.sessionCount = 2 + index % 4;
            day.averageLevel = 64.5 + (index % 9);
            day.deviceKey = "usb:studio-phones";
            day.deviceName = "Studio Phones";
            day.mood = "calm";
        }
        // Must follow the block above, which would otherwise set the name again. The day keeps its
        // listening time.
        if (offset == -3) {
            day.deviceName.reset();
            day.deviceKey = "usb:unnamed";
        }
        snapshot.days.push_back(std::move(day));
    }
    WidgetSnapshot::ArchiveDevice device{"usb:studio-phones", "Studio Phones", 0x498ED7, {}, {}, {}, {}};
    // Taken from the finished last day, so both show 6600 seconds. The longer periods are fixed
    // figures, not sums of the days above.
    device.today.duration = snapshot.days.back().duration;
    device.today.recordedDays = 1;
    device.week.duration = 36000;
    device.week.recordedDays = 6;
    device.month.duration = 120000;
    device.total.duration = 180000;
    snapshot.archiveDevices = std::vector{device};
    return snapshot;
}

}  // namespace

// Returns 2 for wrong usage and 1 at the first failed write, leaving files already written in
// place. Qt removes its own options from argv before the count is checked.
int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: widget_fixture_writer CONTAINER\n");
        return 2;
    }
    const QString container = QString::fromLocal8Bit(argv[1]);
    const auto berlin = *Calendar::gregorian("Europe/Berlin");
    if (!WidgetAppGroupStorage::writeSnapshot(snapshot(berlin), WidgetAppGroupStorage::snapshotURL(container))) return 1;

    WidgetArchiveAssets assets;
    // Key and accent colour repeat those of the snapshot's archive device, and "calm" below is the
    // mood of its listening days; change them together.
    assets.devices = std::vector<WidgetArchiveAssets::Device>{
        {"usb:studio-phones", 0x498ED7, png(QColor(0x49, 0x8E, 0xD7), 64), png(QColor(0xD9, 0xEA, 0xF8), 48),
         png(QColor(0x00, 0x45, 0x68), 96), std::nullopt}};
    assets.moods = std::map<std::string, Bytes>{{"calm", png(QColor(0x9A, 0xC4, 0xE3), 32)}};
    if (!WidgetAppGroupStorage::writeArchive(assets, WidgetAppGroupStorage::archiveURL(container))) return 1;

    const Bytes aura = png(QColor(0x49, 0x8E, 0xD7), 64);
    // Stored under the same colour as the device's accent.
    if (!WidgetAuraCache::write(QByteArray(reinterpret_cast<const char*>(aura.data()), static_cast<qsizetype>(aura.size())),
                                0x498ED7, WidgetAuraCache::directoryURL(container))) {
        return 1;
    }
    return 0;
}
