#include "WidgetPictureSupport.h"

#include "widgets/ConfiguredContent.h"
#include "widgets/WidgetConfiguration.h"
#include "widgets/WidgetViewModel.h"
#include "widgets/WidgetsModule.h"
#include "widgetstorage/WidgetAppGroupStorage.h"
#include "widgetstorage/WidgetAuraCache.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace hushtally {
namespace {

using testing::berlin;
using testing::compare;
using testing::expectMatchesReference;
using testing::fixtureNow;
using testing::renderer;
using testing::sourceLanguage;
using testing::widgetFixture;

// How the fixture's archive headphone gets its background.
enum class Backdrop { aura, archiveBackground, brokenPicture, none };

// A copy of the fixture's container with the backdrop's pictures.
class Container {
public:
    explicit Container(Backdrop backdrop) {
        const QString root = folder_.filePath(QStringLiteral("container"));
        QDir().mkpath(root + QStringLiteral("/widget-aura-v1"));
        for (const char* file : {"widget-snapshot-v1.json", "widget-archive-v1.json", "widget-aura-v1/498ed7.png"}) {
            QFile::copy(widgetFixture + u'/' + QLatin1String(file), root + u'/' + QLatin1String(file));
        }
        const QString aura = root + QStringLiteral("/widget-aura-v1/498ed7.png");
        if (backdrop != Backdrop::aura) QFile::remove(aura);
        if (backdrop == Backdrop::brokenPicture) {
            QFile broken(aura);
            if (broken.open(QIODevice::WriteOnly)) broken.write("\x89PNG\r\n\x1a\nnot a picture");
        }
        if (backdrop == Backdrop::none) QFile::remove(root + QStringLiteral("/widget-archive-v1.json"));
        path_ = root;
    }
    const QString& path() const { return path_; }

private:
    QTemporaryDir folder_;
    QString path_;
};

QImage draw(WidgetKind kind, WidgetFamily family, WidgetAppearance appearance, const QJsonObject& configuration,
            const QString& container, QSize size = {}) {
    const auto calendar = berlin();
    const auto timeline = ConfiguredContent::source(kind, configuration, container, calendar).timeline(fixtureNow(), calendar);
    WidgetViewModel model(kind, family);
    model.setLanguage(sourceLanguage());
    model.setAppearance(appearance);
    model.setConfiguration(configuration);
    model.setEntry(timeline.entries.front(), "Europe/Berlin");
    const QSize drawn = size.isValid() ? size : WidgetKinds::familySize(family).toSize();
    return renderer().render(model, drawn).convertToFormat(QImage::Format_ARGB32);
}

bool near(QRgb pixel, QColor color, int tolerance) {
    return std::abs(qRed(pixel) - color.red()) <= tolerance && std::abs(qGreen(pixel) - color.green()) <= tolerance &&
           std::abs(qBlue(pixel) - color.blue()) <= tolerance;
}

int pixelsNear(const QImage& picture, QColor color, int tolerance) {
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) count += near(picture.pixel(x, y), color, tolerance) ? 1 : 0;
    }
    return count;
}

const QJsonObject total{{"range", "total"}};
const QJsonObject today{{"range", "today"}};

TEST(ConfiguredPictures, TheArchiveInEveryFamilyMatchesItsReferences) {
    const Container aura(Backdrop::aura);
    const Container none(Backdrop::none);
    for (const auto family : {WidgetFamily::small, WidgetFamily::medium, WidgetFamily::large, WidgetFamily::extraLarge}) {
        const QString familyName = QString::fromLatin1(WidgetKinds::familyName(family));
        expectMatchesReference(QStringLiteral("archive-%1-total-aura").arg(familyName),
                               draw(WidgetKind::archive, family, WidgetAppearance::dark, total, aura.path()));
        expectMatchesReference(QStringLiteral("archive-%1-today-none").arg(familyName),
                               draw(WidgetKind::archive, family, WidgetAppearance::dark, today, none.path()));
    }
    // Other sizes: the extra-large layouts wide and tall, a small widget scaled down.
    expectMatchesReference(QStringLiteral("archive-extraLarge-715x315"),
                           draw(WidgetKind::archive, WidgetFamily::extraLarge, WidgetAppearance::dark, total, aura.path(), {715, 315}));
    expectMatchesReference(QStringLiteral("archive-extraLarge-400x640"),
                           draw(WidgetKind::archive, WidgetFamily::extraLarge, WidgetAppearance::dark, total, aura.path(), {400, 640}));
}

TEST(ConfiguredPictures, TheArchiveBackgroundIsTheAuraElseTheArchivesElseTheGradientInAnyAppearance) {
    const QColor gradientTop(0x11, 0x1A, 0x24);
    const QColor auraBlue(0x49, 0x8E, 0xD7);
    const QColor archiveBlue(0x00, 0x45, 0x68);
    struct Case {
        const char* name;
        Backdrop backdrop;
        QColor centre;  // the fixture's pictures are discs: the centre of the widget shows their colour
        bool gradient;
    };
    const std::vector<Case> cases = {
        {"aura", Backdrop::aura, auraBlue, false},
        {"archive background", Backdrop::archiveBackground, archiveBlue, false},
        {"broken picture", Backdrop::brokenPicture, gradientTop, true},
        {"none", Backdrop::none, gradientTop, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Container container(c.backdrop);
        for (const auto family : {WidgetFamily::small, WidgetFamily::medium, WidgetFamily::large, WidgetFamily::extraLarge}) {
            SCOPED_TRACE(std::string(WidgetKinds::familyName(family)));
            for (const auto& range : {total, today}) {
                const QImage dark = draw(WidgetKind::archive, family, WidgetAppearance::dark, range, container.path());
                const QImage light = draw(WidgetKind::archive, family, WidgetAppearance::light, range, container.path());
                EXPECT_LT(compare(dark, light).differingShare, 0.0001) << "the archive ignores the appearance";
                const bool wide = family == WidgetFamily::large || family == WidgetFamily::extraLarge;
                if (c.gradient && wide) {
                    // The top-leading corner is the gradient's start, beyond the glow's 320 points.
                    EXPECT_TRUE(near(dark.pixel(2, 2), gradientTop, 6)) << QColor(dark.pixel(2, 2)).name().toStdString();
                } else if (c.gradient) {
                    // Narrower widgets lie inside the glow: still dark, no picture.
                    EXPECT_LT(qGray(dark.pixel(2, 2)), 70) << QColor(dark.pixel(2, 2)).name().toStdString();
                } else if (family == WidgetFamily::large) {
                    // Inside the disc, between the name and the figure, left of the tilted picture.
                    EXPECT_TRUE(near(dark.pixel(100, 177), c.centre, 12)) << QColor(dark.pixel(100, 177)).name().toStdString();
                }
            }
        }
    }
}

TEST(ConfiguredPictures, TheArchiveDrawsTheAuraItsTimelineReadWithoutReadingAgain) {
    const QColor auraBlue(0x49, 0x8E, 0xD7);
    const Container container(Backdrop::aura);
    const auto calendar = berlin();
    const auto timeline = ConfiguredContent::source(WidgetKind::archive, total, container.path(), calendar).timeline(fixtureNow(), calendar);
    // The view draws what the timeline decoded: a file gone since then changes nothing until the
    // next timeline, and no redraw reads it.
    ASSERT_TRUE(QFile::remove(container.path() + QStringLiteral("/widget-aura-v1/498ed7.png")));
    WidgetViewModel model(WidgetKind::archive, WidgetFamily::large);
    model.setLanguage(sourceLanguage());
    model.setConfiguration(total);
    model.setEntry(timeline.entries.front(), "Europe/Berlin");
    model.setAppearance(WidgetAppearance::light);
    const QImage picture = renderer().render(model, WidgetKinds::familySize(WidgetFamily::large).toSize());
    // Inside the disc, between the name and the figure, left of the tilted picture.
    EXPECT_TRUE(near(picture.pixel(100, 177), auraBlue, 12)) << QColor(picture.pixel(100, 177)).name().toStdString();
}

TEST(ConfiguredPictures, AShownArchiveDrawsThePicturesOfTheTimelineThatArrivesLater) {
    // As the host shows a widget: its window first draws the placeholder, then the timeline arrives.
    const QColor auraBlue(0x49, 0x8E, 0xD7);
    const Container container(Backdrop::aura);
    const auto calendar = berlin();
    const auto timeline = ConfiguredContent::source(WidgetKind::archive, total, container.path(), calendar).timeline(fixtureNow(), calendar);
    WidgetViewModel model(WidgetKind::archive, WidgetFamily::large);
    model.setLanguage(sourceLanguage());
    model.setConfiguration(total);
    model.setEntry(SnapshotProvider::placeholder(fixtureNow()), "Europe/Berlin");
    QQmlEngine engine;
    WidgetsModule::registerModule(engine);
    QQmlComponent component(&engine, QUrl(QString::fromLatin1(WidgetsModule::frameUrl)));
    std::unique_ptr<QObject> object(component.createWithInitialProperties({{QStringLiteral("view"), QVariant::fromValue(&model)}}));
    auto* item = qobject_cast<QQuickItem*>(object.get());
    ASSERT_NE(item, nullptr) << component.errorString().toStdString();
    QQuickWindow window;
    const QSize size = WidgetKinds::familySize(WidgetFamily::large).toSize();
    window.resize(size);
    item->setParentItem(window.contentItem());
    item->setSize(size);
    window.show();
    (void)window.grabWindow();
    model.setEntry(timeline.entries.front(), "Europe/Berlin");
    const QImage picture = window.grabWindow();
    item->setParentItem(nullptr);
    // Inside the aura's disc, between the name and the figure.
    EXPECT_TRUE(near(picture.pixel(100, 177), auraBlue, 12)) << QColor(picture.pixel(100, 177)).name().toStdString();
}

TEST(ConfiguredPictures, TheArchiveTextsAreInThePastelTint) {
    const Container none(Backdrop::none);
    const QImage picture = draw(WidgetKind::archive, WidgetFamily::large, WidgetAppearance::dark, total, none.path());
    // 0x498ED7 moved 62 % to white; the big figure alone covers hundreds of such pixels.
    EXPECT_GT(pixelsNear(picture, QColor(0xBE, 0xD4, 0xEE), 6), 500);
}

TEST(ConfiguredPictures, TheBandStylesAndTheSpotlightMatchTheirReferences) {
    const Container aura(Backdrop::aura);
    const QJsonObject chosen{{"style", "selectedHeadphone"},
                             {"headphone", QJsonObject{{"id", "usb:studio-phones"}, {"name", "Studio Phones"}}},
                             {"range", "week"}};
    const QJsonObject gone{{"style", "selectedHeadphone"}, {"headphone", QJsonObject{{"id", "usb:gone"}, {"name", "Old"}}}};
    struct Case {
        const char* name;
        WidgetKind kind;
        QJsonObject configuration;
    };
    const std::vector<Case> cases = {
        {"band-top", WidgetKind::todayBand, {{"style", "topHeadphone"}}},
        {"band-total", WidgetKind::todayBand, {{"style", "todayTotal"}}},
        {"band-chosen-week", WidgetKind::todayBand, chosen},
        {"band-chosen-gone", WidgetKind::todayBand, gone},
        {"spotlight-today", WidgetKind::spotlight, {{"metric", "today"}}},
        {"spotlight-total", WidgetKind::spotlight, {{"metric", "total"}}},
    };
    for (const auto& c : cases) {
        expectMatchesReference(QString::fromLatin1(c.name),
                               draw(c.kind, WidgetFamily::small, WidgetAppearance::dark, c.configuration, aura.path()));
    }
}

TEST(ConfiguredPictures, TheBandRepeatsItsOnePictureAcrossTheSlots) {
    const Container aura(Backdrop::aura);
    const QImage band = draw(WidgetKind::todayBand, WidgetFamily::small, WidgetAppearance::dark, {{"style", "topHeadphone"}}, aura.path());
    // Slot i's centre lies at x = 27 i + 14 on the band's middle line (y = 66 + 32.5): the first six
    // show the headphone's blue disc, the seventh is cut at the right edge.
    for (int slot = 0; slot < 6; ++slot) {
        const int x = 27 * slot + 14;
        SCOPED_TRACE(slot);
        EXPECT_TRUE(near(band.pixel(x, 98), QColor(0x49, 0x8E, 0xD7), 30)) << QColor(band.pixel(x, 98)).name().toStdString();
    }
}

}  // namespace
}  // namespace hushtally
