#include "WidgetTestSupport.h"
#include "widgetstorage/WidgetStorageSupport.h"

#include "platform/Files.h"
#include "widgets/SnapshotProvider.h"
#include "widgets/WidgetEntryPictures.h"
#include "widgetstorage/WidgetAppGroupStorage.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

using testing::at;
using testing::LogCapture;
using testing::zone;
namespace Storage = WidgetAppGroupStorage;

// Reads through the storage and counts how often each file is opened.
struct CountingFiles {
    int snapshotReads = 0;
    int archiveReads = 0;

    // The returned functions hold a pointer to this object, so it must stay in place and outlive
    // every provider built from them. The storage access is copied into each function, which lets
    // them forward the call after this method has returned.
    WidgetFileAccess access() {
        const auto storage = WidgetFileAccess::storage();
        return WidgetFileAccess{
            .readSnapshot =
                [this, storage](const std::optional<QString>& location) {
                    ++snapshotReads;
                    return storage.readSnapshot(location);
                },
            .readArchive =
                [this, storage](const std::optional<QString>& location, const WidgetArchiveAssets::Selection& selection) {
                    ++archiveReads;
                    return storage.readArchive(location, selection);
                },
        };
    }
};

WidgetArchiveAssets::Selection artworkOf(std::set<std::string, std::less<>> keys) {
    return WidgetArchiveAssets::Selection{WidgetArchiveAssets::Selection::Artwork{std::move(keys)}};
}

class SnapshotProviderTest : public ::testing::Test {
protected:
    // A failed assertion leaves only this helper, not the test that called it. The archive holds
    // one device, "a", and no moods, so a selection of "z" finds nothing in it.
    void writeFiles() {
        ASSERT_TRUE(Storage::writeSnapshot(testing::sampleSnapshot(now_.timeIntervalSinceReferenceDate, 3),
                                           Storage::snapshotURL(container_)));
        WidgetArchiveAssets assets;
        assets.devices = std::vector<WidgetArchiveAssets::Device>{
            {"a", 0x112233, Bytes{1, 2, 3}, std::nullopt, std::nullopt, std::nullopt}};
        ASSERT_TRUE(Storage::writeArchive(assets, Storage::archiveURL(container_)));
    }

    // The order of these members matters: the container path is built from the temporary folder,
    // and the current time from the calendar. Members are initialised in declaration order, so
    // moving one ahead of its source would read an object not yet constructed.
    QTemporaryDir root_;
    QString container_ = root_.filePath(QStringLiteral("group.hushtally.Hushtally"));
    Calendar utc_ = zone("UTC");
    Date now_ = at(utc_, 2025, 3, 10, 10, 20);
    CountingFiles files_;
};

// Counts its calls and hands out one empty set of pictures for the archive read it is given.
struct CountingDecoder {
    int calls = 0;

    SnapshotProvider::DecodePictures decode() {
        // The entries must not be empty, because the first one supplies the archive. Keeping that
        // pointer in the result lets a test prove that the pictures came from the same read as the
        // entries.
        return [this](const std::vector<WidgetEntry>& entries) {
            ++calls;
            auto pictures = std::make_shared<WidgetEntryPictures>();
            pictures->assets = entries.front().assets;
            return std::shared_ptr<const WidgetEntryPictures>(std::move(pictures));
        };
    }
};

TEST_F(SnapshotProviderTest, AContentTimelineSharesOneReadOfEachFile) {
    writeFiles();
    CountingDecoder decoder;
    const SnapshotProvider provider(container_, [](const auto&) { return artworkOf({"a"}); }, files_.access(), decoder.decode());
    const auto timeline = provider.timeline(now_, utc_);

    ASSERT_EQ(timeline.entries.size(), 3u);
    // From 10:20 the reload falls on the next full hour, 11:00.
    EXPECT_EQ(timeline.reload, at(utc_, 2025, 3, 10, 11));
    EXPECT_EQ(timeline.timeZone, "UTC");
    for (const auto& entry : timeline.entries) {
        EXPECT_EQ(entry.state, WidgetEntryState::content);
        EXPECT_EQ(entry.snapshot, timeline.entries.front().snapshot);
        ASSERT_TRUE(entry.assets);
        // These are shared pointers, so equality means one object for all entries, not merely
        // equal contents.
        EXPECT_EQ(entry.assets, timeline.entries.front().assets);
        // Decoded once, from the entries' own read.
        ASSERT_TRUE(entry.pictures);
        EXPECT_EQ(entry.pictures, timeline.entries.front().pictures);
        EXPECT_EQ(entry.pictures->assets, entry.assets);
    }
    EXPECT_EQ(files_.snapshotReads, 1);
    EXPECT_EQ(files_.archiveReads, 1);
    EXPECT_EQ(decoder.calls, 1);
}

// Whether the archive is opened depends on the snapshot and on what is selected, not on what the
// archive turns out to hold. An unknown key "z" therefore still costs a read and yields assets,
// while an empty key set costs none.
TEST_F(SnapshotProviderTest, TheArchiveIsOpenedOnlyForAContentTimelineThatSelectsImages) {
    struct Case {
        const char* name;
        bool files;
        std::optional<WidgetArchiveAssets::Selection> selection;  // none: a provider without selection
        int archiveReads;
        bool hasAssets;
        bool decodes = true;  // the pictures step runs for content alone, archive or not (an aura needs none)
    };
    const std::vector<Case> cases = {
        {"no selection function", true, std::nullopt, 0, false},
        {"a selection naming nothing", true, artworkOf({}), 0, false},
        {"no snapshot", false, artworkOf({"a"}), 0, false, false},
        {"a selection", true, artworkOf({"a"}), 1, true},
        {"a selection of an unknown headphone", true, artworkOf({"z"}), 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without files. Otherwise the case without a snapshot would find those
        // written by the case before it.
        QDir(container_).removeRecursively();
        if (c.files) writeFiles();
        CountingFiles counting;
        SnapshotProvider::SelectImages select;
        // Without a selection the function stays empty, which the provider must accept as a widget
        // that needs no archive images.
        if (c.selection) select = [selection = *c.selection](const auto&) { return selection; };
        CountingDecoder decoder;
        const SnapshotProvider provider(container_, select, counting.access(), decoder.decode());
        const auto timeline = provider.timeline(now_, utc_);
        const auto preview = provider.snapshotEntry(now_);
        // The timeline and the preview are separate requests with a read each, hence the factor of
        // two; a case with one archive read per request expects 2 in all. Decoding follows the
        // same count, but for every case with content.
        EXPECT_EQ(counting.archiveReads, 2 * c.archiveReads);
        EXPECT_EQ(decoder.calls, c.decodes ? 2 : 0);
        EXPECT_EQ(preview.pictures != nullptr, c.decodes);
        for (const auto& entry : timeline.entries) EXPECT_EQ(entry.assets != nullptr, c.hasAssets);
        EXPECT_EQ(preview.assets != nullptr, c.hasAssets);
    }
}

TEST_F(SnapshotProviderTest, WithoutASnapshotOneNeedsSyncEntryAsksAgainSoonAndTheStorageSaysWhy) {
    LogCapture log;
    const SnapshotProvider provider(container_, {}, files_.access());
    const auto timeline = provider.timeline(now_, utc_);
    ASSERT_EQ(timeline.entries.size(), 1u);
    EXPECT_EQ(timeline.entries[0], (WidgetEntry{now_, WidgetEntryState::needsSync, nullptr, nullptr}));
    // Without content the reload comes a quarter of an hour after the request: 10:20 becomes
    // 10:35.
    EXPECT_EQ(timeline.reload, at(utc_, 2025, 3, 10, 10, 35));
    // A preview without a file is needsSync, never a placeholder.
    EXPECT_EQ(provider.snapshotEntry(now_).state, WidgetEntryState::needsSync);

    // No container at all ends in the same state as a missing file, but logs a different line. The
    // expected log therefore has the missing-file line twice, for the timeline and the preview,
    // and then the container line.
    const SnapshotProvider noContainer(std::nullopt, {}, files_.access());
    EXPECT_EQ(noContainer.makeEntry(now_).state, WidgetEntryState::needsSync);
    EXPECT_EQ(log.lines(), (std::vector{
                               LogCapture::widgetLine(QStringLiteral(
                                   "Widget snapshot missing or unreadable; widget falls back to its empty state.")),
                               LogCapture::widgetLine(QStringLiteral(
                                   "Widget snapshot missing or unreadable; widget falls back to its empty state.")),
                               LogCapture::widgetLine(QStringLiteral(
                                   "App Group container unavailable; widget falls back to its empty state.")),
                           }));
}

// Widgets asked together (a pass, the picker's previews) read each file once: the archive with what
// any of them selects, its one read shared by those that select images, each decoding its own pictures.
TEST_F(SnapshotProviderTest, WidgetsAskedTogetherShareOneReadOfEachFile) {
    writeFiles();
    std::vector<WidgetArchiveAssets::Selection> asked;
    WidgetFileAccess access = files_.access();
    // Wraps the counting read instead of replacing it, so the counter still advances while the
    // selection is recorded. The original function is captured by value in the initialiser, before
    // the assignment overwrites it.
    access.readArchive = [&asked, read = access.readArchive](const std::optional<QString>& location,
                                                              const WidgetArchiveAssets::Selection& selection) {
        asked.push_back(selection);
        return read(location, selection);
    };
    CountingDecoder decoder;
    // The four cover the mix: two that select different images, one without a selection function,
    // and one that selects nothing and has no decoder.
    const std::vector<SnapshotProvider> providers{
        SnapshotProvider(container_, [](const auto&) { return artworkOf({"a"}); }, access, decoder.decode()),
        SnapshotProvider(container_, {}, access, decoder.decode()),
        SnapshotProvider(container_, [](const auto&) { return artworkOf({"b"}); }, access, decoder.decode()),
        SnapshotProvider(container_, [](const auto&) { return artworkOf({}); }, access),
    };
    const auto timelines = SnapshotProvider::timelines(providers, now_, utc_);
    EXPECT_EQ(files_.snapshotReads, 1);
    ASSERT_EQ(files_.archiveReads, 1);
    // The single read asks for the union of the selections: {"a"} and {"b"} become {"a", "b"}.
    EXPECT_EQ(asked.front().deviceKeys(), (WidgetArchiveAssets::Selection::Keys{"a", "b"}));
    // Three of the four have a decoder, and each runs once for its own entries. The one without a
    // selection is among them, since decoding does not depend on having an archive.
    EXPECT_EQ(decoder.calls, 3);
    ASSERT_EQ(timelines.size(), providers.size());
    const auto& shared = timelines[0].entries.front();
    ASSERT_TRUE(shared.assets);
    for (std::size_t index = 0; index < timelines.size(); ++index) {
        SCOPED_TRACE(index);
        ASSERT_EQ(timelines[index].entries.size(), 3u);
        for (const auto& entry : timelines[index].entries) {
            EXPECT_EQ(entry.snapshot, shared.snapshot);
            // The snapshot is common to all, but the archive reaches only the widgets at index 0
            // and 2, which selected images. The others must get null even though the read took
            // place.
            EXPECT_EQ(entry.assets, index == 0 || index == 2 ? shared.assets : nullptr);
        }
    }

    // A second joint request reads each file once more, taking both counters from 1 to 2: sharing
    // lasts for one call and nothing is kept for the next.
    const auto previews = SnapshotProvider::snapshotEntries(providers, now_);
    EXPECT_EQ(files_.snapshotReads, 2);
    EXPECT_EQ(files_.archiveReads, 2);
    ASSERT_EQ(previews.size(), providers.size());
    EXPECT_TRUE(previews[0].assets && previews[0].assets == previews[2].assets);
    EXPECT_FALSE(previews[1].assets);
}

// The shared read may hold other widgets' images: a widget decodes only the pictures it selected.
TEST(EntryPictures, OnlyTheSelectedImagesAreDecoded) {
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray encoded;
    QBuffer buffer(&encoded);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && red.save(&buffer, "PNG"));
    const Bytes png(encoded.begin(), encoded.end());
    auto assets = std::make_shared<WidgetArchiveAssets>();
    // Every image has the same bytes, so contents could not tell which one was decoded. The checks
    // below rely on addresses instead.
    assets->devices = std::vector<WidgetArchiveAssets::Device>{{"a", 0x112233, png, png}, {"b", 0x445566, png, png}};
    assets->moods = std::map<std::string, Bytes>{{"calm", png}, {"happy", png}};
    const std::vector<WidgetEntry> entries{{Date{0}, WidgetEntryState::content, nullptr, assets}};
    using Selection = WidgetArchiveAssets::Selection;

    const auto artworks = EntryPictures::artworks(entries, QSize(4, 4), Selection{Selection::Artwork{{"b"}}});
    ASSERT_TRUE(artworks);
    // Decoded pictures are keyed by the address of their encoded bytes inside the assets. The keys
    // are meaningful only while those assets live and their containers do not move the bytes.
    EXPECT_EQ(artworks->archive.size(), 1u);
    EXPECT_TRUE(artworks->archive.contains(&*(*assets->devices)[1].artworkPNG));

    const auto stickers = EntryPictures::stickers(entries, QSize(4, 4), Selection{Selection::Stickers{{"a"}, {"happy"}}});
    ASSERT_TRUE(stickers);
    // One device sticker and one mood make two pictures; the sticker of "b" and the mood "calm"
    // stay out although they are in the same archive.
    EXPECT_EQ(stickers->archive.size(), 2u);
    EXPECT_TRUE(stickers->archive.contains(&*(*assets->devices)[0].stickerPNG));
    EXPECT_TRUE(stickers->archive.contains(&assets->moods->at("happy")));
}

TEST_F(SnapshotProviderTest, ThePlaceholderNeverCarriesASnapshot) {
    // The files are there on purpose: a placeholder that took its data from them would no longer
    // equal the empty entry expected below.
    writeFiles();
    const auto entry = SnapshotProvider::placeholder(now_);
    EXPECT_EQ(entry, (WidgetEntry{now_, WidgetEntryState::placeholder, nullptr, nullptr}));
}

TEST_F(SnapshotProviderTest, AnOversizedSnapshotIsUnreadable) {
    QByteArray huge = "{\"generatedAt\": 0, \"languageCode\": \"en\", \"days\": [], \"pad\": \"";
    // The padding alone is as long as the read limit, so the JSON around it pushes the file over.
    // The text is still well-formed JSON, which leaves its size as the reason under test.
    huge += QByteArray(Storage::snapshotReadLimit, 'x');
    huge += "\"}";
    ASSERT_TRUE(Files::writeAtomically(*Storage::snapshotURL(container_), huge));
    LogCapture log;
    EXPECT_EQ(SnapshotProvider(container_).makeEntry(now_).state, WidgetEntryState::needsSync);
    EXPECT_EQ(log.lines(), std::vector{LogCapture::widgetLine(QStringLiteral(
                               "Widget snapshot missing or unreadable; widget falls back to its empty state."))});
}

TEST(WidgetTimelineClock, TheCurrentEntryIsTheLastAtOrBeforeNowAndTheWakeTheNextChange) {
    const auto utc = zone("UTC");
    const WidgetTimeline timeline{
        {{at(utc, 2025, 3, 10, 10, 20), WidgetEntryState::content, nullptr, nullptr},
         {at(utc, 2025, 3, 10, 11), WidgetEntryState::content, nullptr, nullptr},
         {at(utc, 2025, 3, 11, 0, 5), WidgetEntryState::content, nullptr, nullptr}},
        at(utc, 2025, 3, 10, 11),
        "UTC"};
    struct Case {
        Date now;
        std::size_t current;
        Date wake;
    };
    // Before the first entry, at 10:00, that entry is already current and the wake is its own
    // date, 10:20. At 10:20 the wake is 11:00, where the next entry and the reload coincide. From
    // 11:00 on the wake stays at the reload date, even when it lies in the past as at 01:00 the
    // next day, so an overdue reload is never skipped in favour of a later entry.
    const std::vector<Case> cases = {
        {at(utc, 2025, 3, 10, 10, 0), 0, at(utc, 2025, 3, 10, 10, 20)},
        {at(utc, 2025, 3, 10, 10, 20), 0, at(utc, 2025, 3, 10, 11)},
        {at(utc, 2025, 3, 10, 11), 1, at(utc, 2025, 3, 10, 11)},
        {at(utc, 2025, 3, 11, 1), 2, at(utc, 2025, 3, 10, 11)},
    };
    for (const auto& c : cases) {
        // The result points into the vector passed in, so that vector must outlive its use. An
        // empty vector gives null, as checked at the end.
        EXPECT_EQ(currentEntry(timeline.entries, c.now), &timeline.entries[c.current]);
        EXPECT_EQ(nextWake(timeline, c.now), c.wake);
    }
    EXPECT_EQ(currentEntry({}, at(utc, 2025, 3, 10)), nullptr);
}

}  // namespace
}  // namespace hushtally
