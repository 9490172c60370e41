// The demo window with the headphone editor open on its first headphone, drawn and kept as a
// picture under screenshots/ in the build folder (with OpenGL under xvfb-run as well, see
// tests/CMakeLists.txt).
#include "pages/HeadphoneEditor.h"
#include "platform/EventHub.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/support/LanguageFixture.h"
#include "shell/AppState.h"
#include "shell/EditorSheetFactory.h"
#include "shell/MacWindowModel.h"
#include "shell/MainWindow.h"
#include "shell/PreviewFlow.h"
#include "support/QuickItems.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

using testing::findItem;

// Keeps processing events until the time is over, so that the popup, its layout and its animations
// can move on before the test looks at them.
void settle(int milliseconds = 400) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// The sum of the differences in red, green and blue, from 0 for equal colours to 765 for black
// against white. Alpha is left out.
int distance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// The demo window with the editor's host, as the application makes it.
struct DemoEditorWindow {
    // The window comes last because its builder reads the members above through this; being
    // destroyed first, it also never outlives them. The object must not be moved for the same
    // reason.
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    EventHub events;
    AppState app{AppLanguage::simplifiedChinese};
    MainWindow window{[this] {
                          MainWindow::Parts parts;
                          parts.model = std::make_unique<MacWindowModel>(
                              MacWindowModel::Services{.app = app, .defaults = *defaults, .isDemo = true});
                          // The sheet's host refers to the model, so the model has to be in place
                          // before it.
                          parts.editorSheet =
                              std::make_unique<EditorSheetHost>(EditorSheetSources{*parts.model, *defaults, events});
                          return parts;
                      },
                      false};
};

TEST(EditorWindowScreens, DemoWindowEditsItsFirstHeadphone) {
    // The language is set before the window is made, so that its texts are in Chinese from the
    // start.
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    DemoEditorWindow demo;
    MainWindow& window = demo.window;
    window.open(true);
    ASSERT_TRUE(window.window());
    MacWindowModel& model = *window.model();
    const PreviewHeadphone first = model.displayedPreview()->headphones().front();
    model.openDevice(QString::fromStdString(first.id));
    model.editHeadphone();
    settle();

    // A popup's items may hang beside the content item instead of under it, so the search starts
    // one level up. A content item without a parent is searched itself.
    QQuickItem* overlay = window.window()->contentItem()->parentItem();
    QQuickItem* sheet = findItem(overlay ? overlay : window.window()->contentItem(), QStringLiteral("headphoneEditorSheet"));
    ASSERT_TRUE(sheet) << "the sheet holds the editor";
    EXPECT_TRUE(sheet->isVisible());
    const QImage image = window.window()->grabWindow().convertToFormat(QImage::Format_RGB32);
    image.save(QDir(QStringLiteral(HUSHTALLY_SCREENSHOTS)).filePath(QStringLiteral("editor-demo-window.png")));
    ASSERT_FALSE(image.isNull());

    QQuickItem* well = findItem(sheet, QStringLiteral("cardColorWell"));
    ASSERT_TRUE(well);
    // Items are measured in logical units but the picture in device pixels: at a ratio of 2, a
    // centre at (100, 50) is read at (200, 100).
    const QPoint centre = well->mapToScene(well->boundingRect().center()).toPoint() * image.devicePixelRatio();
    auto* editor = qobject_cast<HeadphoneEditor*>(sheet->property("editor").value<QObject*>());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->inputs().headphone.id, first.id);
    // A summed difference below 12 allows for small rounding when the colour is drawn, about four
    // steps a channel, yet not for another colour.
    EXPECT_LT(distance(image.pixel(centre), editor->displayedCardColor().rgb()), 12) << "the well shows the accent";

    editor->cancel();
    settle();
    EXPECT_FALSE(model.isEditingHeadphone());
}

// The part of `item` inside `frame`, both in scene coordinates.
bool inside(const QQuickItem& item, const QQuickItem& frame) {
    const QRectF shown = item.mapRectToScene(item.boundingRect());
    // Half a unit of tolerance on each side absorbs rounding in the layout: in a frame 740 wide,
    // an item ending at 740.3 is inside and one ending at 740.6 is not.
    const QRectF room = frame.mapRectToScene(frame.boundingRect()).adjusted(-0.5, -0.5, 0.5, 0.5);
    return room.contains(shown);
}

// At the smallest window the sheet fits the window in every language: its sections scroll, its
// button row stays in view, and the start-date row that "指定日期" makes appear is scrolled to.
TEST(EditorWindowScreens, TheSheetFitsTheSmallestWindow) {
    for (const char* language : {"zh-Hans", "zh-Hant", "en", "de", "ja", "fr"}) {
        SCOPED_TRACE(language);
        const testing::LanguageFixture chosen(language, "FR");
        // A new window for each language, made after the language is chosen, so no text or size
        // carries over from the one before.
        DemoEditorWindow demo;
        MainWindow& window = demo.window;
        window.open(true);
        ASSERT_TRUE(window.window());
        // Made small before the editor opens, so the sheet is laid out for this size from the
        // beginning.
        window.window()->setHeight(570);
        window.window()->setWidth(740);
        MacWindowModel& model = *window.model();
        const PreviewHeadphone first = model.displayedPreview()->headphones().front();
        model.openDevice(QString::fromStdString(first.id));
        model.editHeadphone();
        settle(150);
        ASSERT_TRUE(model.isEditingHeadphone());

        // The popup is looked up as a QObject because it is not an item itself; the sheet is then
        // found among its children.
        QObject* popup = window.window()->findChild<QObject*>(QStringLiteral("editorSheet"));
        ASSERT_TRUE(popup);
        auto* sheet = popup->findChild<QQuickItem*>(QStringLiteral("headphoneEditorSheet"));
        ASSERT_TRUE(sheet);
        auto* editor = qobject_cast<HeadphoneEditor*>(sheet->property("editor").value<QObject*>());
        ASSERT_TRUE(editor);
        for (const char* name : {"device-delete", "editorCancel", "editorSave"}) {
            QQuickItem* button = findItem(sheet, QString::fromLatin1(name));
            ASSERT_TRUE(button) << name;
            // Both frames are checked: a sheet larger than the window could hold the button and
            // still leave it out of sight.
            EXPECT_TRUE(inside(*button, *window.window()->contentItem())) << name << " inside the window";
            EXPECT_TRUE(inside(*button, *sheet)) << name << " inside the sheet";
        }
        for (const char* name : {"restoreDeviceArtwork", "historyLimitPicker"}) {
            QQuickItem* control = findItem(sheet, QString::fromLatin1(name));
            ASSERT_TRUE(control) << name;
            auto* label = control->property("contentItem").value<QQuickItem*>();
            ASSERT_TRUE(label) << name;
            // A text that was cut short still fits its control, so the position alone would not
            // reveal a translation that is too long.
            EXPECT_FALSE(label->property("truncated").toBool()) << name << " shows its whole text";
            EXPECT_TRUE(inside(*control, *sheet)) << name;
        }

        // Limiting the history brings up the start-date row; the wait leaves time for the layout
        // and the scrolling that follow.
        editor->setLimitsHistory(true);
        settle(150);
        QQuickItem* scroll = findItem(sheet, QStringLiteral("editorScroll"));
        QQuickItem* startRow = findItem(sheet, QStringLiteral("historyStartRow"));
        ASSERT_TRUE(scroll && startRow);
        EXPECT_TRUE(startRow->isVisible());
        // Being visible is not enough, as a row scrolled out of view still counts as visible; its
        // place within the scroll area decides.
        EXPECT_TRUE(inside(*startRow, *scroll)) << "the new row is scrolled into view";

        const QImage image = window.window()->grabWindow();
        ASSERT_FALSE(image.isNull());
        image.save(QDir(QStringLiteral(HUSHTALLY_SCREENSHOTS))
                       .filePath(QStringLiteral("editor-740x570-%1.png").arg(QString::fromLatin1(language))));
        // Ends the editing and lets the sheet close before the window is destroyed at the end of
        // this round.
        editor->cancel();
        settle(50);
    }
}

}  // namespace
}  // namespace hushtally
