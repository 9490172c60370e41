/*
 * Exercises how a picked picture becomes a page's backdrop: the controls model takes the picker's
 * answer, the page's import object, reached through the settings, does the work, and a separate
 * wallpaper model loads pictures into layers. Imports and loads end with Qt signals, so the tests
 * first check what holds right after a call and then wait on a signal spy for the rest. A
 * temporary folder and in-memory defaults hold all the state, new for each test.
 */
#include "kit/MacAppearanceSettings.h"
#include "kit/MacPageAppearanceControlsModel.h"
#include "kit/MacPhotoImport.h"
#include "kit/MacPhotoWallpaperModel.h"
#include "kit/support/ImageFixtures.h"
#include "models/ListeningPalette.h"
#include "platform/defaults/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

class PhotoImport : public ::testing::Test {
protected:
    // The file's destructor closes and flushes it on return, so the whole content is on disk
    // before an import opens the path.
    QString source(const QString& name, const QByteArray& bytes) {
        const QString path = folder_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QString support() const { return folder_.filePath(QStringLiteral("support")); }
    QString storedPhoto() const { return support() + QStringLiteral("/Wallpapers/today.jpg"); }
    // Call this after starting an import and before processing other events, as the spy sees only
    // signals sent once it is attached. Failed imports send finished too, so a false result means
    // 20 seconds without the signal, or more than one.
    static bool waitForImport(MacPhotoImport& import) {
        QSignalSpy finished(&import, &MacPhotoImport::finished);
        return finished.wait(20000) && finished.count() == 1;
    }

    // Declared before settings_, whose initialiser reads folder_ through support() and
    // dereferences defaults_; moving either below it would use a member not yet constructed.
    QTemporaryDir folder_;
    std::unique_ptr<UserDefaults> defaults_ = UserDefaults::inMemory();
    MacAppearanceSettings settings_{*defaults_, support()};
};

TEST_F(PhotoImport, ChoosingPhotoWithoutOneOpensTheImporterAndKeepsTheBackdrop) {
    MacPageAppearanceControlsModel controls(settings_, MacAppearancePage::today);
    controls.selectBackdrop(2);
    EXPECT_TRUE(controls.showsImporter());
    // No photo is stored yet, so index 2 opens the importer in place of switching, and the page
    // stays at aura, which is index 0.
    EXPECT_EQ(settings_.today().backdrop, MacBackdrop::aura);
    EXPECT_EQ(controls.backdropIndex(), 0);

    controls.importerCancelled();
    EXPECT_FALSE(controls.showsImporter());
    EXPECT_TRUE(controls.importError().isEmpty());
    EXPECT_EQ(settings_.today(), MacPageAppearance());
}

TEST_F(PhotoImport, AnImportSwitchesToTheStoredPhotoInOneWrite) {
    MacPageAppearanceControlsModel controls(settings_, MacAppearancePage::today);
    QSignalSpy changes(&settings_, &MacAppearanceSettings::todayChanged);
    const QString picked = source(QStringLiteral("holiday.png"), testing::encoded(testing::testPattern(300, 200), "png"));
    controls.importerAccepted(QUrl::fromLocalFile(picked));
    EXPECT_TRUE(controls.isImporting());
    controls.importerAccepted(QUrl::fromLocalFile(picked));  // a second answer while importing is ignored
    ASSERT_TRUE(waitForImport(settings_.photoImport(MacAppearancePage::today)));

    EXPECT_FALSE(controls.isImporting());
    EXPECT_TRUE(controls.importError().isEmpty());
    // Backdrop and photo revision arrive in a single change; written one after the other they
    // would count 2 here and show listeners a half-updated page.
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(settings_.today().backdrop, MacBackdrop::photo);
    ASSERT_TRUE(settings_.today().photoRevision);
    QImage stored(storedPhoto());
    EXPECT_EQ(stored.size(), QSize(300, 200));
    // The copy is named after the page and not after the picked file: holiday.png ends up as
    // today.jpg.
    EXPECT_FALSE(QFile::exists(support() + QStringLiteral("/Wallpapers/holiday.png")));

    // With a photo, choosing the photo backdrop again switches at once.
    controls.selectBackdrop(1);
    EXPECT_EQ(settings_.today().backdrop, MacBackdrop::plain);
    controls.selectBackdrop(2);
    EXPECT_FALSE(controls.showsImporter());
    EXPECT_EQ(settings_.today().backdrop, MacBackdrop::photo);
}

TEST_F(PhotoImport, AnUnreadableFileLeavesPhotoAndLook) {
    MacPageAppearanceControlsModel controls(settings_, MacAppearancePage::today);
    controls.importerAccepted(QUrl::fromLocalFile(source(QStringLiteral("first.png"), testing::encoded(testing::testPattern(80, 60), "png"))));
    ASSERT_TRUE(waitForImport(settings_.photoImport(MacAppearancePage::today)));
    // A good import comes first so that there is a photo, a revision and a backdrop to lose; both
    // failures below are compared with this state.
    const MacPageAppearance before = settings_.today();
    QFile photo(storedPhoto());
    ASSERT_TRUE(photo.open(QIODevice::ReadOnly));
    const QByteArray photoBefore = photo.readAll();

    for (const QString& name : {QStringLiteral("broken.jpg"), QStringLiteral("missing.jpg")}) {
        // Two ways to fail: broken.jpg exists but does not decode, while missing.jpg is only a
        // path where nothing was written.
        const QString path = name == QStringLiteral("broken.jpg") ? source(name, "\xff\xd8\xff garbage") : folder_.filePath(name);
        controls.importerAccepted(QUrl::fromLocalFile(path));
        ASSERT_TRUE(waitForImport(settings_.photoImport(MacAppearancePage::today))) << name.toStdString();
        EXPECT_EQ(controls.importError(), QStringLiteral("无法导入图片，请选择可读取的图片再试。"));
        EXPECT_EQ(settings_.today(), before);
        QFile after(storedPhoto());
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), photoBefore);
    }
    // A failure of the picker itself has its own message, different from that of a picked file
    // that could not be read.
    controls.importerFailed();
    EXPECT_EQ(controls.importError(), QStringLiteral("无法打开所选图片，请重试。"));
    controls.selectBackdrop(0);
    EXPECT_TRUE(controls.importError().isEmpty()) << "choosing a backdrop clears the message";
}

TEST_F(PhotoImport, AnImportFinishesAfterItsControlsAreGone) {
    auto controls = std::make_unique<MacPageAppearanceControlsModel>(settings_, MacAppearancePage::stats);
    controls->importerAccepted(QUrl::fromLocalFile(source(QStringLiteral("a.png"), testing::encoded(testing::testPattern(120, 80), "png"))));
    // No event has been processed since the import began, so its end is still to be delivered. The
    // import object is reached through settings_, which outlives the controls.
    controls.reset();
    ASSERT_TRUE(waitForImport(settings_.photoImport(MacAppearancePage::stats)));
    EXPECT_EQ(settings_.stats().backdrop, MacBackdrop::photo);
    EXPECT_TRUE(QFile::exists(support() + QStringLiteral("/Wallpapers/stats.jpg")));
    EXPECT_EQ(settings_.today(), MacPageAppearance());
}

TEST_F(PhotoImport, TextColourAndBlurRows) {
    MacPageAppearanceControlsModel controls(settings_, MacAppearancePage::today);
    EXPECT_FALSE(controls.hasTextColor());
    EXPECT_EQ(controls.textColor(), QColor(ListeningPalette::frost.red, ListeningPalette::frost.green, ListeningPalette::frost.blue));
    controls.pickTextColor(Qt::white);
    EXPECT_EQ(settings_.today().textRGB, 0xFFFFFFu);
    // Half of 255 is 127.5 and is stored as 128, or 0x80; dropping the fraction would give 0x7F.
    controls.pickTextColor(QColor::fromRgbF(0.5f, 0, 1));
    EXPECT_EQ(settings_.today().textRGB, 0x8000FFu);
    controls.pickTextColor(QColor());  // cannot be converted: ignored
    EXPECT_EQ(settings_.today().textRGB, 0x8000FFu);
    controls.resetTextColor();
    EXPECT_FALSE(settings_.today().textRGB);

    EXPECT_EQ(controls.strengthText(), QStringLiteral("50%"));
    // The label drops the fraction: 73.9 shows as 73%, not 74%.
    controls.setBlurStrength(73.9);
    EXPECT_EQ(controls.strengthText(), QStringLiteral("73%"));
    controls.setFixedBlur(true);
    controls.setScrollBlur(true);
    EXPECT_TRUE(settings_.today().fixedBlur);
    EXPECT_TRUE(settings_.today().scrollBlur);
}

TEST_F(PhotoImport, TheWallpaperClearsBeforeEachLoadAndDropsStaleOnes) {
    MacPhotoWallpaperModel wallpaper;
    const QString first = source(QStringLiteral("first.png"), testing::encoded(testing::testPattern(200, 100), "png"));
    const QString second = source(QStringLiteral("second.png"), testing::encoded(testing::testPattern(100, 200), "png"));
    QSignalSpy loaded(&wallpaper, &MacPhotoWallpaperModel::loaded);
    wallpaper.setRequest(MacWallpaperRequest{first, UUID::random(), 0, false});
    ASSERT_TRUE(loaded.wait(20000));
    ASSERT_TRUE(wallpaper.hasLayers());
    EXPECT_EQ(wallpaper.base().size(), QSize(200, 100));

    // A strong blur that is superseded at once never shows.
    wallpaper.setRequest(MacWallpaperRequest{first, UUID::random(), 100, true});
    EXPECT_FALSE(wallpaper.hasLayers()) << "the old photo goes at once";
    wallpaper.setRequest(MacWallpaperRequest{second, UUID::random(), 0, false});
    ASSERT_TRUE(loaded.wait(20000));
    // One signal for the first picture and one for the second: the superseded load sends none. The
    // size check below shows that the wait did not end on the stale picture.
    EXPECT_EQ(loaded.count(), 2);
    EXPECT_EQ(wallpaper.base().size(), QSize(100, 200));
    EXPECT_FALSE(wallpaper.hasScrolledLayer());

    // A file that cannot be loaded still ends with loaded, so a waiting caller is released, but
    // with no layers.
    wallpaper.setRequest(MacWallpaperRequest{folder_.filePath(QStringLiteral("deleted.jpg")), UUID::random(), 0, false});
    ASSERT_TRUE(loaded.wait(20000));
    EXPECT_FALSE(wallpaper.hasLayers());
    wallpaper.setRequest(std::nullopt);
    EXPECT_FALSE(wallpaper.hasLayers());
}

}  // namespace
}  // namespace hushtally
