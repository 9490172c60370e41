// The demo window on its Devices page with the headphone editor's sheet open, driven by wheel and key
// events sent to the window, at the usual and the smallest size: what is in front takes the input,
// the carousel and the page behind keep theirs.
#include "pages/DevicesView.h"
#include "pages/HeadphoneArtworkCatalogPicker.h"
#include "pages/HeadphoneEditor.h"
#include "platform/EventHub.h"
#include "platform/UserDefaults.h"
#include "platform/support/LanguageFixture.h"
#include "shell/AppState.h"
#include "shell/DevicesPageFactory.h"
#include "shell/EditorSheetFactory.h"
#include "shell/MacWindowModel.h"
#include "shell/MainWindow.h"
#include "shell/PreviewFlow.h"
#include "support/QuickItems.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <utility>

namespace hushtally {
namespace {

using testing::findItem;

struct WindowSize {
    int width;
    int height;
};
const WindowSize sizes[] = {{1120, 800}, {740, 570}};

// The demo window as the application makes it, shown on its Devices page at `size`.
class DevicesWindow {
public:
    explicit DevicesWindow(WindowSize size) {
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

    QQuickWindow& window() const { return *window_.window(); }
    MacWindowModel& model() const { return *window_.model(); }
    QQuickItem* item(const char* name) const { return findItem(window().contentItem(), QString::fromLatin1(name)); }
    DevicesView& devices() const { return *devicesPage_; }
    // The items of the sheet and of the popups over it hang below the window's overlay.
    QQuickItem* sheetItem(const char* name) const {
        return findItem(window().contentItem(), QString::fromLatin1(name), true);
    }
    QObject* popup(const char* name) const { return window().findChild<QObject*>(QString::fromLatin1(name)); }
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
    const testing::LanguageFixture chinese_{"zh-Hans-CN", "CN"};
    std::unique_ptr<UserDefaults> defaults_ = UserDefaults::inMemory();
    EventHub events_;
    AppState app_{AppLanguage::simplifiedChinese};
    DevicesView* devicesPage_ = nullptr;
    EditorSheetHost* editorHost_ = nullptr;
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

bool holds(const QQuickItem& ancestor, const QQuickItem* item) {
    for (; item; item = item->parentItem()) {
        if (item == &ancestor) return true;
    }
    return false;
}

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

// Escape closes the innermost open popup, then the sheet: the date picker first, also after a click
// inside it, and the sheet with the next Escape.
TEST(SheetInput, EscapeClosesTheDatePickerThenTheSheet) {
    for (const WindowSize size : sizes) {
        for (const bool clickInside : {false, true}) {
            SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height << (clickInside ? ", clicked inside" : ""));
            DevicesWindow f(size);
            f.edit();
            QObject* datePicker = f.openDatePicker();
            ASSERT_TRUE(datePicker);
            if (clickInside) {
                QQuickItem* title = f.sheetItem("historyMonthTitle");
                ASSERT_TRUE(title);
                f.click(*title);
                ASSERT_TRUE(datePicker->property("visible").toBool()) << "a click inside keeps the picker";
            }

            f.key(Qt::Key_Escape);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !datePicker->property("visible").toBool(); }, 2000))
                << "the first Escape closes the date picker";
            EXPECT_TRUE(f.model().isEditingHeadphone()) << "and leaves the sheet open";
            EXPECT_TRUE(holds(*f.sheetItem("headphoneEditorSheet"), f.window().activeFocusItem()))
                << "the keys go to the sheet, not to the page behind it";

            f.key(Qt::Key_Escape);
            EXPECT_FALSE(f.model().isEditingHeadphone()) << "the second Escape closes the sheet";
        }
    }
}

}  // namespace
}  // namespace hushtally
