// The main window hosts the settings page from the page model it is given, once settings is visited.
#include "platform/defaults/UserDefaults.h"
#include "shell/AppIconStyle.h"
#include "shell/AppState.h"
#include "shell/MacWindowModel.h"
#include "shell/MainWindow.h"
#include "shell/PreviewFlow.h"
#include "shell/settings/MacRemovedDevicesSheet.h"
#include "shell/settings/MacSettingsPage.h"
#include "shell/settings/SettingsPageFactory.h"
#include "shell/settings/support/SettingsFakes.h"
#include "support/QuickItems.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

using testing::findItem;

using testing::NoIcon;

// One lambda builds the model and the page together, because the page needs the address of the
// same model that the window will own. The test then takes one headphone through removal and
// restoration, and checks on the way when the page enters the item tree.
TEST(SettingsPage, TheWindowHostsThePageInADemoRun) {
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    AppState app{AppLanguage::simplifiedChinese};
    NoIcon icon;
    // Borrowed from the page, which the window's parts own, so it may be used only while the
    // window is alive. It stays null if the cast finds another type, hence the assertion before
    // its first use.
    MacRemovedDevicesSheet* sheet = nullptr;
    MainWindow window(
        [&] {
            MainWindow::Parts parts;
            // Made before the page, whose sources take its address. Moving the unique_ptr out with
            // the parts leaves the model itself in place, so that address stays good.
            parts.model = std::make_unique<MacWindowModel>(MacWindowModel::Services{app, *defaults, nullptr, nullptr, true});
            auto page = makeSettingsPage(SettingsPageSources{.defaults = *defaults,
                                                             .app = app,
                                                             .selectLanguage = {},
                                                             .appIcon = icon,
                                                             .isDemo = true,
                                                             .window = parts.model.get()});
            // Read before the next line moves the page away and leaves this pointer empty.
            sheet = qobject_cast<MacRemovedDevicesSheet*>(page->removedDevices());
            parts.settingsPage = std::move(page);
            return parts;
        },
        false);
    window.open(false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(findItem(window.window()->contentItem(), "settingsPage"));
    QQuickItem* sectionTitle = findItem(window.window()->contentItem(), "sectionTitle");
    ASSERT_TRUE(sectionTitle);
    EXPECT_TRUE(sectionTitle->isVisible());

    // A demo removal lands in the window's sample list, which the sheet lists and restores from.
    ASSERT_TRUE(sheet);
    // Fetched before the removal, so that the first headphone's id is still at hand for finding
    // its row and restoring it.
    const auto headphones = window.model()->displayedPreview()->headphones();
    window.model()->openDevice(QString::fromStdString(headphones[0].id));
    // The editor works on the opened device, so the order is open, edit, remove.
    window.model()->editHeadphone();
    ASSERT_TRUE(window.model()->removeHeadphone());
    window.model()->dismissEditor();
    ASSERT_EQ(sheet->rows().size(), 1);
    EXPECT_EQ(sheet->rows().front().toMap().value("key").toString().toStdString(), headphones[0].id);

    window.model()->showSettings();
    // Lets pending events run, so the page can be in the tree before it is looked up.
    QCoreApplication::processEvents();
    QQuickItem* page = findItem(window.window()->contentItem(), "settingsPage");
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isVisible());
    // The page draws its own large title; the window's section title stays away.
    EXPECT_FALSE(sectionTitle->isVisible());
    sheet->restore(QString::fromStdString(headphones[0].id));
    EXPECT_TRUE(sheet->rows().isEmpty());
    EXPECT_FALSE(sheet->restoreError());
    QQuickItem* recording = findItem(page, "recordingCard");
    ASSERT_TRUE(recording);
    // Finding the card first tells a hidden card from an absent one, which would fail the
    // assertion above.
    EXPECT_FALSE(recording->isVisible());
    QQuickItem* removed = findItem(page, "settingsRemovedDevices");
    ASSERT_TRUE(removed);
    EXPECT_TRUE(removed->isVisible());
}

}  // namespace
}  // namespace hushtally
