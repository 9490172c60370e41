// The demo window with the headphone editor open on its first headphone, drawn and kept as a
// picture under screenshots/ in the build folder (with OpenGL under xvfb-run as well, see
// tests/CMakeLists.txt).
#include "pages/HeadphoneEditor.h"
#include "platform/EventHub.h"
#include "platform/UserDefaults.h"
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

void settle() {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 400) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

int distance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

TEST(EditorWindowScreens, DemoWindowEditsItsFirstHeadphone) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    EventHub events;
    AppState app(AppLanguage::simplifiedChinese);
    MainWindow window(
        [&] {
            MainWindow::Parts parts;
            parts.model = std::make_unique<MacWindowModel>(
                MacWindowModel::Services{.app = app, .defaults = *defaults, .isDemo = true});
            parts.editorSheet = std::make_unique<EditorSheetHost>(EditorSheetSources{*parts.model, *defaults, events});
            return parts;
        },
        false);
    window.open(true);
    ASSERT_TRUE(window.window());
    MacWindowModel& model = *window.model();
    const PreviewHeadphone first = model.displayedPreview()->headphones().front();
    model.openDevice(QString::fromStdString(first.id));
    model.editHeadphone();
    settle();

    QQuickItem* overlay = window.window()->contentItem()->parentItem();
    QQuickItem* sheet = findItem(overlay ? overlay : window.window()->contentItem(), QStringLiteral("headphoneEditorSheet"));
    ASSERT_TRUE(sheet) << "the sheet holds the editor";
    EXPECT_TRUE(sheet->isVisible());
    const QImage image = window.window()->grabWindow().convertToFormat(QImage::Format_RGB32);
    image.save(QDir(QStringLiteral(HUSHTALLY_SCREENSHOTS)).filePath(QStringLiteral("editor-demo-window.png")));
    ASSERT_FALSE(image.isNull());

    QQuickItem* well = findItem(sheet, QStringLiteral("cardColorWell"));
    ASSERT_TRUE(well);
    const QPoint centre = well->mapToScene(well->boundingRect().center()).toPoint() * image.devicePixelRatio();
    auto* editor = qobject_cast<HeadphoneEditor*>(sheet->property("editor").value<QObject*>());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->inputs().headphone.id, first.id);
    EXPECT_LT(distance(image.pixel(centre), editor->displayedCardColor().rgb()), 12) << "the well shows the accent";

    editor->cancel();
    settle();
    EXPECT_FALSE(model.isEditingHeadphone());
}

}  // namespace
}  // namespace hushtally
