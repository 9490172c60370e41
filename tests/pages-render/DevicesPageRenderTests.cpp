// The Devices page drawn with OpenGL: the demo at two widths, the page without headphones, and a
// gallery of the detail's states, each kept as a picture; the hero's tint and the selected period's
// fill are checked in the pixels.
#include "kit-render/RenderSupport.h"

#include "kit/MacTheme.h"
#include "pages/DevicesView.h"
#include "pages/PagesModule.h"
#include "pages/support/TodayFixtures.h"
#include "platform/support/LanguageFixture.h"
#include "pages/support/DevicesFixtures.h"

#include <QQmlEngine>
#include <QThreadPool>

namespace hushtally {
namespace {

using testing::ImmediateTimer;
using testing::settle;

using testing::keep;
using testing::object;
using testing::Scene;
using testing::WarningsFail;

// Builds the QML source for one window. Chained `arg` calls fill the lowest marker left, so width
// lands in `%1` and height in `%2`. The text names `devicesView`, so each Scene built from it has
// to supply a context object under exactly that name.
QByteArray pageScene(int width, int height) {
    return QStringLiteral(R"(
import QtQuick
import Hushtally.Kit
import Hushtally.Pages
Window {
    width: %1; height: %2; color: backgroundColor
    DevicesPage { anchors.fill: parent; devices: devicesView }
}
)").arg(width).arg(height).toUtf8();
}

void registerPages(QQmlEngine& engine) { Pages::registerModule(engine); }

// A store that refuses every name, for the sheet's alert.
class RefusingNames final : public PlaybackNameStore {
public:
    // Reports no stored name for any key, so the view starts from a store that holds nothing.
    std::optional<std::string> name(const std::string&) const override { return std::nullopt; }
    // Fails on each call whatever the arguments, which is what keeps the rename sheet open in the
    // gallery's last block.
    std::expected<void, std::string> setName(const std::optional<std::string>&, const std::string&) override {
        return std::unexpected(std::string("the journal cannot be read"));
    }
};

// Puts the selection in place before the preview arrives, then settles, so callers get a page that
// already shows the wanted headphone. The Scene is given only a raw pointer to the result: keep
// the returned owner in a local declared before the Scene, so that it is destroyed after it.
std::unique_ptr<DevicesView> pageFor(const ListeningPreview& preview, std::optional<std::string> selection = {}) {
    auto devices = std::make_unique<DevicesView>(DevicesView::Services{.timer = std::make_unique<ImmediateTimer>()});
    devices->setSelection(std::move(selection));
    devices->setPreview(preview);
    settle();
    return devices;
}

// Walks the visual tree depth first and returns the first visible match. A hidden item of the same
// name does not end the search; its children and siblings are still tried. `isVisible` also takes
// hidden ancestors into account, so an item inside a hidden parent does not count.
QQuickItem* findVisible(QQuickItem* root, const QString& name) {
    if (root->objectName() == name && root->isVisible()) return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findVisible(child, name)) return found;
    }
    return nullptr;
}

// Gives the item's rectangle in scene coordinates, rounded to whole pixels. An absent or hidden
// item yields a null QRect, so `isEmpty()` doubles as the test for "not shown". The tests use
// these coordinates directly as pixel positions in the grabbed image.
QRect frame(const Scene& scene, const char* name) {
    const QQuickItem* found = findVisible(scene.window()->contentItem(), QString::fromLatin1(name));
    return found ? found->mapRectToScene(QRectF(0, 0, found->width(), found->height())).toRect() : QRect();
}

// The colour's hue family: which channel leads, by how much over the weakest.
double warmth(QRgb pixel) { return qRed(pixel) - qBlue(pixel); }

TEST(DevicesPageRender, DemoWide) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    const WarningsFail warnings;
    auto devices = pageFor(ListeningPreview::demo());
    ASSERT_TRUE(devices->historyReady());
    // The scene is declared after `devices`, so it is torn down first and its bindings never
    // outlive the view they read.
    const Scene scene(pageScene(1200, 800), {{QStringLiteral("devicesView"), object(devices.get())}}, registerPages);
    settle();
    const QImage image = scene.grab();
    ASSERT_FALSE(image.isNull());
    keep(image, QStringLiteral("devices-demo-wide"));

    const QRect slot = frame(scene, "devices-carousel");
    const QRect hero = frame(scene, "device-hero");
    ASSERT_FALSE(slot.isEmpty());
    ASSERT_FALSE(hero.isEmpty());
    EXPECT_EQ(slot.width(), 270);
    // `QRect::right()` is left plus width minus one, the last column inside the carousel, so a
    // strict comparison still allows the two to touch.
    EXPECT_LT(slot.right(), hero.left()) << "the carousel beside the detail";

    // The shown headphone's card stands in the middle of the carousel, tinted in its colour.
    const PreviewHeadphone* shown = devices->selectedHeadphone();
    ASSERT_NE(shown, nullptr);
    // Cards carry the headphone's id in their object name, which ties the card found here to the
    // model's selection and not to a position in the list.
    const QRect middle = frame(scene, ("device-" + shown->id).c_str());
    ASSERT_FALSE(middle.isEmpty());
    // Only the card's centre has to lie in the carousel; its edges may reach beyond it.
    EXPECT_TRUE(slot.contains(middle.center()));
    const QColor tint = MacTheme::color(shown->accentColor());
    // Samples near the card's left edge, a little above half height. A card of 240 by 300 is read
    // 20 pixels in and 126 down. Multiplying by 42 before dividing matters, since `42 / 100` alone
    // is zero in integers.
    const QRgb cardPixel = image.pixel(middle.left() + middle.width() / 12, middle.top() + middle.height() * 42 / 100);
    const QRgb backgroundPixel = image.pixel(slot.left() + 2, slot.bottom() - 2);
    // A relative check, so the tint may be blended with what lies below. If the background is 200
    // away from the tint, the card has to be closer than 170.
    EXPECT_LT(testing::distance(cardPixel, tint.rgb()), testing::distance(backgroundPixel, tint.rgb()) - 30)
        << std::hex << cardPixel << " against " << backgroundPixel;

    // The selected segment is filled with the pale accent; the others are not.
    const QRect selected = frame(scene, "device-period-0");
    const QRect other = frame(scene, "device-period-1");
    const QRgb filled = image.pixel(selected.left() + 3, selected.top() + 3);
    // Read at the same offset as in the selected segment, so the fill is what differs between the
    // two samples.
    const QRgb plain = image.pixel(other.left() + 3, other.top() + 3);
    // `qGray` weighs the channels into one brightness. With the plain segment at 40, the filled
    // one needs at least 51.
    EXPECT_GT(qGray(filled), qGray(plain) + 10) << std::hex << filled << " " << plain;

    // The hero card is tinted with the headphone's accent: its fill leans the accent's way.
    const QColor accent = devices->accent();
    // One sample lies 8 pixels inside the hero's left edge, the next 4 pixels outside its top left
    // corner, so the second shows the page behind the card.
    const QRgb heroFill = image.pixel(hero.left() + 8, hero.center().y());
    const QRgb page = image.pixel(hero.left() - 4, hero.top() - 4);
    const double accentLean = accent.red() - accent.blue();
    // The product is positive only when the fill moved in the accent's direction. For an accent of
    // red 80 and blue 220 the lean is -140; a fill warmth of -20 over a page warmth of -6 gives
    // -14, and the product is +1960. An accent with equal red and blue would give zero and fail,
    // so the demo's accent needs a lean.
    EXPECT_GT((warmth(heroFill) - warmth(page)) * accentLean, 0)
        << std::hex << heroFill << " over " << page << ", accent " << accent.name().toStdString();
}

TEST(DevicesPageRender, DemoCompact) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    const WarningsFail warnings;
    auto devices = pageFor(ListeningPreview::demo());
    const Scene scene(pageScene(600, 800), {{QStringLiteral("devicesView"), object(devices.get())}}, registerPages);
    settle();
    const QImage image = scene.grab();
    keep(image, QStringLiteral("devices-demo-compact"));
    const QRect slot = frame(scene, "devices-carousel");
    const QRect hero = frame(scene, "device-hero");
    // `bottom()` is the last row inside the carousel, so even equality with the hero's top would
    // mean an overlap of one row at most.
    EXPECT_LE(slot.bottom(), hero.top()) << "the carousel above the detail";
    // The stacked layout has its own carousel width, against 270 when it stands beside the detail.
    EXPECT_EQ(slot.width(), 306);
}

// A step in the carousel goes through the window's selection, which the page then shows.
TEST(DevicesPageRender, CarouselSelectionShowsTheHeadphone) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    const WarningsFail warnings;
    const ListeningPreview preview = ListeningPreview::demo();
    // The test steps from the first headphone to the second, so fewer than two would leave nothing
    // to step to.
    ASSERT_GE(preview.headphones().size(), 2u);
    std::vector<std::string> written;
    // The callback needs the view that is still being constructed, so it goes through this
    // pointer. It is null until the assignment after the constructor; no selection may be reported
    // before then.
    DevicesView* page = nullptr;
    DevicesView devices(DevicesView::Services{.select =
                                                  [&](const std::string& id) {
                                                      written.push_back(id);
                                                      // Plays the window's part by feeding the choice back
                                                      // into the view. Without this line the id would be
                                                      // recorded but never handed back as the selection.
                                                      page->setSelection(id);
                                                  },
                                              .timer = std::make_unique<ImmediateTimer>()});
    page = &devices;
    devices.setPreview(preview);
    settle();
    const Scene scene(pageScene(1200, 800), {{QStringLiteral("devicesView"), object(&devices)}}, registerPages);
    settle();
    const std::string first = preview.headphones()[0].id;
    const std::string second = preview.headphones()[1].id;
    // No selection was set, so the page falls back to the first headphone.
    ASSERT_EQ(devices.shownID().toStdString(), first);

    ASSERT_TRUE(devices.carousel()->step(+1, false));
    settle();
    // Comparing the whole vector also catches a repeated report: the step has to write the second
    // id exactly once.
    EXPECT_EQ(written, std::vector<std::string>{second});
    EXPECT_EQ(devices.shownID().toStdString(), second);
    EXPECT_EQ(devices.carousel()->selectedIndex(), 1);
    // The carousel's own index and device have to agree with the page after the round trip through
    // the callback.
    EXPECT_EQ(devices.carousel()->selectedDevice(), second);
}

TEST(DevicesPageRender, NoHeadphones) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    const WarningsFail warnings;
    auto preview = ListeningPreview::demo();
    preview.setHeadphones({});
    auto devices = pageFor(preview);
    const Scene scene(pageScene(1200, 800), {{QStringLiteral("devicesView"), object(devices.get())}}, registerPages);
    settle();
    const QImage image = scene.grab();
    keep(image, QStringLiteral("devices-no-headphones"));
    EXPECT_FALSE(frame(scene, "devices-empty").isEmpty());
    // Empty here means the hero is absent or hidden, since `frame` finds visible items only.
    EXPECT_TRUE(frame(scene, "device-hero").isEmpty());
    EXPECT_FALSE(frame(scene, "device-period").isEmpty()) << "the header and its control stay";
}

// Pictures for a person to look at: the hero's other states, the sessions' second page, the sheet.
TEST(DevicesPageRender, Gallery) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    const WarningsFail warnings;
    const testing::FixtureDay day("UTC", 2025, 6, 10);
    using testing::listened;
    std::vector<ListeningRecord> records;
    // Fourteen sessions of seven minutes, one every ten, the last from minute 130 to minute 137.
    // That is enough to fill a second page of sessions. Odd ones come from the iPhone type and
    // even ones from the iPad type, seven each.
    for (int i = 0; i < 14; ++i) {
        auto record = listened("s" + std::to_string(i), "pro", day.at(0, i * 10), day.at(0, i * 10 + 7), 60 + i);
        record.sourceProductType = std::string(i % 2 ? "iPhone15,2" : "iPad13,1");
        records.push_back(record);
    }
    auto preview = testing::fixturePreview(day, day.at(12, 0), testing::FixtureSources{.mac = records});
    auto headphones = preview.headphones();
    // No record above uses this id, so the headphone has no listening of its own; it only gets a
    // cloud key.
    headphones.push_back(PreviewHeadphone{"cloud-only", "AirPods Max"});
    headphones.back().cloudKey = "c1";
    preview.setHeadphones(headphones);

    {  // No report yet: the page is disabled, nothing computed.
        DevicesView devices(DevicesView::Services{.timer = std::make_unique<ImmediateTimer>()});
        // Disabled before the preview is set; the other order would let the view start work on the
        // preview first.
        devices.setEnabled(false);
        devices.setPreview(preview);
        // Plain text replacement on the scene's source. It has to match the spelling in
        // `pageScene`; if that changes, the replacement finds nothing and the page is drawn
        // enabled.
        const Scene scene(QByteArray(pageScene(900, 500)).replace("DevicesPage {", "DevicesPage { enabled: false;"),
                          {{QStringLiteral("devicesView"), object(&devices)}}, registerPages);
        keep(scene.grab(), QStringLiteral("devices-hero-waiting"));
    }
    {
        auto devices = pageFor(preview, std::string("cloud-only"));
        const Scene scene(pageScene(900, 500), {{QStringLiteral("devicesView"), object(devices.get())}}, registerPages);
        keep(scene.grab(), QStringLiteral("devices-hero-unsynced"));
    }
    {
        auto devices = pageFor(preview);
        // `pageFor` has already settled, so the sessions exist before the page is turned.
        devices->nextSessionPage();
        const Scene scene(pageScene(1100, 1900), {{QStringLiteral("devicesView"), object(devices.get())}},
                          registerPages);
        settle();
        keep(scene.grab(), QStringLiteral("devices-history-sessions-2-of-2"));
        devices->editPlaybackDevice(QStringLiteral("iPhone15,2"));
        settle();
        keep(scene.grab(), QStringLiteral("devices-rename-sheet"));
    }
    {  // The store refuses: the sheet stays and the alert shows over it.
        // The view gets a bare pointer to this store, so the store is declared first and outlives
        // it.
        RefusingNames refusing;
        // Built by hand because `pageFor` offers no way to pass a name store. The preview is then
        // set and settled as it does.
        DevicesView devices(
            DevicesView::Services{.names = &refusing, .timer = std::make_unique<ImmediateTimer>()});
        devices.setPreview(preview);
        settle();
        const Scene scene(pageScene(1100, 900), {{QStringLiteral("devicesView"), object(&devices)}}, registerPages);
        devices.editPlaybackDevice(QStringLiteral("iPhone15,2"));
        settle();
        QQuickItem* save = findVisible(scene.window()->contentItem(), QStringLiteral("playbackDeviceSave"));
        ASSERT_TRUE(save);
        // Raises the button's signal directly, with no pointer event, so the outcome does not
        // depend on where the button lies.
        QMetaObject::invokeMethod(save, "clicked");
        settle();
        // The failed save must not close the sheet, so what the user typed is not lost.
        EXPECT_TRUE(devices.isEditingName());
        const QObject* alert = scene.window()->findChild<QObject*>(QStringLiteral("playbackDeviceNameAlert"));
        ASSERT_TRUE(alert);
        EXPECT_TRUE(alert->property("opened").toBool());
        keep(scene.grab(), QStringLiteral("devices-rename-alert"));
    }
}

}  // namespace
}  // namespace hushtally
