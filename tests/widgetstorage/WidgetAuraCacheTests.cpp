/*
 * Checks the aura picture cache on real files: how a colour becomes a file name and a name is
 * parsed back into a number, what writes, reads and existence checks answer, and which pictures
 * pruning deletes. Each fixture test gets its own temporary root. The cache folder inside it does
 * not exist at first, so a test can see whether a call created it. The stem test needs no files.
 */
#include "widgetstorage/WidgetAuraCache.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace hushtally {
namespace {

namespace Aura = WidgetAuraCache;

class WidgetAuraCacheTest : public ::testing::Test {
protected:
    QTemporaryDir root_;
    QString directory_ = *Aura::directoryURL(root_.path());

    QString path(const QString& name) const { return QDir(directory_).filePath(name); }

    // Makes a picture of a chosen age, since pruning goes by modification time. The folder is
    // created on demand, and a failed ASSERT leaves only this helper.
    void place(const QString& name, const QDateTime& modified) {
        ASSERT_TRUE(QDir().mkpath(directory_));
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("png");
        // Written out first, or the close would date the file anew.
        ASSERT_TRUE(file.flush());
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
};

TEST_F(WidgetAuraCacheTest, ColoursNameTheirImagesAndOnlyTwentyFourBitColoursAreValid) {
    EXPECT_EQ(directory_, root_.path() + QStringLiteral("/widget-aura-v1"));
    EXPECT_FALSE(Aura::directoryURL(std::nullopt));
    EXPECT_EQ(Aura::fileName(0x91A9BE), QStringLiteral("91a9be.png"));
    EXPECT_EQ(Aura::fileName(0x00FF00), QStringLiteral("00ff00.png"));
    EXPECT_EQ(Aura::fileName(0), QStringLiteral("000000.png"));
    EXPECT_EQ(Aura::fileName(0xFFFFFF), QStringLiteral("ffffff.png"));

    // The first two values lie just outside the range 0 to 0xFFFFFF, one on either side; the last
    // is the far end of the type.
    for (const std::int64_t invalid : {std::int64_t{-1}, std::int64_t{0x1000000}, std::numeric_limits<std::int64_t>::min()}) {
        SCOPED_TRACE(invalid);
        EXPECT_FALSE(Aura::isValidColor(invalid));
        EXPECT_FALSE(Aura::read(invalid, directory_));
        EXPECT_FALSE(Aura::exists(invalid, directory_));
        const auto written = Aura::write("png", invalid, directory_);
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error().kind, Aura::WriteError::Kind::invalidFileName);
        // The colour has to be checked before the folder is made, so that a refused write leaves
        // nothing on disk.
        EXPECT_FALSE(QFileInfo::exists(directory_)) << "an invalid colour created the folder";
    }
    const auto withoutFolder = Aura::write("png", 0x123456, std::nullopt);
    ASSERT_FALSE(withoutFolder);
    EXPECT_EQ(withoutFolder.error().kind, Aura::WriteError::Kind::invalidFileName);
    EXPECT_FALSE(Aura::read(0x123456, std::nullopt));
    EXPECT_FALSE(Aura::exists(0x123456, std::nullopt));
}

TEST_F(WidgetAuraCacheTest, AWrittenImageReadsBackAsItsBytes) {
    EXPECT_FALSE(Aura::exists(0x91A9BE, directory_));
    EXPECT_FALSE(Aura::read(0x91A9BE, directory_));
    // The length is given explicitly: the 8 signature bytes and the 6 of "-bytes" make 14, without
    // the terminating zero.
    const QByteArray png("\x89PNG\r\n\x1a\n-bytes", 14);
    ASSERT_TRUE(Aura::write(png, 0x91A9BE, directory_));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("91a9be.png"))));
    EXPECT_TRUE(Aura::exists(0x91A9BE, directory_));
    EXPECT_EQ(Aura::read(0x91A9BE, directory_), png);
    ASSERT_TRUE(Aura::write("other", 0x91A9BE, directory_));
    EXPECT_EQ(Aura::read(0x91A9BE, directory_), QByteArray("other"));
}

TEST_F(WidgetAuraCacheTest, AFailedFolderCreationIsPassedOnAsAFileError) {
    QFile blocker(root_.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The parent of the cache folder is a plain file here, so making the folder fails even for a
    // user whom permissions would not stop.
    const auto written = Aura::write("png", 0x123456, *Aura::directoryURL(blocker.fileName()));
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().kind, Aura::WriteError::Kind::fileError);
    EXPECT_TRUE(written.error().file);
}

TEST_F(WidgetAuraCacheTest, PruneRemovesOnlyOldImagesOfColoursNotKept) {
    const QDateTime cutoff = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    const QDateTime before = cutoff.addSecs(-3600);
    place(QStringLiteral("abc.png"), before);          // kept colour
    place(QStringLiteral("00ff00.png"), before);       // old: removed
    place(QStringLiteral("-1.png"), before);           // a parsable stem, though no valid colour: removed
    place(QStringLiteral("+ABCDEF.png"), before);      // removed
    place(QStringLiteral("00ff01.png"), cutoff);       // exactly at the cutoff: stays
    place(QStringLiteral("00ff02.png"), cutoff.addSecs(1));
    place(QStringLiteral("notes.png"), before);
    place(QStringLiteral("00ff00.PNG"), before);
    place(QStringLiteral("00ff00.jpg"), before);
    place(QStringLiteral(".00ff03.png"), before);      // hidden
    place(QStringLiteral("10000000000000000.png"), before);  // overflows: not a colour name
    place(QStringLiteral("00ff00.png.png"), before);   // the stem "00ff00.png" is no number

    // The kept colour is matched by value, not by name: abc.png parses to 0xABC and stays,
    // although fileName would pad that colour to six digits. Of the twelve files three go:
    // 00ff00.png, -1.png and +ABCDEF.png.
    Aura::prune({0xABC}, Date::fromUnixSeconds(1'700'000'000), directory_);

    // QDir::Hidden is needed to list .00ff03.png; without it the check could not tell whether that
    // file survived.
    QStringList left = QDir(directory_).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(left, (QStringList{QStringLiteral(".00ff03.png"), QStringLiteral("00ff00.PNG"), QStringLiteral("00ff00.jpg"),
                                 QStringLiteral("00ff00.png.png"), QStringLiteral("00ff01.png"), QStringLiteral("00ff02.png"),
                                 QStringLiteral("10000000000000000.png"), QStringLiteral("abc.png"),
                                 QStringLiteral("notes.png")}));

    // A missing folder and no folder at all both mean nothing to prune; the calls must simply
    // return.
    Aura::prune({}, Date::fromUnixSeconds(1'700'000'000), root_.filePath(QStringLiteral("missing")));
    Aura::prune({}, Date::fromUnixSeconds(1'700'000'000), std::nullopt);
}

TEST(WidgetAuraCacheStem, ParsesTheWholeStemAsSignedHexadecimal) {
    struct Case {
        const char* stem;
        std::optional<std::int64_t> value;
    };
    // The bounds are those of a signed 64-bit number: 7fffffffffffffff is the largest, and
    // 8000000000000000 is one too many, yet with a minus it still fits. One sign is allowed, while
    // a 0x prefix, a trailing space or a lack of digits gives no value.
    const std::vector<Case> cases = {
        {"91a9be", 0x91A9BE},
        {"91A9BE", 0x91A9BE},
        {"+ff", 0xFF},
        {"-ff", -0xFF},
        {"0", 0},
        {"7fffffffffffffff", std::numeric_limits<std::int64_t>::max()},
        {"-8000000000000000", std::numeric_limits<std::int64_t>::min()},
        {"8000000000000000", std::nullopt},
        {"-8000000000000001", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"0x12", std::nullopt},
        {"12 ", std::nullopt},
        {"g1", std::nullopt},
        {"--1", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Aura::parseHexStem(QString::fromUtf8(c.stem)), c.value) << c.stem;
    }
}

}  // namespace
}  // namespace hushtally
