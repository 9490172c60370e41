// The demo window on its Devices page with the headphone editor's sheet open, and on its settings page
// with services that refuse, driven by wheel and key events sent to the window, at the usual and the
// smallest size: what is in front takes the input, the carousel and the page behind keep theirs.
#include "pages/DevicesView.h"
#include "pages/HeadphoneArtworkCatalogPicker.h"
#include "pages/HeadphoneEditor.h"
#include "platform/EventHub.h"
#include "platform/L10n.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/support/LanguageFixture.h"
#include "shell/AppIconStyle.h"
#include "shell/AppState.h"
#include "shell/DevicesPageFactory.h"
#include "shell/EditorSheetFactory.h"
#include "shell/MacWindowModel.h"
#include "shell/MainWindow.h"
#include "shell/PreviewFlow.h"
#include "shell/settings/MacAppIconSettings.h"
#include "shell/settings/MacPhoneHistorySettings.h"
#include "shell/settings/MacRemovedDevicesSheet.h"
#include "shell/settings/MacSettingsPage.h"
#include "shell/settings/support/SettingsFakes.h"
#include "shell/support/ElidedTexts.h"
#include "support/QuickItems.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace hushtally {
namespace {

using testing::findItem;

using testing::NoIcon;

struct WindowSize {
    int width;
    int height;
};
const WindowSize sizes[] = {{1120, 800}, {740, 570}};

QObject* findPopup(const QQuickItem* item, const QString& name) {
    if (!item) return nullptr;
    if (QObject* found = item->findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return found;
    for (const QQuickItem* child : item->childItems()) {
        if (QObject* found = findPopup(child, name)) return found;
    }
    return nullptr;
}

// What a popup draws behind its content; its parent is the popup's own item.
QQuickItem* frameOf(const QObject& popup) { return popup.property("background").value<QQuickItem*>(); }

// The demo window as the application makes it, shown on its Devices page at `size`.
class DevicesWindow {
public:
    // In the language the system names, Simplified Chinese unless told.
    explicit DevicesWindow(WindowSize size, const char* language = "zh-Hans-CN") : language_(language, "CN") {
        window_.open(true);
        QQuickWindow* shown = window_.window();
        if (!shown) return;
        shown->resize(size.width, size.height);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(shown));
        model().selectSidebar("devices");
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                QQuickItem* page = item("page-devices");
                return findItem(page, QStringLiteral("device-carousel-scroll"), true) && !testing::isStillLoading(page)
                       && testing::allStagesOpen(page);
            },
            10000));
    }

    // Shows the window's page of that section, whole.
    void show(const char* section) {
        model().selectSidebar(QString::fromLatin1(section));
        const QString name = QStringLiteral("page-%1").arg(QString::fromLatin1(section));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                QQuickItem* page = item(name.toLatin1().constData());
                return page && page->isVisible() && !testing::isStillLoading(page) && testing::allStagesOpen(page);
            },
            10000));
    }

    QQuickWindow& window() const { return *window_.window(); }
    MacWindowModel& model() const { return *window_.model(); }
    QQuickItem* item(const char* name) const { return findItem(window().contentItem(), QString::fromLatin1(name)); }
    DevicesView& devices() const { return *devicesPage_; }
    MacSettingsPage& settings() const { return *settingsPage_; }
    AppState& app() { return app_; }
    // The items of the sheet and of the popups over it hang below the window's overlay.
    QQuickItem* sheetItem(const char* name) const {
        return findItem(window().contentItem(), QString::fromLatin1(name), true);
    }
    // A popup by its name: one on a page hangs from an item of the page, which the window does not hold.
    QObject* popup(const char* name) const {
        const QString wanted = QString::fromLatin1(name);
        if (QObject* found = window().findChild<QObject*>(wanted)) return found;
        return findPopup(window().contentItem(), wanted);
    }
    HeadphoneEditor* editor() const { return editorHost_ ? editorHost_->editor() : nullptr; }

    // Opens the editor on the headphone in front, the carousel's second one: stepping it back or
    // forth both show.
    void edit() {
        devices().carousel()->select(1, false);
        QCoreApplication::processEvents();
        model().editHeadphone();
        QObject* sheet = popup("editorSheet");
        EXPECT_TRUE(sheet && QTest::qWaitFor([&] { return sheet->property("opened").toBool(); }, 5000));
    }

    // Opens the date picker of the history's start by its button, as the user does.
    QObject* openDatePicker() {
        editor()->setLimitsHistory(true);
        // The start's row appears, is laid out and scrolled to: its place stands still in the form.
        QQuickItem* form = sheetItem("editorScroll");
        QQuickItem* startButton = nullptr;
        QRectF last;
        const bool shown = QTest::qWaitFor(
            [&] {
                QTest::qWait(50);
                startButton = sheetItem("historyStartButton");
                if (!startButton) return false;
                const QRectF place = startButton->mapRectToScene(startButton->boundingRect());
                return std::exchange(last, place) == place && form->mapRectToScene(form->boundingRect()).contains(place);
            },
            5000);
        QObject* picker = popup("historyDatePicker");
        if (!shown || !picker) return nullptr;
        click(*startButton);
        return QTest::qWaitFor([&] { return picker->property("opened").toBool(); }, 2000) ? picker : nullptr;
    }

    // Five wheel notches down, a fifth of a second apart, as a hand turns the wheel.
    void wheel(QPointF at) {
        for (int k = 0; k < 5; ++k) {
            timestamp_ += 200;
            QWheelEvent event(at, window().mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            event.setTimestamp(timestamp_);
            QGuiApplication::sendEvent(&window(), &event);
        }
    }

    // The window as drawn now, kept under screenshots/ in the build folder for a person to look at.
    void keepPicture(const char* what, WindowSize size) const {
        const QImage image = window().grabWindow();
        EXPECT_FALSE(image.isNull());
        const QDir folder(QStringLiteral(HUSHTALLY_SCREENSHOTS));
        EXPECT_TRUE(folder.mkpath(QStringLiteral(".")));
        image.save(folder.filePath(QStringLiteral("sheet-%1-%2x%3.png").arg(QString::fromLatin1(what)).arg(size.width).arg(size.height)));
    }

    void click(const QQuickItem& target) {
        QTest::mouseClick(&window(), Qt::LeftButton, Qt::NoModifier,
                          target.mapToScene(target.boundingRect().center()).toPoint());
        QCoreApplication::processEvents();
    }
    // A click at the top of a popup's frame, where nothing in it reacts.
    void clickInside(const QObject& popup) {
        const QQuickItem* frame = frameOf(popup);
        if (!frame) return;
        QTest::mouseClick(&window(), Qt::LeftButton, Qt::NoModifier, frame->mapToScene(QPointF(frame->width() / 2, 4)).toPoint());
        QCoreApplication::processEvents();
    }
    // The pointer come to rest on a control, which follows it as it does where the platform has a
    // pointer (the offscreen one has none of its own).
    void hover(QQuickItem& control, int nudge = 0) {
        control.setProperty("hoverEnabled", true);
        QTest::mouseMove(&window(), control.mapToScene(control.boundingRect().center()).toPoint() + QPoint(nudge, 0));
        QCoreApplication::processEvents();
    }
    void key(Qt::Key key) {
        QTest::keyClick(&window(), key);
        QCoreApplication::processEvents();
    }

    // What lies behind the sheet: the headphone in front and how far the page's scroller (the detail
    // beside the carousel, or the whole page at the smallest size) is scrolled.
    struct Behind {
        int selectedIndex;
        QString shownID;
        double detailY;
        bool operator==(const Behind&) const = default;
        friend void PrintTo(const Behind& behind, std::ostream* out) {
            *out << "card " << behind.selectedIndex << " (" << behind.shownID.toStdString() << "), detail at "
                 << behind.detailY;
        }
    };
    Behind behind() const {
        QQuickItem* page = findItem(item("page-devices"), QStringLiteral("devices-page"));
        auto* scroller = page ? page->property("detailFlickable").value<QQuickItem*>() : nullptr;
        return {devices().carousel()->selectedIndex(), devices().shownID(),
                scroller ? scroller->property("contentY").toDouble() : -1};
    }

private:
    // A settings page with a removed headphone that cannot be restored, a Dock switch that is refused
    // and a phone's history on this computer.
    std::unique_ptr<MacSettingsPage> makeSettings() {
        dock_.refuses = true;
        phoneHistory_.receiveHistory("Phone", Date::fromUnixSeconds(1'780'000'000));
        MacSettingsPage::Cards cards;
        cards.removedDevices = new MacRemovedDevicesSheet(
            [] { return std::map<std::string, RemovedDeviceDetails>{{"removed-1", {"Studio Buds", std::nullopt}}}; },
            [](const std::string&) -> std::expected<void, std::string> { return std::unexpected(std::string("refused")); });
        cards.appIcon = new MacAppIconSettings(*defaults_, icon_);
        cards.pairing = new MacPhoneHistorySettings(phoneHistory_);
        return std::make_unique<MacSettingsPage>(
            MacSettingsPage::Services{*defaults_, app_, [](AppLanguage) {}, &dock_, [] {}, false, nullptr}, cards);
    }

    const testing::LanguageFixture language_;
    std::unique_ptr<UserDefaults> defaults_ = UserDefaults::inMemory();
    EventHub events_;
    AppState app_{AppLanguage::simplifiedChinese};
    DevicesView* devicesPage_ = nullptr;
    EditorSheetHost* editorHost_ = nullptr;
    MacSettingsPage* settingsPage_ = nullptr;
    testing::FakeDock dock_;
    testing::FakePhoneHistory phoneHistory_;
    NoIcon icon_;
    quint64 timestamp_ = 100000;
    MainWindow window_{[this] {
                           MainWindow::Parts parts;
                           parts.model = std::make_unique<MacWindowModel>(
                               MacWindowModel::Services{.app = app_, .defaults = *defaults_, .isDemo = true});
                           auto page = makeDevicesPage(DevicesPageSources{*parts.model, *defaults_, events_});
                           devicesPage_ = page.get();
                           parts.devicesPage = std::move(page);
                           auto host = std::make_unique<EditorSheetHost>(EditorSheetSources{*parts.model, *defaults_, events_});
                           editorHost_ = host.get();
                           parts.editorSheet = std::move(host);
                           auto settings = makeSettings();
                           settingsPage_ = settings.get();
                           parts.settingsPage = std::move(settings);
                           return parts;
                       },
                       false};
};

// Points across the middle of an item, from its left part to its right, in scene coordinates.
std::vector<QPointF> across(const QQuickItem& item) {
    std::vector<QPointF> points;
    for (const double fraction : {0.1, 0.5, 0.9}) {
        points.push_back(item.mapToScene(QPointF(item.width() * fraction, item.height() / 2)));
    }
    return points;
}

double contentY(const QQuickItem& flickable) { return flickable.property("contentY").toDouble(); }

// Ends the glide a wheel flick started, so that nothing moves that the next events do not move.
void stop(QQuickItem& flickable) { QMetaObject::invokeMethod(&flickable, "cancelFlick"); }

// The wheel over the sheet's form, the catalog picker's list and the date picker moves what the
// pointer is over, anywhere over it, and never the carousel or the page behind the sheet.
TEST(SheetInput, TheWheelMovesWhatIsInFrontOnly) {
    for (const WindowSize size : sizes) {
        SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
        DevicesWindow f(size);
        ASSERT_TRUE(f.devices().carousel()->count() >= 3) << "the demo has headphones to step through";
        f.edit();
        const DevicesWindow::Behind before = f.behind();
        ASSERT_GE(before.detailY, 0) << "the page has its scroller";
        HeadphoneEditor* editor = f.editor();
        ASSERT_TRUE(editor);
        // Wheel notches from the left of `over` to its right each move `flickable` and nothing behind.
        const auto scrollsAnywhere = [&](const QQuickItem& over, QQuickItem& flickable, const char* what) {
            ASSERT_GT(flickable.property("contentHeight").toDouble(), flickable.height()) << what << " has rows to scroll";
            for (const QPointF at : across(over)) {
                SCOPED_TRACE(::testing::Message() << what << " at " << at.x() << "," << at.y());
                stop(flickable);
                flickable.setProperty("contentY", 0);
                f.wheel(at);
                EXPECT_TRUE(QTest::qWaitFor([&] { return contentY(flickable) > 0; }, 5000)) << what << " scrolls";
                EXPECT_EQ(f.behind(), before);
            }
            stop(flickable);
        };

        QQuickItem* form = f.sheetItem("editorScroll");
        ASSERT_TRUE(form);
        auto* formFlickable = form->property("contentItem").value<QQuickItem*>();
        ASSERT_TRUE(formFlickable);
        scrollsAnywhere(*form, *formFlickable, "the form");

        editor->showArtworkCatalog();
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.sheetItem("catalogRows") != nullptr; }, 5000));
        QQuickItem* rows = f.sheetItem("catalogRows");
        f.keepPicture("catalog", size);
        scrollsAnywhere(*rows, *rows, "the catalog");
        editor->picker()->cancel();
        QCoreApplication::processEvents();

        QObject* datePicker = f.openDatePicker();
        ASSERT_TRUE(datePicker);
        auto* pickerFrame = datePicker->property("background").value<QQuickItem*>();
        ASSERT_TRUE(pickerFrame);
        f.keepPicture("date-picker", size);
        const double formY = contentY(*formFlickable);
        for (const QPointF at : across(*pickerFrame)) {
            SCOPED_TRACE(::testing::Message() << "date picker at " << at.x() << "," << at.y());
            f.wheel(at);
            QTest::qWait(300);  // what a wheel flick would move has moved
            EXPECT_TRUE(datePicker->property("visible").toBool());
            EXPECT_EQ(contentY(*formFlickable), formY) << "the form behind the picker stays";
            EXPECT_EQ(f.behind(), before);
        }
        editor->cancel();
        QCoreApplication::processEvents();
    }
}

// Open once its opening transition ended; Qt's own file and colour dialogs have none.
QObject* opened(QObject* popup) {
    const auto isOpen = [&] {
        const QVariant opened = popup->property("opened");
        return opened.isValid() ? opened.toBool() : popup->property("visible").toBool();
    };
    return popup && QTest::qWaitFor(isOpen, 5000) ? popup : nullptr;
}
// A popup made by a loader goes with what it is in: gone, it shows nothing.
bool isShown(const QPointer<QObject>& popup) { return popup && popup->property("visible").toBool(); }

QObject* editorSheet(DevicesWindow& f) {
    f.edit();
    return opened(f.popup("editorSheet"));
}
QObject* renameSheet(DevicesWindow& f) {
    // The devices the headphone played from are listed once the page's history is worked out, and a
    // row names its device once made: a card still made between frames stands in the page already.
    QString key;
    const bool listed = QTest::qWaitFor(
        [&] {
            const QQuickItem* pencil = f.sheetItem("renamePlaybackDevice");
            key = pencil ? pencil->parentItem()->property("modelData").toMap().value("key").toString() : QString();
            return !key.isEmpty();
        },
        5000);
    if (!listed) return nullptr;
    f.devices().editPlaybackDevice(key);
    return opened(f.popup("playbackDeviceNameSheet"));
}
QObject* removedDevicesSheet(DevicesWindow& f) {
    f.settings().showRemovedDevices();
    return opened(f.popup("removedDevicesSheet"));
}

using Find = std::function<QObject*(DevicesWindow&)>;
using Step = std::function<void(DevicesWindow&)>;

Find named(const char* name) {
    return [name](DevicesWindow& f) { return f.popup(name); };
}
// A pop-up menu button's list.
Find listOf(const char* button) {
    return [button](DevicesWindow& f) {
        QQuickItem* item = f.sheetItem(button);
        return item ? item->property("popup").value<QObject*>() : nullptr;
    };
}
Step clickOn(const char* name) {
    return [name](DevicesWindow& f) {
        if (QQuickItem* target = f.sheetItem(name)) f.click(*target);
    };
}

// A popup the table opens: the page it is on, what it opens over (none for one over the page; that
// opener returns it once open), where to find it and how the user, or the failure that raises it,
// opens it.
struct EscapeCase {
    const char* name;
    const char* section;
    QObject* (*under)(DevicesWindow&);
    Find find;
    Step open;
    // Whether a click inside leaves it open: a click in a list picks a row, Qt's dialogs are all controls.
    bool clickable = true;
};

const EscapeCase escapeCases[] = {
    {"date picker", "devices", editorSheet, named("historyDatePicker"), [](DevicesWindow& f) { (void)f.openDatePicker(); }},
    {"artwork alert", "devices", editorSheet, named("artworkErrorAlert"),
     [](DevicesWindow& f) { f.editor()->handleImportedImage(QUrl(QStringLiteral("https://example.invalid/a.png"))); }},
    {"save alert", "devices", editorSheet, named("saveErrorAlert"), [](DevicesWindow& f) { f.editor()->setSaveError(true); }},
    {"removal question", "devices", editorSheet, named("removalAlert"), [](DevicesWindow& f) { f.editor()->requestRemoval(); }},
    {"removal alert", "devices", editorSheet, named("removalErrorAlert"), [](DevicesWindow& f) { f.editor()->setRemovalError(true); }},
    {"editor menu", "devices", editorSheet, listOf("historyLimitPicker"),
     [](DevicesWindow& f) {
         // The menu is in the form's last row: the form is scrolled to its end first.
         QQuickItem* scroll = f.sheetItem("editorScroll");
         auto* form = scroll ? scroll->property("contentItem").value<QQuickItem*>() : nullptr;
         if (form) form->setProperty("contentY", form->property("contentHeight").toDouble() - form->height());
         clickOn("historyLimitPicker")(f);
     },
     false},
    {"photo chooser", "devices", editorSheet, named("artworkImporter"),
     [](DevicesWindow& f) { f.editor()->setShowsArtworkImporter(true); }, false},
    {"colour chooser", "devices", editorSheet, named("cardColorDialog"), clickOn("cardColorWell"), false},
    {"rename sheet", "devices", nullptr, named("playbackDeviceNameSheet"), [](DevicesWindow& f) { (void)renameSheet(f); }},
    // A demo run's names are never refused: the alert is opened as a refused save opens it.
    {"rename alert", "devices", renameSheet, named("playbackDeviceNameAlert"),
     [](DevicesWindow& f) { QMetaObject::invokeMethod(f.popup("playbackDeviceNameAlert"), "open"); }},
    {"removed devices", "settings", nullptr, named("removedDevicesSheet"), [](DevicesWindow& f) { (void)removedDevicesSheet(f); }},
    {"restore alert", "settings", removedDevicesSheet, named("restoreErrorAlert"), clickOn("restoreRemovedDevice")},
    {"clear question", "settings", nullptr, named("clearHistoryAlert"),
     [](DevicesWindow& f) { QMetaObject::invokeMethod(f.settings().pairing(), "askToClear"); }},
    {"dock alert", "settings", nullptr, named("dockVisibilityError"), [](DevicesWindow& f) { f.settings().setDockIconHidden(true); }},
    {"language menu", "settings", nullptr, listOf("settingsLanguage"), clickOn("settingsLanguage"), false},
};

// Whether an item is in a popup in front of the page, other than the one whose item is `under`.
bool inFront(const QQuickItem* item, const QQuickItem* under) {
    for (; item && item != under; item = item->parentItem()) {
        if (item->inherits("QQuickOverlay")) return true;
    }
    return false;
}

// An item as a person reads the focus: its name, or its type in the nearest named item around it.
std::string describe(const QQuickItem* item) {
    if (!item) return "nothing";
    if (!item->objectName().isEmpty()) return item->objectName().toStdString();
    const std::string type = item->metaObject()->className();
    for (const QQuickItem* around = item->parentItem(); around; around = around->parentItem()) {
        if (!around->objectName().isEmpty()) return type + " in " + around->objectName().toStdString();
    }
    return type;
}

void expectFocusOn(const QQuickItem* expected, const QQuickWindow& window) {
    EXPECT_TRUE(window.activeFocusItem() == expected)
        << "the keys go to " << describe(window.activeFocusItem()) << ", not back to " << describe(expected);
}

// Escape closes the innermost open popup and only it, also after a click inside it, and the keys go
// back to where they were before it opened; the next Escape closes what it was over.
void escapeClosesOnlyIt(DevicesWindow& f, const EscapeCase& escape) {
    f.show(escape.section);
    const QPointer<QQuickItem> focusOnPage = f.window().activeFocusItem();
    const QPointer<QObject> under = escape.under ? escape.under(f) : nullptr;
    ASSERT_EQ(under != nullptr, escape.under != nullptr) << "what the popup opens over opens";
    const QPointer<QObject> popup = escape.find(f);
    ASSERT_TRUE(popup);
    // Where the keys were when the popup opened, outside anything in front of what it opens over:
    // opening it by a button moves them there first.
    const QQuickItem* const underItem = under ? frameOf(*under)->parentItem() : nullptr;
    QPointer<QQuickItem> focusBefore;
    bool opening = false;
    const QObject watch;
    QObject::connect(&f.window(), &QQuickWindow::activeFocusItemChanged, &watch, [&] {
        QQuickItem* focus = f.window().activeFocusItem();
        if (opening && !inFront(focus, underItem)) focusBefore = focus;
    });

    for (const bool clickInside : {false, true}) {
        if (clickInside && !escape.clickable) continue;
        SCOPED_TRACE(clickInside ? "clicked inside" : "as opened");
        focusBefore = f.window().activeFocusItem();
        opening = true;
        escape.open(f);
        ASSERT_TRUE(popup && opened(popup)) << "it opens";
        opening = false;
        if (clickInside) {
            f.clickInside(*popup);
            ASSERT_TRUE(isShown(popup)) << "a click inside keeps it";
        }
        f.key(Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !isShown(popup); }, 2000)) << "Escape closes it";
        if (under) {
            ASSERT_TRUE(isShown(under)) << "and leaves what it was over";
        }
        expectFocusOn(focusBefore, f.window());
    }
    if (under) {
        f.key(Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !isShown(under); }, 2000)) << "the next Escape closes what it was over";
        expectFocusOn(focusOnPage, f.window());
    }
}

TEST(SheetInput, EscapeClosesTheInnermostPopupOnly) {
    for (const WindowSize size : sizes) {
        SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
        DevicesWindow f(size);
        for (const EscapeCase& escape : escapeCases) {
            SCOPED_TRACE(escape.name);
            escapeClosesOnlyIt(f, escape);
        }
    }
}


// The controls whose ring a person sees, anywhere in the window and its popups.
std::vector<QQuickItem*> ringsShown(const QQuickWindow& window) {
    std::vector<QQuickItem*> controls;
    QQuickItem* root = window.contentItem()->parentItem() ? window.contentItem()->parentItem() : window.contentItem();
    for (const QQuickItem* ring : testing::focusRingsSeen(root)) controls.push_back(ring->property("target").value<QQuickItem*>());
    return controls;
}

int distance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// How many pixels of the ring's band colour lie in the ring's place around a control.
int ringPixels(const QImage& image, const QQuickItem& control) {
    const QRect around = control.mapRectToScene(QRectF(-4, -4, control.width() + 8, control.height() + 8)).toAlignedRect();
    const QColor band("#7ab8ff");
    int count = 0;
    for (int y = around.top(); y <= around.bottom(); ++y) {
        for (int x = around.left(); x <= around.right(); ++x) {
            const QPoint at = (QPointF(x, y) * image.devicePixelRatio()).toPoint();
            if (image.rect().contains(at) && distance(image.pixel(at), band.rgb()) < 90) ++count;
        }
    }
    return count;
}

using FindItem = std::function<QQuickItem*(DevicesWindow&)>;
FindItem item(const char* name) {
    return [name](DevicesWindow& f) { return f.sheetItem(name); };
}
// The switch of a settings row.
FindItem switchOf(const char* row) {
    return [row](DevicesWindow& f) {
        QQuickItem* track = findItem(f.sheetItem(row), QStringLiteral("switchTrack"));
        return track ? track->parentItem() : nullptr;
    };
}
Step keys(std::vector<Qt::Key> presses) {
    return [presses](DevicesWindow& f) {
        for (const Qt::Key key : presses) f.key(key);
    };
}
// Tab until the keys are on a control whose name begins so.
Step tabTo(const char* prefix) {
    return [prefix](DevicesWindow& f) {
        for (int press = 0; press < 60; ++press) {
            const QQuickItem* focus = f.window().activeFocusItem();
            if (focus && focus->objectName().startsWith(QLatin1String(prefix))) return;
            f.key(Qt::Key_Tab);
        }
        ADD_FAILURE() << "no " << prefix << " to tab to";
    };
}
Step steps(std::vector<Step> all) {
    return [all](DevicesWindow& f) {
        for (const Step& step : all) step(f);
    };
}
QObject* limitedHistory(DevicesWindow& f) {
    QObject* sheet = editorSheet(f);
    if (sheet) f.editor()->setLimitsHistory(true);
    return sheet;
}

// A popup the keys open from a control and close: where the control is, how to find it and the
// popup, and which keys open and close it.
struct OpenerCase {
    const char* name;
    const char* picture;
    const char* section;
    QObject* (*under)(DevicesWindow&);
    FindItem opener;
    Qt::Key opening;
    // Whether it shows; the catalog picker is no popup but takes the sheet's place.
    std::function<bool(DevicesWindow&)> shown;
    Step closing;
};

std::function<bool(DevicesWindow&)> open(const char* name) {
    return [name](DevicesWindow& f) {
        QObject* popup = f.popup(name);
        return popup && popup->property("visible").toBool();
    };
}
std::function<bool(DevicesWindow&)> listOpen(const char* button) {
    return [button](DevicesWindow& f) {
        QObject* list = listOf(button)(f);
        return list && list->property("visible").toBool();
    };
}
bool catalogShown(DevicesWindow& f) { return f.sheetItem("catalogRows") != nullptr; }

const Step escape = keys({Qt::Key_Escape});
// What the store tells the page when its writer could not store the renames it had taken.
const Step refusedAfterwards = [](DevicesWindow& f) {
    f.devices().reportStoreFailure(true);
    EXPECT_TRUE(opened(f.popup("storeFailureAlert"))) << "the page's alert opens";
};

const OpenerCase openerCases[] = {
    {"date picker, a day picked by Return", "date-picker-day", "devices", limitedHistory, item("historyStartButton"),
     Qt::Key_Space, open("historyDatePicker"), steps({tabTo("historyDay-"), keys({Qt::Key_Return})})},
    {"date picker, Escape", "date-picker-escape", "devices", limitedHistory, item("historyStartButton"), Qt::Key_Return,
     open("historyDatePicker"), escape},
    {"catalog picker, Escape", "catalog-escape", "devices", editorSheet, item("showArtworkCatalog"), Qt::Key_Space,
     catalogShown, escape},
    {"catalog picker, a row picked", "catalog-row", "devices", editorSheet, item("showArtworkCatalog"), Qt::Key_Return,
     catalogShown, keys({Qt::Key_Tab, Qt::Key_Down, Qt::Key_Return})},
    {"removal question, Escape", "removal-question", "devices", editorSheet, item("device-delete"), Qt::Key_Space,
     open("removalAlert"), escape},
    {"colour chooser, Escape", "colour-chooser", "devices", editorSheet, item("cardColorWell"), Qt::Key_Space,
     open("cardColorDialog"), escape},
    {"photo chooser, Escape", "photo-chooser", "devices", editorSheet, item("changeDeviceArtwork"), Qt::Key_Space,
     open("artworkImporter"), escape},
    {"editor menu, Escape", "editor-menu", "devices", editorSheet, item("historyLimitPicker"), Qt::Key_Space,
     listOpen("historyLimitPicker"), escape},
    {"editor sheet, Escape", "editor-sheet", "devices", nullptr, item("device-edit"), Qt::Key_Space, open("editorSheet"),
     escape},
    {"rename sheet, Escape", "rename-sheet", "devices", nullptr, item("renamePlaybackDevice"), Qt::Key_Space,
     open("playbackDeviceNameSheet"), escape},
    {"rename sheet, a name saved by Return", "rename-saved", "devices", nullptr, item("renamePlaybackDevice"),
     Qt::Key_Space, open("playbackDeviceNameSheet"), keys({Qt::Key_X, Qt::Key_Return})},
    // The store takes the name, the sheet closes, and then its write is refused: the page says so, and
    // its alert, answered, gives the keys back to the pencil.
    {"rename sheet, a name the store refused after", "rename-refused", "devices", nullptr, item("renamePlaybackDevice"),
     Qt::Key_Space, open("playbackDeviceNameSheet"),
     steps({keys({Qt::Key_Y, Qt::Key_Return}), refusedAfterwards, keys({Qt::Key_Return})})},
    {"removed devices, Escape", "removed-devices", "settings", nullptr, item("settingsRemovedDevices"), Qt::Key_Space,
     open("removedDevicesSheet"), escape},
    {"restore alert, Escape", "restore-alert", "settings", removedDevicesSheet, item("restoreRemovedDevice"), Qt::Key_Space,
     open("restoreErrorAlert"), escape},
    {"clear question, Escape", "clear-question", "settings", nullptr, item("clearLocalCopy"), Qt::Key_Space,
     open("clearHistoryAlert"), escape},
    {"refused Dock switch, Escape", "dock-alert", "settings", nullptr, switchOf("macHideDockIcon"), Qt::Key_Space,
     open("dockVisibilityError"), escape},
    {"language menu, Escape", "language-menu", "settings", nullptr, item("settingsLanguage"), Qt::Key_Space,
     listOpen("settingsLanguage"), escape},
};

// A popup (or the catalog picker) that the keys opened and closed gives them back to the control
// that opened it, which wears its ring as before, the only ring in the window; a picture of each is
// kept under screenshots/.
TEST(SheetInput, APopupGivesTheKeysBackToItsOpenerWithItsRing) {
    DevicesWindow f(sizes[0]);
    for (const OpenerCase& c : openerCases) {
        SCOPED_TRACE(c.name);
        f.show(c.section);
        const QPointer<QObject> under = c.under ? c.under(f) : nullptr;
        ASSERT_EQ(under != nullptr, c.under != nullptr) << "what the opener is in opens";
        const QPointer<QQuickItem> opener = c.opener(f);
        ASSERT_TRUE(opener) << "the opener is there";
        // Tabbed to, as the user does: it is scrolled into view and wears the ring.
        opener->forceActiveFocus(Qt::TabFocusReason);
        f.key(Qt::Key_Shift);
        QTest::qWait(150);
        const QImage before = f.window().grabWindow();
        const int ringBefore = ringPixels(before, *opener);
        ASSERT_GT(ringBefore, 30) << "the opener wears its ring";

        f.key(c.opening);
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.shown(f); }, 5000)) << "it opens";
        c.closing(f);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !c.shown(f); }, 5000)) << "it closes";
        ASSERT_TRUE(opener) << "the opener stays";
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.window().activeFocusItem() == opener; }, 2000))
            << "the keys go to " << describe(f.window().activeFocusItem()) << ", not back to " << describe(opener);
        // What closed before (the previous case's sheet, a fading ring) may still be leaving on a loaded
        // machine: the one ring is waited for, then checked.
        std::vector<QQuickItem*> rings;
        (void)QTest::qWaitFor([&] {
            rings = ringsShown(f.window());
            return rings.size() == 1 && rings.front() == opener;
        }, 3000);
        QTest::qWait(150);
        rings = ringsShown(f.window());
        EXPECT_TRUE(rings.size() == 1 && rings.front() == opener)
            << rings.size() << " rings, the first on " << (rings.empty() ? "nothing" : describe(rings.front()));
        const QImage after = f.window().grabWindow();
        const QString picture = QStringLiteral("focus-back-%1.png").arg(QString::fromLatin1(c.picture));
        after.save(QDir(QStringLiteral(HUSHTALLY_SCREENSHOTS)).filePath(picture));
        EXPECT_GT(ringPixels(after, *opener), ringBefore / 2) << "its ring is drawn";

        if (under) {
            f.key(Qt::Key_Escape);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !isShown(under); }, 2000)) << "what it was in closes";
        }
    }
}

// The date picker opened from its button again and again, each time after a pick: the keys start on
// the chosen day wearing its ring, an arrow key moves them a day or a week on (into the next or the
// previous month where the day lies there, nowhere past the first day allowed), and Return picks the
// day they are on, which the next opening starts on.
TEST(SheetInput, TheDatePickerAnswersTheKeysEachTimeItOpens) {
    struct Case {
        Qt::Key key;
        int days;  // how far the keys move from the chosen day; 0 when they cannot
    };
    // The editor's first headphone may start its history on the first day allowed, the last of a month.
    const Case cases[] = {{Qt::Key_Right, 1}, {Qt::Key_Down, 7}, {Qt::Key_Left, -1}, {Qt::Key_Up, -7}, {Qt::Key_Left, 0}};
    DevicesWindow f(sizes[0]);
    f.show("devices");
    ASSERT_TRUE(limitedHistory(f));
    HeadphoneEditor& editor = *f.editor();
    QPointer<QQuickItem> opener;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (opener = f.sheetItem("historyStartButton")) && opener->isVisible(); }, 5000));
    const QPointer<QObject> picker = f.popup("historyDatePicker");
    ASSERT_TRUE(picker);
    const Date first = editor.historyStart();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "key " << c.key << " from " << editor.historyStartText().toStdString());
        opener->forceActiveFocus(Qt::TabFocusReason);
        f.key(Qt::Key_Space);
        ASSERT_TRUE(opened(picker)) << "it opens";
        QQuickItem* chosen = f.window().activeFocusItem();
        ASSERT_TRUE(chosen && chosen->objectName().startsWith(QLatin1String("historyDay-")))
            << "the keys start on " << describe(chosen);
        const QVariantMap chosenDay = chosen->property("modelData").toMap();
        EXPECT_TRUE(chosenDay.value("selected").toBool()) << describe(chosen) << " is not the chosen day";
        QTest::qWait(150);
        EXPECT_GT(ringPixels(f.window().grabWindow(), *chosen), 30) << "it wears its ring";

        f.key(c.key);
        QQuickItem* moved = f.window().activeFocusItem();
        ASSERT_TRUE(moved && moved->objectName().startsWith(QLatin1String("historyDay-"))) << describe(moved);
        const Date expected{chosenDay.value("value").toDouble() + c.days * 86400.0};
        EXPECT_EQ(Date{moved->property("modelData").toMap().value("value").toDouble()}, expected);
        const std::vector<QQuickItem*> rings = ringsShown(f.window());
        EXPECT_TRUE(rings.size() == 1 && rings.front() == moved) << "the one ring goes with the keys";
        f.window().grabWindow().save(QDir(QStringLiteral(HUSHTALLY_SCREENSHOTS))
                                         .filePath(QStringLiteral("date-picker-keys-%1.png").arg(int(c.key), 0, 16)));

        f.key(Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !isShown(picker); }, 2000)) << "Return picks the day";
        EXPECT_EQ(editor.historyStart(), std::max(expected, first)) << "the first day allowed starts late in its day";
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.window().activeFocusItem() == opener; }, 2000))
            << "the keys go back to " << describe(f.window().activeFocusItem());
    }
    f.key(Qt::Key_Escape);
}

// A control under the pointer that opens a popup over itself (the usual way: the pointer clicked it)
// keeps no hover face under it: the popup has the pointer to itself until it closes.
TEST(SheetInput, NothingBehindAPopupLooksHovered) {
    struct Case {
        const char* name;
        const char* section;
        QObject* (*under)(DevicesWindow&);
        const char* opener;
        const char* popup;
    };
    const Case cases[] = {
        {"removal question", "devices", editorSheet, "device-delete", "removalAlert"},
        {"restore alert", "settings", removedDevicesSheet, "restoreRemovedDevice", "restoreErrorAlert"},
    };
    DevicesWindow f(sizes[0]);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.show(c.section);
        const QPointer<QObject> under = c.under ? c.under(f) : nullptr;
        ASSERT_EQ(under != nullptr, c.under != nullptr);
        // Moved onto it until it hears it: a sheet's list lays its rows out anew as the sheet opens.
        QPointer<QQuickItem> opener;
        int moves = 0;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                if (!(opener = f.sheetItem(c.opener))) return false;
                f.hover(*opener, moves++ % 2);
                return opener->property("hovered").toBool();
            },
            3000))
            << "the pointer is over it";
        opener->forceActiveFocus(Qt::TabFocusReason);
        f.key(Qt::Key_Space);
        const QPointer<QObject> popup = opened(f.popup(c.popup));
        ASSERT_TRUE(popup) << "it opens";
        EXPECT_TRUE(QTest::qWaitFor([&] { return !opener->property("hovered").toBool(); }, 2000)) << "hovered under it";
        f.window().grabWindow().save(QDir(QStringLiteral(HUSHTALLY_SCREENSHOTS))
                                         .filePath(QStringLiteral("hover-under-%1.png").arg(QString::fromLatin1(c.opener))));
        f.key(Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !isShown(popup); }, 2000));
        if (under) {
            f.key(Qt::Key_Escape);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !isShown(under); }, 2000));
        }
    }
}

// An alert the window shows: where, over what, how it comes, and its title and default answer.
struct AlertCase {
    const char* name;
    const char* section;
    QObject* (*under)(DevicesWindow&);
    Step open;
    const char* popup;
    const char* title;
    const char* answer;
};

const AlertCase alertCases[] = {
    {"store-failure", "devices", nullptr, [](DevicesWindow& f) { f.devices().reportStoreFailure(); }, "storeFailureAlert",
     "无法保存耳机设置", "好"},
    {"save", "devices", editorSheet, [](DevicesWindow& f) { f.editor()->setSaveError(true); }, "saveErrorAlert", "无法保存耳机设置",
     "好"},
    {"artwork", "devices", editorSheet,
     [](DevicesWindow& f) { f.editor()->handleImportedImage(QUrl(QStringLiteral("https://example.invalid/a.png"))); },
     "artworkErrorAlert", "无法处理图片", "好"},
    {"removal-question", "devices", editorSheet, [](DevicesWindow& f) { f.editor()->requestRemoval(); }, "removalAlert",
     "删除耳机？", "取消"},
    {"removal", "devices", editorSheet, [](DevicesWindow& f) { f.editor()->setRemovalError(true); }, "removalErrorAlert",
     "无法删除耳机", "好"},
    {"refused-rename", "devices", nullptr, [](DevicesWindow& f) { f.devices().reportStoreFailure(true); }, "storeFailureAlert",
     "无法保存播放设备名称", "好"},
    {"rename", "devices", renameSheet,
     [](DevicesWindow& f) { QMetaObject::invokeMethod(f.popup("playbackDeviceNameAlert"), "open"); }, "playbackDeviceNameAlert",
     "无法保存播放设备名称", "好"},
    {"restore", "settings", removedDevicesSheet, clickOn("restoreRemovedDevice"), "restoreErrorAlert", "无法恢复耳机", "好"},
    {"clear-question", "settings", nullptr, [](DevicesWindow& f) { QMetaObject::invokeMethod(f.settings().pairing(), "askToClear"); },
     "clearHistoryAlert", "清除 Mac 上的 iPhone 历史副本？", "取消"},
    {"dock", "settings", nullptr, [](DevicesWindow& f) { f.settings().setDockIconHidden(true); }, "dockVisibilityError",
     "无法更改程序坞图标的显示状态", "好"},
    // The window's own, over whatever it shows: a sheet, say.
    {"settings-file", "devices", editorSheet, [](DevicesWindow& f) { f.app().settingsFileChangedElsewhere(); },
     "settingsFileChangedAlert", "设置文件已被其他程序更改", "好"},
};

// The shown text items below `item` that read `text`.
void textsReading(QQuickItem* item, const QString& text, std::vector<QQuickItem*>& found) {
    if (!item->isVisible()) return;
    if (item->inherits("QQuickText") && item->property("text").toString() == text) found.push_back(item);
    for (QQuickItem* child : item->childItems()) textsReading(child, text, found);
}

// Every alert of the window in every shipped language: its title said whole inside its frame, wrapped
// where it is long, and the keys on its default answer, so that Return gives it at once and closes
// the alert over what it was shown on. Pictures of them in German and French, where titles are long,
// and of the Devices page's in every language, under screenshots/.
TEST(SheetInput, EveryAlertIsSaidWholeAndAnsweredByReturn) {
    for (const char* language : {"zh-Hans", "zh-Hant", "en", "de", "ja", "fr"}) {
        SCOPED_TRACE(language);
        DevicesWindow f(sizes[0], language);
        for (const AlertCase& c : alertCases) {
            SCOPED_TRACE(c.name);
            f.show(c.section);
            const QPointer<QObject> under = c.under ? c.under(f) : nullptr;
            ASSERT_EQ(under != nullptr, c.under != nullptr) << "what it shows over opens";
            c.open(f);
            const QPointer<QObject> alert = opened(f.popup(c.popup));
            ASSERT_TRUE(alert) << "it opens";
            QQuickItem* frame = frameOf(*alert);
            ASSERT_TRUE(frame);
            QQuickItem* shown = frame->parentItem();
            std::vector<QQuickItem*> titles;
            textsReading(shown, L10n::string(c.title), titles);
            ASSERT_EQ(titles.size(), 1u) << "the title, translated, once";
            QQuickItem* title = titles.front();
            EXPECT_FALSE(title->property("truncated").toBool()) << "the title is cut";
            const QRectF room = frame->mapRectToScene(frame->boundingRect());
            EXPECT_TRUE(room.contains(title->mapRectToScene(QRectF(0, 0, title->width(), title->height()))))
                << "the title stands inside the frame";
            EXPECT_LE(title->property("contentWidth").toDouble(), title->width() + 0.5) << "and inside its own width";
            EXPECT_TRUE(testing::elidedTexts(shown).isEmpty()) << testing::elidedTexts(shown).join(" | ").toStdString();

            QQuickItem* focus = f.window().activeFocusItem();
            ASSERT_TRUE(focus);
            EXPECT_TRUE(shown->isAncestorOf(focus) && focus->inherits("QQuickAbstractButton")
                        && focus->property("text").toString() == L10n::string(c.answer))
                << "the keys are on " << describe(focus) << ", not on " << L10n::string(c.answer).toStdString();
            if (QLatin1String(language) == QLatin1String("de") || QLatin1String(language) == QLatin1String("fr")
                || QLatin1String(c.name) == QLatin1String("store-failure")) {
                const QString picture = QStringLiteral("alert-%1-%2.png").arg(QString::fromLatin1(c.name), QString::fromLatin1(language));
                f.window().grabWindow().save(QDir(QStringLiteral(HUSHTALLY_SCREENSHOTS)).filePath(picture));
            }
            f.key(Qt::Key_Return);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !isShown(alert); }, 2000)) << "Return answers it";
            if (under) {
                EXPECT_TRUE(isShown(under)) << "and leaves what it was over";
                f.key(Qt::Key_Escape);
                EXPECT_TRUE(QTest::qWaitFor([&] { return !isShown(under); }, 2000));
            }
        }
    }
}

}  // namespace
}  // namespace hushtally
