/*
 * Checks how the history of Mac outputs is kept in a JSON file and protected from being
 * overwritten by mistake. A MacOutputHistoryFile must be read before it can be written: a missing
 * file counts as a successful read of nothing, whereas a failed read makes later writes through
 * that object refuse. Writes that cannot succeed, because the history does not encode or is too
 * long, leave the former file in place and the object usable. Most tests work in a temporary
 * folder of their own and compare the file's bytes before and after.
 */
#include "monitoring/MacOutputHistoryFile.h"
#include "platform/Files.h"
#include "support/MonitoringTestSupport.h"

#include "core/support/JsonTree.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

using testing::contents;
using testing::NumberedUUIDs;
using Kind = MacOutputHistoryFileError::Kind;

// The device is added first because sampling does not add it. The samples at 100 and 102 and the
// silence at 104 make one closed record from 100 to 104; those at 200 and 202.25 leave a second
// one open. The result fills devices, records and active, with a fractional time among them.
MacOutputHistory recordedHistory() {
    NumberedUUIDs uuids;
    MacOutputHistory history;
    const MacOutputDevice phones{"mac-output:usb-phones", "USB Phones", "Phones 2", std::nullopt};
    history.upsertDevice(phones, uuids.source());
    history.extendOrStart(phones, Date{100}, uuids.source());
    history.extendOrStart(phones, Date{102}, uuids.source());
    history.extendOrStart(std::nullopt, Date{104}, uuids.source());
    history.extendOrStart(phones, Date{200}, uuids.source());
    history.extendOrStart(phones, Date{202.25}, uuids.source());
    return history;
}

// The temporary folder starts empty and is removed with the fixture. The Hushtally subfolder in
// the path is not created here, so a first write has to create it.
class MacOutputHistoryFileTest : public ::testing::Test {
protected:
    QString path() const { return QDir(folder_.path()).filePath(QStringLiteral("Hushtally/mac-output.json")); }
    QTemporaryDir folder_;
};

TEST_F(MacOutputHistoryFileTest, AMissingFileIsAnEmptyHistoryAndTheFirstWriteCreatesIt) {
    MacOutputHistoryFile file(path());
    const auto read = file.read();
    ASSERT_TRUE(read.has_value()) << read.error().message;
    // Success without a value stands for a missing file, which is different from an error and
    // allows the write below.
    EXPECT_EQ(*read, std::nullopt);
    EXPECT_FALSE(file.isUnavailable());

    const auto history = recordedHistory();
    ASSERT_TRUE(file.write(history).has_value());
    EXPECT_EQ(QFile::permissions(path()) & 0x0077, 0);  // personal data: owner only

    // A second object shows that the history comes from the disk and not from anything the first
    // one remembers.
    MacOutputHistoryFile again(path());
    EXPECT_EQ(again.read().value(), history);
    EXPECT_EQ(contents(path()).toStdString(), Json::encode(history).value());
}

TEST_F(MacOutputHistoryFileTest, LivesInTheApplicationSupportFolder) {
    const auto paths = AppPaths::under(folder_.path());
    EXPECT_EQ(MacOutputHistoryFile::in(paths).path(),
              QDir(paths.applicationSupport).filePath(QStringLiteral("mac-output.json")));
}

TEST_F(MacOutputHistoryFileTest, NothingIsWrittenBeforeTheFileWasRead) {
    // The file is put in place without the class, so the object below has not seen its content.
    ASSERT_TRUE(Files::writeAtomically(path(), Json::encode(recordedHistory()).value().c_str()));
    const QByteArray before = contents(path());
    const MacOutputHistoryFile file(path());
    const auto written = file.write(MacOutputHistory{});
    ASSERT_FALSE(written.has_value());
    // Refusing here keeps a caller that forgot to read from replacing a stored history with an
    // empty one.
    EXPECT_EQ(written.error().kind, Kind::refused);
    EXPECT_EQ(contents(path()), before);
}

TEST_F(MacOutputHistoryFileTest, AnUnreadableFileIsReportedAndNeverReplaced) {
    struct Case {
        std::string name;
        testing::Placement place;
        Kind kind;
    };
    // The first rows can be read as bytes but not decoded, while a folder at the path cannot be
    // read as a file. Only the undecodable kind carries a JSON error beside its message.
    const std::vector<Case> cases{
        {"an empty file", testing::fileWith(""), Kind::undecodable},
        {"not JSON", testing::fileWith("{\"devices\":[],\"rec"), Kind::undecodable},
        {"an array", testing::fileWith("[]"), Kind::undecodable},
        {"no records", testing::fileWith(R"({"devices":[]})"), Kind::undecodable},
        {"a wrong type deep inside", testing::fileWith(R"({"devices":[],"records":[{"id":"r","start":true,"end":1}]})"),
         Kind::undecodable},
        {"a folder at the path", testing::folderAt, Kind::unreadable},
    };
    for (const auto& c : cases) {
        // A folder for each row keeps the rows apart and lets the entry count below expect exactly
        // one.
        QTemporaryDir folder;
        const QString at = QDir(folder.path()).filePath(QStringLiteral("mac-output.json"));
        c.place(at);
        const QByteArray before = contents(at);

        MacOutputHistoryFile file(at);
        const auto read = file.read();
        ASSERT_FALSE(read.has_value()) << c.name;
        EXPECT_EQ(read.error().kind, c.kind) << c.name;
        EXPECT_FALSE(read.error().message.empty()) << c.name;
        EXPECT_EQ(read.error().json.has_value(), c.kind == Kind::undecodable) << c.name;
        EXPECT_TRUE(file.isUnavailable()) << c.name;

        // Neither an empty nor a filled history may go through, since what is at the path could
        // still be recovered by hand.
        for (const auto& attempt : {MacOutputHistory{}, recordedHistory()}) {
            const auto written = file.write(attempt);
            ASSERT_FALSE(written.has_value()) << c.name;
            EXPECT_EQ(written.error().kind, Kind::refused) << c.name;
        }
        EXPECT_EQ(contents(at), before) << c.name;
        EXPECT_EQ(QFileInfo(at).isDir(), c.kind == Kind::unreadable) << c.name;
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 1)
            << c.name;  // no temporary file left beside it
    }
}

TEST_F(MacOutputHistoryFileTest, APathThroughAFileIsUnreadableNotMissing) {
    // A plain file takes the place of the parent folder. If this were taken for a missing file,
    // the read would succeed and writing would be allowed.
    ASSERT_TRUE(Files::writeAtomically(QDir(folder_.path()).filePath(QStringLiteral("Hushtally")), "a file"));
    MacOutputHistoryFile file(path());
    const auto read = file.read();
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().kind, Kind::unreadable);
    EXPECT_EQ(file.write(MacOutputHistory{}).error().kind, Kind::refused);
}

TEST_F(MacOutputHistoryFileTest, AHistoryThatCannotBeEncodedLeavesTheFileAsItWas) {
    MacOutputHistoryFile file(path());
    ASSERT_TRUE(file.read().has_value());
    const auto history = recordedHistory();
    ASSERT_TRUE(file.write(history).has_value());
    auto broken = history;
    // JSON has no form for NaN, so encoding fails. It has to fail before the file is touched, and
    // the path in the error names the offending field.
    broken.records[0].decibels = std::numeric_limits<double>::quiet_NaN();
    const auto written = file.write(broken);
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(written.error().kind, Kind::encodeFailed);
    EXPECT_EQ(written.error().json->codingPath, "records[0].decibels");
    // Read through a new object, the file still holds the last history that was written.
    EXPECT_EQ(MacOutputHistoryFile(path()).read().value(), history);
}

// What a write leaves, a read takes in: a history longer than the read's bound is not written, and the
// file keeps the one before it.
TEST_F(MacOutputHistoryFileTest, AHistoryLongerThanAReadTakesInIsNotWritten) {
    const auto history = recordedHistory();
    const std::size_t largest = Json::encode(history).value().size();
    // The bound equals the encoded size to the byte, so the first write also shows that a history
    // of exactly that length is accepted.
    MacOutputHistoryFile file(path(), largest);
    ASSERT_TRUE(file.read().has_value());
    ASSERT_TRUE(file.write(history).has_value());
    const QByteArray before = contents(path());

    NumberedUUIDs uuids;
    auto longer = history;
    // One more output makes the text longer than the bound.
    longer.upsertDevice(MacOutputDevice{"mac-output:hdmi", "HDMI", std::nullopt, std::nullopt}, uuids.source());
    const auto written = file.write(longer);
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(written.error().kind, Kind::tooLarge);
    EXPECT_EQ(contents(path()), before);
    EXPECT_EQ(MacOutputHistoryFile(path(), largest).read().value(), history);
    // Still available: a shorter history is written again.
    EXPECT_TRUE(file.write(history).has_value());
}

// The file's bytes are those of the previous writer, for a history with awkward names and times too.
TEST_F(MacOutputHistoryFileTest, WrittenBytesAreThePreviousWritersBytes) {
    NumberedUUIDs uuids;
    auto awkward = recordedHistory();
    // A quote, a backslash, control characters and letters beyond ASCII each put the string
    // escaping to the test.
    const MacOutputDevice odd{"mac-output:王\"\\\x01", "Név \u00e9 \x7f", std::nullopt, UUID::parse("0F8FAD5B-D9CB-469F-A165-70867728950E")};
    awkward.upsertDevice(odd, uuids.source());
    awkward.extendOrStart(odd, Date{0.1 + 0.2}, uuids.source());
    awkward.extendOrStart(odd, Date{1e9 + 1.0 / 3}, uuids.source());
    for (const auto& history : {MacOutputHistory{}, recordedHistory(), awkward}) {
        // All passes share one path, so from the second on this object first reads what the pass
        // before wrote; without that read the write would be refused.
        MacOutputHistoryFile file(path());
        ASSERT_TRUE(file.read().has_value());
        ASSERT_TRUE(file.write(history).has_value());
        const std::string text = contents(path()).toStdString();
        // The expected bytes are derived from the written text itself, so this check is about the
        // form; the round trip in the first test covers the content.
        EXPECT_EQ(text, previousWriterText(text));
    }
}

}  // namespace
}  // namespace hushtally
