// The main window hosts the settings page from the page model it is given, once settings is visited.
#include "platform/UserDefaults.h"
#include "shell/AppIconStyle.h"
#include "shell/AppState.h"
#include "shell/MacWindowModel.h"
#include "shell/MainWindow.h"
#include "shell/PreviewFlow.h"
#include "shell/settings/MacSettingsPage.h"
#include "shell/settings/SettingsPageFactory.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

class NoIcon final : public AppIconTarget {
public:
    void setApplicationIcon(const std::optional<QImage>&) override {}
};

QQuickItem* findItem(QQuickItem* root, const QString& name) {
    if (root->objectName() == name) return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findItem(child, name)) return found;
    }
    return nullptr;
}

TEST(SettingsPage, TheWindowHostsThePageInADemoRun) {
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    AppState app{AppLanguage::simplifiedChinese};
    NoIcon icon;
    MainWindow window(
        [&] {
            MainWindow::Parts parts;
            parts.model = std::make_unique<MacWindowModel>(MacWindowModel::Services{app, *defaults, nullptr, nullptr, true});
            parts.settingsPage = makeSettingsPage(SettingsPageSources{
                .defaults = *defaults, .app = app, .selectLanguage = {}, .appIcon = icon, .isDemo = true});
            return parts;
        },
        false);
    window.open(false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(findItem(window.window()->contentItem(), "settingsPage"));

    window.model()->showSettings();
    QCoreApplication::processEvents();
    QQuickItem* page = findItem(window.window()->contentItem(), "settingsPage");
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isVisible());
    QQuickItem* recording = findItem(page, "recordingCard");
    ASSERT_TRUE(recording);
    EXPECT_FALSE(recording->isVisible());
    QQuickItem* removed = findItem(page, "settingsRemovedDevices");
    ASSERT_TRUE(removed);
    EXPECT_TRUE(removed->isVisible());
}

}  // namespace
}  // namespace hushtally
