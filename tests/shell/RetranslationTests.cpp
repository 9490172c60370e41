// A new language reaches every text of the window.
#include "platform/defaults/UserDefaults.h"
#include "shell/AppState.h"
#include "shell/MacWindowModel.h"
#include "shell/MainWindow.h"
#include "shell/PreviewFlow.h"
#include "support/SwitchableLanguage.h"
#include "support/QuickItems.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

using testing::findItem;

// An item that isn't found yields "<missing>" instead of a null dereference, so a renamed or
// absent item shows up in the list comparison as a readable mismatch.
QString itemText(const MainWindow& window, const char* name) {
    QQuickItem* item = findItem(window.window()->contentItem(), QString::fromUtf8(name));
    return item ? item->property("text").toString() : QStringLiteral("<missing>");
}

TEST(MacWindowModel, ANewLanguageRetranslatesTheWindow) {
    testing::SwitchableLanguage language;
    // Declared before `window`, as `app` is, so both are destroyed after the window whose model
    // was built from them.
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    AppState app(AppLanguage::system);
    MainWindow window(
        [&] {
            MainWindow::Parts parts;
            parts.model = std::make_unique<MacWindowModel>(
                MacWindowModel::Services{.app = app, .defaults = *defaults, .isDemo = true});
            return parts;
        },
        false);
    window.open(false);
    QCoreApplication::processEvents();
    ASSERT_TRUE(window.window());
    // The order here fixes the order of both expected lists: entry 0 is the section title, entry 5
    // the status line.
    const char* const names[] = {"sectionTitle", "sidebar-today", "sidebar-stats", "sidebar-devices",
                                 "sidebar-settings", "statusLine"};
    std::vector<QString> before;
    for (const char* name : names) before.push_back(itemText(window, name));
    // The Chinese texts are checked first, so the English ones below prove a change, not just a
    // start in English.
    EXPECT_EQ(before, (std::vector<QString>{"今天", "今天", "统计", "设备", "设置", "示例数据"}));

    language.select(AppLanguage::english);
    // The same window stays open; items are looked up again by name afterwards, so no pointer is
    // kept across the switch.
    window.retranslate();
    QCoreApplication::processEvents();
    std::vector<QString> after;
    for (const char* name : names) after.push_back(itemText(window, name));
    EXPECT_EQ(after, (std::vector<QString>{"Today", "Today", "Stats", "Devices", "Settings", "Sample Data"}));
}

}  // namespace
}  // namespace hushtally
