// The backdrops drawn in the test display: the aura at a fixed time, the photo wallpaper under a page
// at both ends of its scroll progress, and the appearance controls.
#include "kit-render/RenderSupport.h"

#include "kit/AuraRenderer.h"
#include "kit/MacAppearanceSettings.h"
#include "kit/MacPhotoWallpaperModel.h"
#include "platform/defaults/UserDefaults.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

namespace hushtally {
namespace {

using testing::Scene;
using testing::WarningsFail;
using testing::distance;
using testing::expectNearReference;
using testing::keep;

// Loads small QML scenes into a test window and checks single pixels of the grabbed picture. Each
// test builds a Scene from QML text, lets settled() bring it to a finished frame, and then
// compares colours with the page background, with each other or with a stored reference. The aura
// scene has a red window, so a spot the backdrop leaves uncovered cannot pass for background. The
// Wallpaper tests add a photo on disk, wait in layersShown() until it is visible, and take one
// picture before and one after scrollToTheEnd().
QByteArray auraScene(int tone, bool showsAura) {
    return QStringLiteral(R"(
import QtQuick
import Hushtally.Kit
Window {
    width: 400; height: 300; color: "red"
    AuraBackground { objectName: "backdrop"; anchors.fill: parent; tone: %1; showsAura: %2; animates: false }
}
)")
        .arg(tone)
        .arg(showsAura ? "true" : "false")
        .toUtf8();
}

// Waits until a scene has drawn the frame after its loaders and shaders settled.
QImage settled(const Scene& scene) {
    // qWait keeps the event loop running, so loaders and other queued work can make progress
    // during these 300 ms.
    QTest::qWait(300);
    // The spy is connected before update() asks for a new frame; connected afterwards it could
    // miss that frame's swap.
    QSignalSpy swapped(scene.window(), &QQuickWindow::frameSwapped);
    scene.window()->update();
    swapped.wait(5000);
    return scene.grab();
}

// Counts the rows from fromRow down that hold at least one pixel differing from the background.
// The match is exact, without tolerance, and a fromRow at or past the image height gives 0.
int rowsNotBackground(const QImage& image, int fromRow) {
    int rows = 0;
    for (int y = fromRow; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != MacTheme::background().rgb()) {
                ++rows;
                // One deviating pixel settles the row, so a row adds at most 1 to the count.
                break;
            }
        }
    }
    return rows;
}

// The aura is not animated here, so its time stays 0 and the picture can be compared with a stored
// reference.
TEST(Aura, PausedAtTimeZeroCoversTheUpperSeventyPercent) {
    const WarningsFail warnings;
    const Scene scene(auraScene(0, true));
    ASSERT_TRUE(scene.window());
    const QImage image = settled(scene);
    keep(image, QStringLiteral("aura-blue"));
    const auto* surface = scene.item("auraSurface");
    // The checks below read properties through this pointer, so the test has to stop here if it is
    // null.
    ASSERT_NE(surface, nullptr) << "OpenGL draws the aura surface";
    EXPECT_EQ(surface->property("time").toDouble(), 0);
    // The test display rasterizes in software: the still aura comes from its quarter-size picture.
    const auto* layer = surface->property("layer").value<QObject*>();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->property("enabled").toBool());
    // 70 % of the 300-pixel window is 210, so rows 210 to 299 must match the background exactly.
    EXPECT_EQ(rowsNotBackground(image, 210), 0) << "the lower 30 % is the page background";
    EXPECT_GT(distance(image.pixel(380, 10), MacTheme::background().rgb()), 40) << "the glow and aura show at the top";

    // Against the committed picture: the shader's look and the mask stay as they were.
    expectNearReference(image, QStringLiteral("aura-blue"), 12, 8);
}

// With showsAura off, the count starts at row 0: all 300 rows must be pure background, which also
// proves that the red window is fully covered.
TEST(Aura, WithoutTheAuraOnlyTheBackgroundShows) {
    const WarningsFail warnings;
    const Scene scene(auraScene(6, false));
    ASSERT_TRUE(scene.window());
    const QImage image = settled(scene);
    EXPECT_EQ(rowsNotBackground(image, 0), 0);
    EXPECT_EQ(scene.item("auraSurface"), nullptr) << "no surface is made";
}

// Draws tones 0 and 6 in separate windows and compares the same positions in both pictures.
TEST(Aura, TonesDifferAtTheTop) {
    const WarningsFail warnings;
    std::vector<QImage> images;
    for (const int tone : {0, 6}) {
        const Scene scene(auraScene(tone, true));
        // A failed ASSERT leaves the whole test, not just the loop, so both images exist when they
        // are indexed below.
        ASSERT_TRUE(scene.window());
        // The image is kept by value because its scene is destroyed at the end of each pass.
        images.push_back(settled(scene));
    }
    EXPECT_GT(distance(images[0].pixel(200, 20), images[1].pixel(200, 20)), 40);
    EXPECT_GT(qBlue(images[0].pixel(300, 20)), qBlue(images[1].pixel(300, 20)));
    // Row 250 lies below the aura's limit at row 210, so the tone must make no difference there
    // and the pixels are equal, not merely close.
    EXPECT_EQ(images[0].pixel(200, 250), images[1].pixel(200, 250));
}

// Has no WarningsFail guard, unlike the other aura tests, because a logged message is the expected
// result here.
TEST(Aura, ABrokenShaderIsReportedOnce) {
    QTemporaryDir folder;
    const QString broken = folder.filePath(QStringLiteral("broken.frag.qsb"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a shader pack");
    // Closing flushes QFile's buffer, so the scene finds the full contents on disk.
    file.close();
    // Starts from an unreported state, so that a failure reported earlier in the same process
    // cannot turn the expected count of 1 into 0.
    AuraRenderer::resetPipelineFailureReport();

    // Qt takes the message handler as a plain function pointer, so the lambda cannot capture
    // anything and needs a list with static storage. The list outlives the test, hence the clear()
    // for repeated runs in one process.
    static QStringList auraMessages;
    auraMessages.clear();
    // While this handler is installed, messages of other categories are dropped rather than passed
    // on to the previous handler.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& message) {
        if (QByteArray(context.category) == "hushtally.Hushtally.macOS.Aura") auraMessages << message;
    });
    {
        // Two surfaces use the same broken file, so a report made per surface would give two
        // messages. A single arg() fills both %1 places. The surrounding block destroys the scene
        // before the old handler returns, so messages from its teardown are still caught here.
        const Scene scene(QStringLiteral(R"(
import QtQuick
import Hushtally.Kit
Window {
    width: 200; height: 100; color: "black"
    AuraSurface { width: 100; height: 100; fragmentShaderSource: "file://%1" }
    AuraSurface { x: 100; width: 100; height: 100; fragmentShaderSource: "file://%1" }
}
)")
                              .arg(broken)
                              .toUtf8());
        ASSERT_TRUE(scene.window());
        // Only the drawing matters here, and the returned image is ignored.
        settled(scene);
    }
    qInstallMessageHandler(previous);
    // Has to be an ASSERT, since the next line reads element 0.
    ASSERT_EQ(auraMessages.size(), 1) << auraMessages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(auraMessages[0].startsWith(QStringLiteral("Could not create the Aura pipeline: "))) << auraMessages[0].toStdString();
}

// Ten tiles of 200 × 160 in five columns fill the 1000 × 320 window exactly.
TEST(Aura, GalleryOfTheTenTones) {
    const WarningsFail warnings;
    const Scene scene(R"(
import QtQuick
import Hushtally.Kit
Window {
    width: 1000; height: 320; color: "black"
    Grid {
        columns: 5
        Repeater {
            model: 10
            AuraBackground { required property int index; width: 200; height: 160; tone: index; animates: false }
        }
    }
}
)");
    ASSERT_TRUE(scene.window());
    const QImage image = settled(scene);
    keep(image, QStringLiteral("aura-tones"));
    for (int tone = 0; tone < 10; ++tone) {
        // Samples 10 pixels in from the right edge of a tile and 8 below its top. Tone 7 sits in
        // column 2, row 1, which gives x = 2 * 200 + 190 = 590 and y = 160 + 8 = 168.
        const QPoint top((tone % 5) * 200 + 190, (tone / 5) * 160 + 8);
        EXPECT_GT(distance(image.pixel(top), MacTheme::background().rgb()), 30) << "tone " << tone;
    }
}

// Googletest builds a new fixture for each test, so each one gets its own folder and photo.
class Wallpaper : public ::testing::Test {
protected:
    void SetUp() override {
        // White on the left, black on the right: the blur shows at the sharp edge in the middle.
        QImage photo(400, 300, QImage::Format_RGB32);
        for (int y = 0; y < 300; ++y) {
            for (int x = 0; x < 400; ++x) photo.setPixel(x, y, x < 200 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        }
        path_ = folder_.filePath(QStringLiteral("today.jpg"));
        // The explicit format overrides the .jpg suffix. PNG is lossless, so the edge stays an
        // exact step from 255 to 0, where JPEG could add greys of its own.
        QImageWriter writer(path_, "png");
        // A fatal failure in SetUp keeps the test body from running without its photo.
        ASSERT_TRUE(writer.write(photo));
    }
    // Deletes the folder and the photos in it when the fixture is destroyed.
    QTemporaryDir folder_;
    QString path_;
};

// A page of 400 × 300 over the wallpaper of `pageWallpaper`, its content taller than the window.
constexpr char pageOverWallpaper[] = R"(
import QtQuick
import Hushtally.Kit
Window {
    width: 400; height: 300; color: "red"
    MacPage {
        objectName: "page"
        anchors.fill: parent
        wallpaper: pageWallpaper
        Rectangle { width: 60; height: 20; color: "#30d158" }
        Item { width: 10; height: 2000 }
    }
}
)";

// Polls until the base layer exists and is visible, for at most 200 rounds of 50 ms, about 10
// seconds. Returns false if it never appears.
bool layersShown(const Scene& scene) {
    QQuickItem* base = nullptr;
    for (int wait = 0; wait < 200 && !(base && base->isVisible()); ++wait) {
        QTest::qWait(50);
        // Looked up again in each round, because the item may not exist yet when the scene opens.
        base = scene.item("wallpaperBase");
    }
    // Allows a little more time after the layer turns visible; the return then checks visibility
    // once more.
    QTest::qWait(100);
    return base && base->isVisible();
}

// Sets the scroll position directly, without a gesture or animation. The ASSERT only leaves this
// helper, so a caller carries on after a failure, although the test is still marked as failed.
void scrollToTheEnd(const Scene& scene) {
    auto* flickable = scene.item("page")->property("flickable").value<QQuickItem*>();
    ASSERT_NE(flickable, nullptr);
    // 0.7 of the 300-pixel page is 210, the offset at which the test below expects a scroll
    // progress of exactly 1. The 2000-pixel item in the page leaves ample room for it.
    flickable->setProperty("contentY", 0.7 * 300);
}

// The request has blur strength 0 with the scroll blur on, so the photo is sharp at the top and
// blurred only after scrolling.
TEST_F(Wallpaper, MacPageAtBothEndsOfTheScroll) {
    const WarningsFail warnings;
    const QVariant request = QVariant::fromValue(MacWallpaperRequest{path_, UUID::random(), 0, true});
    const Scene scene(pageOverWallpaper, {{QStringLiteral("pageWallpaper"), request}});
    ASSERT_TRUE(scene.window());
    ASSERT_TRUE(layersShown(scene)) << "the layers loaded";

    const QImage top = settled(scene);
    keep(top, QStringLiteral("page-wallpaper-top"));
    QQuickItem* page = scene.item("page");
    EXPECT_EQ(page->property("scrollProgress").toDouble(), 0);
    // Sharp: the edge is a step; the scrim dims white to 86 %.
    EXPECT_NEAR(qRed(top.pixel(190, 150)), 219, 4);
    // The photo has the size of the window, so its edge falls at x = 200 and this point lies 10
    // pixels into the black half, which dimming leaves black.
    EXPECT_LE(qRed(top.pixel(210, 150)), 4);
    EXPECT_EQ(top.pixel(40, 30), QColor("#30d158").rgb()) << "the content over the wallpaper, in the padded column";

    scrollToTheEnd(scene);
    EXPECT_DOUBLE_EQ(page->property("scrollProgress").toDouble(), 1);
    const QImage scrolled = settled(scene);
    keep(scrolled, QStringLiteral("page-wallpaper-scrolled"));
    // Blurred: the edge has spread into greys on both sides.
    EXPECT_LT(qRed(scrolled.pixel(190, 150)), 200);
    // Black can only become lighter here if white from across the edge has been mixed in.
    EXPECT_GT(qRed(scrolled.pixel(210, 150)), 15);
    EXPECT_NEAR(qRed(scrolled.pixel(5, 150)), 219, 6) << "far from the edge the photo keeps its brightness";
}

// A landscape of the size the import stores: night sky, a yellow sun, a white tower, green ground.
QImage landscape() {
    QImage photo(2560, 1707, QImage::Format_RGB32);
    photo.fill(QColor(30, 60, 110));
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::Antialiasing);
    // Later shapes cover earlier ones. The ground starts at row 1100 and the tower spans rows 600
    // to 1299, so the tower must be painted after the ground to stand in front of it.
    painter.fillRect(QRect(0, 1100, 2560, 607), QColor(40, 120, 50));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(250, 220, 80));
    painter.drawEllipse(QPoint(1800, 500), 180, 180);
    painter.fillRect(QRect(400, 600, 320, 700), Qt::white);
    return photo;
}

TEST_F(Wallpaper, AStoredPhotoStronglyBlurredAtBothEndsOfTheScroll) {
    // A JPEG as the import stores it, at strength 50 with the scroll blur: both layers are blurred
    // by several of the photo's 8-pixel squares (sigma 43 and 94 photo pixels, 7.5 and 16.5 here).
    const WarningsFail warnings;
    // A second file beside the fixture's own photo, which this test does not use.
    const QString path = folder_.filePath(QStringLiteral("stats.jpg"));
    QImageWriter writer(path, "jpeg");
    writer.setQuality(92);
    ASSERT_TRUE(writer.write(landscape()));
    const QVariant request = QVariant::fromValue(MacWallpaperRequest{path, UUID::random(), 50, true});
    const Scene scene(pageOverWallpaper, {{QStringLiteral("pageWallpaper"), request}});
    ASSERT_TRUE(scene.window());
    ASSERT_TRUE(layersShown(scene)) << "the layers loaded";
    const QImage top = settled(scene);
    keep(top, QStringLiteral("page-wallpaper-photo-top"));
    scrollToTheEnd(scene);
    const QImage scrolled = settled(scene);
    keep(scrolled, QStringLiteral("page-wallpaper-photo-scrolled"));

    // The photo fills 450 × 300, 25 pixels cut off on either side; the scrim dims it to 86 %.
    const auto shown = [](QPoint inPhoto) { return QPoint(int(inPhoto.x() * 300.0 / 1707) - 25, int(inPhoto.y() * 300.0 / 1707)); };
    // Lies hundreds of photo pixels away from the sun, the tower and the ground, so even the wide
    // blur brings in hardly any of their colour. It maps to x = 193 - 25 = 168 and y = 26 in the
    // window.
    const QPoint sky = shown({1100, 150});
    // The centre of the sun, at x = 316 - 25 = 291 and y = 87 in the window.
    const QPoint sun = shown({1800, 500});
    // On the tower's left edge, at x = 70 - 25 = 45 and y = 158: sky to the left, white to the
    // right.
    const QPoint towerEdge = shown({400, 900});
    for (const auto& [label, image] : {std::pair{"top", top}, std::pair{"scrolled", scrolled}}) {
        // The sky colour (30, 60, 110) at 86 % rounds to (26, 52, 95).
        EXPECT_LE(distance(image.pixel(sky), qRgb(26, 52, 95)), 6) << label << ": open sky keeps its colour";
        EXPECT_GT(qRed(image.pixel(sun)), qRed(image.pixel(sky)) + 60) << label << ": the sun still shows";
        // Unblurred, the sun's red would be 250 * 0.86 = 215, so a lower value shows that darker
        // sky has been mixed in.
        EXPECT_LT(qRed(image.pixel(sun)), 215) << label << ": and it is spread";
        EXPECT_LT(distance(image.pixel(towerEdge - QPoint(3, 0)), image.pixel(towerEdge + QPoint(3, 0))), 250) << label << ": no hard edge (sharp: 480)";
    }
    // A wider blur draws more of the surrounding sky into the centre of the sun, so its red must
    // fall further after the scroll.
    EXPECT_GT(qRed(top.pixel(sun)), qRed(scrolled.pixel(sun)) + 15) << "scrolling blurs further";
}

TEST_F(Wallpaper, AppearanceControlsGallery) {
    const auto defaults = UserDefaults::inMemory();
    // Works on an in-memory store and the temporary folder. It is declared before the scene and
    // therefore destroyed after it, which matters because the QML holds a plain pointer to it.
    MacAppearanceSettings settings(*defaults, folder_.path());
    MacPageAppearance photo;
    photo.backdrop = MacBackdrop::photo;
    photo.photoRevision = UUID::random();
    // Both blurs and a text colour are set on top of the photo, while the stats page is left as it
    // starts, so the two columns show a full and a short form.
    photo.fixedBlur = true;
    photo.blurStrength = 35;
    photo.scrollBlur = true;
    photo.textRGB = 0xFFD60A;
    settings.setToday(photo);
    const Scene scene(R"(
import QtQuick
import Hushtally.Kit
Window {
    width: 760; height: 420; color: Theme.background
    Row {
        x: 16; y: 16; spacing: 24
        MacPageAppearanceControls { objectName: "today"; width: 360; settings: appearance; page: "today" }
        MacPageAppearanceControls { objectName: "stats"; width: 340; settings: appearance; page: "stats" }
    }
}
)",
                      {{QStringLiteral("appearance"), QVariant::fromValue<QObject*>(&settings)}});
    ASSERT_TRUE(scene.window());
    const QImage image = settled(scene);
    keep(image, QStringLiteral("appearance-controls"));
    // Compares the two columns with each other instead of a fixed pixel height, so the check does
    // not hang on exact row sizes.
    EXPECT_GT(scene.frameOf("today").height(), 3 * scene.frameOf("stats").height()) << "a photo look shows all its rows";
}

}  // namespace
}  // namespace hushtally
