#include "WidgetPictureSupport.h"

#include "widgets/ArchiveWidgetModel.h"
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

#include <algorithm>
#include <cmath>
#include <map>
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

// A widget's frame in a window of its family's size, drawn once as the host shows it; `grab` draws it
// again, after its model changed.
class ShownWidget {
public:
    ShownWidget(WidgetViewModel& model, WidgetFamily family) {
        WidgetsModule::registerModule(engine_);
        QQmlComponent component(&engine_, QUrl(QString::fromLatin1(WidgetsModule::frameUrl)));
        object_.reset(component.createWithInitialProperties({{QStringLiteral("view"), QVariant::fromValue(&model)}}));
        item_ = qobject_cast<QQuickItem*>(object_.get());
        error_ = component.errorString();
        if (!item_) return;
        const QSize size = WidgetKinds::familySize(family).toSize();
        window_.resize(size);
        item_->setParentItem(window_.contentItem());
        item_->setSize(size);
        window_.show();
        (void)window_.grabWindow();
    }
    ShownWidget(const ShownWidget&) = delete;
    ShownWidget& operator=(const ShownWidget&) = delete;
    ~ShownWidget() {
        if (item_) item_->setParentItem(nullptr);
    }

    bool isShown() const { return item_ != nullptr; }
    const QString& error() const { return error_; }
    QImage grab() { return window_.grabWindow().convertToFormat(QImage::Format_ARGB32); }

private:
    QQmlEngine engine_;
    std::unique_ptr<QObject> object_;
    QQuickItem* item_ = nullptr;
    QString error_;
    QQuickWindow window_;
};

const QJsonObject total{{"range", "total"}};
const QJsonObject today{{"range", "today"}};

TEST(ConfiguredPictures, TheArchiveInEveryFamilyMatchesItsReferences) {
    const Container aura(Backdrop::aura);
    const Container none(Backdrop::none);
    for (const auto family : {WidgetFamily::small, WidgetFamily::medium, WidgetFamily::large, WidgetFamily::extraLarge}) {
        const QString familyName = QString::fromLatin1(WidgetKinds::familyName(family));
        expectMatchesReference(QStringLiteral("archive-%1-total-aura").arg(familyName),
                               draw(WidgetKind::archive, family, WidgetAppearance::dark, total, aura.path()));
        expectMatchesReference(QStringLiteral("archive-%1-total-aura-light").arg(familyName),
                               draw(WidgetKind::archive, family, WidgetAppearance::light, total, aura.path()));
        expectMatchesReference(QStringLiteral("archive-%1-today-none").arg(familyName),
                               draw(WidgetKind::archive, family, WidgetAppearance::dark, today, none.path()));
    }
    // Other sizes: the extra-large layouts wide and tall, a small widget scaled down.
    expectMatchesReference(QStringLiteral("archive-extraLarge-715x315"),
                           draw(WidgetKind::archive, WidgetFamily::extraLarge, WidgetAppearance::dark, total, aura.path(), {715, 315}));
    expectMatchesReference(QStringLiteral("archive-extraLarge-400x640"),
                           draw(WidgetKind::archive, WidgetFamily::extraLarge, WidgetAppearance::dark, total, aura.path(), {400, 640}));
}

TEST(ConfiguredPictures, TheArchiveBackgroundIsTheAuraElseTheArchivesElseTheGradientInEachAppearance) {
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
        {"broken picture", Backdrop::brokenPicture, {}, true},
        {"none", Backdrop::none, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Container container(c.backdrop);
        for (const auto family : {WidgetFamily::small, WidgetFamily::medium, WidgetFamily::large, WidgetFamily::extraLarge}) {
            SCOPED_TRACE(std::string(WidgetKinds::familyName(family)));
            for (const auto appearance : {WidgetAppearance::dark, WidgetAppearance::light}) {
                SCOPED_TRACE(appearance == WidgetAppearance::dark ? "dark" : "light");
                const QColor gradientTop = ArchiveCard::backdrop(0x498ED7, appearance).top;
                for (const auto& range : {total, today}) {
                    const QImage picture = draw(WidgetKind::archive, family, appearance, range, container.path());
                    const QRgb corner = picture.pixel(2, 2);
                    const bool wide = family == WidgetFamily::large || family == WidgetFamily::extraLarge;
                    if (c.gradient && wide) {
                        // The top-leading corner is the gradient's start, beyond the glow's 320 points.
                        EXPECT_TRUE(near(corner, gradientTop, 6)) << QColor(corner).name().toStdString();
                    } else if (c.gradient) {
                        // Narrower widgets lie inside the glow: still the appearance's side, no picture.
                        const int grey = qGray(corner);
                        EXPECT_TRUE(appearance == WidgetAppearance::dark ? grey < 70 : grey > 180) << QColor(corner).name().toStdString();
                    } else if (family == WidgetFamily::large) {
                        // Inside the disc, between the name and the figure, left of the tilted picture: the
                        // picture is the same in either appearance.
                        EXPECT_TRUE(near(picture.pixel(100, 177), c.centre, 12)) << QColor(picture.pixel(100, 177)).name().toStdString();
                    }
                }
            }
        }
    }
}

// The relative luminance of a colour, and the contrast of two, as the accessibility guidelines have them.
double luminance(QColor color) {
    const auto linear = [](double channel) { return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

double contrast(QColor a, QColor b) {
    const auto [dark, light] = std::minmax(luminance(a), luminance(b));
    return (light + 0.05) / (dark + 0.05);
}

// The colour most pixels of the box have: what the text there is drawn on.
QColor mostCommon(const QImage& picture, const QRect& box) {
    std::map<QRgb, int> counts;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) ++counts[picture.pixel(x, y)];
    }
    return QColor(std::ranges::max_element(counts, {}, &std::pair<const QRgb, int>::second)->first);
}

// How many pixels of the box stand out from its most common colour by at least `ratio`.
int pixelsStandingOut(const QImage& picture, const QRect& box, double ratio) {
    const QColor ground = mostCommon(picture, box);
    int count = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) count += contrast(QColor(picture.pixel(x, y)), ground) >= ratio ? 1 : 0;
    }
    return count;
}

// With a picture whose edges are transparent (the fixture's aura is a disc), the archive shows the
// appearance's backdrop around it as the Today widget beside it does, not the desktop's white; its
// texts there read at 4.5:1 at least; and the hourly panel is seen on the backdrop as on the disc, so
// that its straight edges do not look like a cut through the disc.
TEST(ConfiguredPictures, TheArchiveAroundATransparentPictureFollowsTheAppearance) {
    const Container aura(Backdrop::aura);
    struct Case {
        WidgetFamily family;
        QRect text;  // text on the backdrop, clear of the disc
        const char* what;
    };
    const std::vector<Case> cases = {
        {WidgetFamily::small, QRect(12, 9, 28, 13), "name"},
        {WidgetFamily::medium, QRect(12, 9, 28, 13), "name"},
        {WidgetFamily::large, QRect(22, 14, 60, 30), "name"},
        {WidgetFamily::large, QRect(22, 324, 294, 14), "stats line"},
        {WidgetFamily::extraLarge, {}, ""},
    };
    for (const auto appearance : {WidgetAppearance::dark, WidgetAppearance::light}) {
        const bool dark = appearance == WidgetAppearance::dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        const QImage today = draw(WidgetKind::today, WidgetFamily::medium, appearance, {}, aura.path());
        const double todayCorner = luminance(QColor(today.pixel(2, today.height() - 3)));
        EXPECT_EQ(todayCorner < 0.2, dark) << "the Today widget's backdrop";
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(WidgetKinds::familyName(c.family)) + " " + c.what);
            const QImage archive = draw(WidgetKind::archive, c.family, appearance, total, aura.path());
            // The bottom-leading corner lies outside the disc in every family.
            const QColor corner(archive.pixel(2, archive.height() - 3));
            EXPECT_EQ(luminance(corner) < 0.2, dark) << corner.name().toStdString();
            EXPECT_LT(std::abs(luminance(corner) - todayCorner), 0.15) << corner.name().toStdString();
            if (!c.text.isNull()) {
                EXPECT_GT(pixelsStandingOut(archive, c.text, 4.5), 20);
            }
        }
    }
    for (const auto appearance : {WidgetAppearance::dark, WidgetAppearance::light}) {
        SCOPED_TRACE(appearance == WidgetAppearance::dark ? "dark" : "light");
        const QImage medium = draw(WidgetKind::archive, WidgetFamily::medium, appearance, total, aura.path());
        // The panel spans x 178 to 328; the disc ends left of 305 at this height.
        const int inside = qGray(medium.pixel(320, 100));
        const int outside = qGray(medium.pixel(334, 100));
        const int lighter = appearance == WidgetAppearance::dark ? inside - outside : outside - inside;
        EXPECT_GE(lighter, 4) << inside << " " << outside;
    }
}

// How far the box's most distant pixel stands out from its most common colour: the contrast of the
// text in it with what it is drawn on, as far as its strokes reach their full colour.
double strongestContrast(const QImage& picture, const QRect& box) {
    const QColor ground = mostCommon(picture, box);
    double strongest = 1;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) strongest = std::max(strongest, contrast(QColor(picture.pixel(x, y)), ground));
    }
    return strongest;
}

// The hourly panel lies over the headphone's picture (the fixture's is a mid blue, #498ED7): its title
// and hour figures stand out from it as the appearance's primary text does, not in a secondary grey
// (under 2:1 there in either appearance). The dark text reaches 4.5:1 on that blue (the 7-point
// figures' thin strokes 4:1); no light text reaches more than 3.1:1 there, so dark asks for less.
TEST(ConfiguredPictures, TheArchiveHoursPanelTextsStandOutFromThePicture) {
    const Container aura(Backdrop::aura);
    struct Case {
        WidgetFamily family;
        QRect title;  // "24 小时分布", over the disc
        QRect hours;  // the figures 0, 6 and 12, over the disc
    };
    const std::vector<Case> cases = {
        {WidgetFamily::medium, QRect(186, 22, 60, 14), QRect(186, 126, 70, 14)},
        {WidgetFamily::extraLarge, QRect(347, 47, 56, 14), QRect(347, 296, 160, 16)},
    };
    for (const auto appearance : {WidgetAppearance::dark, WidgetAppearance::light}) {
        const bool dark = appearance == WidgetAppearance::dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        const double least = dark ? 2.2 : 3.5;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(WidgetKinds::familyName(c.family)));
            const QImage archive = draw(WidgetKind::archive, c.family, appearance, total, aura.path());
            EXPECT_GE(strongestContrast(archive, c.title), least) << "the title";
            EXPECT_GE(strongestContrast(archive, c.hours), least) << "the hours";
        }
    }
}

// The tallest run of rows of the box that hold a pixel standing out from its most common colour by
// `ratio`: the height of its tallest line of text.
int tallestLine(const QImage& picture, const QRect& box, double ratio) {
    const QColor ground = mostCommon(picture, box);
    int tallest = 0;
    int run = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        bool ink = false;
        for (int x = box.left(); x <= box.right() && !ink; ++x) ink = contrast(QColor(picture.pixel(x, y)), ground) >= ratio;
        run = ink ? run + 1 : 0;
        tallest = std::max(tallest, run);
    }
    return tallest;
}

// The compact card's footer ("佩戴了 0 天 · 0 次") is drawn as large as the regular card's, its
// characters some 8 pixels high rather than 6 where they ran together.
TEST(ConfiguredPictures, TheCompactArchiveFooterIsLargeEnoughToRead) {
    const Container none(Backdrop::none);
    for (const auto family : {WidgetFamily::small, WidgetFamily::medium}) {
        SCOPED_TRACE(std::string(WidgetKinds::familyName(family)));
        for (const auto appearance : {WidgetAppearance::dark, WidgetAppearance::light}) {
            SCOPED_TRACE(appearance == WidgetAppearance::dark ? "dark" : "light");
            const QImage archive = draw(WidgetKind::archive, family, appearance, total, none.path());
            // Below the big figure and its units, across the card.
            EXPECT_GE(tallestLine(archive, QRect(12, 139, 146, 30), 2), 8);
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
    ShownWidget shown(model, WidgetFamily::large);
    ASSERT_TRUE(shown.isShown()) << shown.error().toStdString();
    model.setEntry(timeline.entries.front(), "Europe/Berlin");
    const QImage picture = shown.grab();
    // Inside the aura's disc, between the name and the figure.
    EXPECT_TRUE(near(picture.pixel(100, 177), auraBlue, 12)) << QColor(picture.pixel(100, 177)).name().toStdString();
}

// The host turns a shown widget to the other appearance without a new timeline: the shown archive
// then looks as one drawn in that appearance from the start, its hourly bars included.
TEST(ConfiguredPictures, AShownArchiveTurnsToTheOtherAppearanceWhole) {
    const Container container(Backdrop::aura);
    const auto calendar = berlin();
    const auto timeline = ConfiguredContent::source(WidgetKind::archive, total, container.path(), calendar).timeline(fixtureNow(), calendar);
    for (const auto& [from, to] : {std::pair{WidgetAppearance::dark, WidgetAppearance::light},
                                  std::pair{WidgetAppearance::light, WidgetAppearance::dark}}) {
        SCOPED_TRACE(to == WidgetAppearance::dark ? "to dark" : "to light");
        WidgetViewModel model(WidgetKind::archive, WidgetFamily::medium);
        model.setLanguage(sourceLanguage());
        model.setConfiguration(total);
        model.setAppearance(from);
        model.setEntry(timeline.entries.front(), "Europe/Berlin");
        ShownWidget shown(model, WidgetFamily::medium);
        ASSERT_TRUE(shown.isShown()) << shown.error().toStdString();
        model.setAppearance(to);
        const QImage turned = shown.grab();
        const QImage fresh = draw(WidgetKind::archive, WidgetFamily::medium, to, total, container.path());
        EXPECT_LT(compare(turned, fresh).differingShare, 0.001);
    }
}

TEST(ConfiguredPictures, TheArchiveTextsAreInTheAppearancesTintOfTheHeadphonesColour) {
    const Container none(Backdrop::none);
    struct Case {
        WidgetAppearance appearance;
        QColor tint;
    };
    const std::vector<Case> cases = {
        {WidgetAppearance::dark, QColor(0xBE, 0xD4, 0xEE)},   // 0x498ED7 moved 62 % to white
        {WidgetAppearance::light, QColor(0x21, 0x41, 0x5F)},  // and 70 % to the light text colour
    };
    for (const auto& c : cases) {
        const QImage picture = draw(WidgetKind::archive, WidgetFamily::large, c.appearance, total, none.path());
        // The big figure alone covers hundreds of such pixels.
        EXPECT_GT(pixelsNear(picture, c.tint, 6), 500) << c.tint.name().toStdString();
    }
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
