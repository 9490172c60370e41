// A file far larger than memory where the widget host reads one: a sparse terabyte costs no disk, and
// a reader that trusts its size asks for a terabyte of memory, which ends the host when the request
// fails. Every reader of the host refuses it at once as the unreadable file it is, and leaves it as it
// was; the widget list then refuses to be saved over.
#include "support/SparseFile.h"
#include "widgets/WidgetInstances.h"
#include "widgetstorage/WidgetAppGroupStorage.h"
#include "widgetstorage/WidgetAuraCache.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace hushtally {
namespace {

namespace Storage = WidgetAppGroupStorage;

TEST(HugeFiles, EveryReaderOfTheWidgetHostRefusesAFileFarLargerThanMemory) {
    QTemporaryDir root;
    const QString container = root.filePath(QStringLiteral("data/group.hushtally.Hushtally"));
    const QString widgets = root.filePath(QStringLiteral("config/Hushtally/widgets.json"));
    const auto auraFolder = WidgetAuraCache::directoryURL(container);
    const std::int64_t colour = 0x91a9be;
    const testing::SparseFileReader readers[] = {
        {"the widget list", widgets,
         [&] {
             WidgetInstancesFile file(widgets);
             const auto loaded = file.load();
             if (loaded) return std::string("loaded");
             const auto saved = file.save({});
             return std::string(loaded.error().kind == WidgetInstancesError::Kind::unreadable ? "unreadable" : "another failure") +
                    (!saved && saved.error().kind == WidgetInstancesError::Kind::refused ? ", saving refused" : ", saved");
         },
         "unreadable, saving refused"},
        {"the snapshot", *Storage::snapshotURL(container),
         [&] { return Storage::readSnapshot(Storage::snapshotURL(container)) ? "read" : "none"; }, "none"},
        {"the archive", *Storage::archiveURL(container),
         [&] { return Storage::readArchive(Storage::archiveURL(container)) ? "read" : "none"; }, "none"},
        {"an aura picture", QDir(*auraFolder).filePath(WidgetAuraCache::fileName(colour)),
         [&] { return WidgetAuraCache::read(colour, auraFolder) ? "read" : "none"; }, "none"},
    };
    testing::expectEachRefusesASparseTerabyte(readers);
}

}  // namespace
}  // namespace hushtally
