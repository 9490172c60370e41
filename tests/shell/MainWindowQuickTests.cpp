// The window's QML view over its model, offscreen: page hosts, the loading indicator, the footer.
#include "platform/UserDefaults.h"
#include "shell/AppState.h"
#include "shell/MacWindowModel.h"
#include "shell/MainWindow.h"
#include "shell/PreviewFlow.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

struct QuickWindowFixture {
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    AppState app{AppLanguage::simplifiedChinese};
    MainWindow window;

    explicit QuickWindowFixture(bool demo)
        : window(
              [this, demo] {
                  MainWindow::Parts parts;
                  parts.model = std::make_unique<MacWindowModel>(MacWindowModel::Services{app, *defaults, nullptr, nullptr, demo});
                  return parts;
              },
              false) {
        window.open(false);
        QCoreApplication::processEvents();
    }

    // Items in the visual tree: a Loader's item hangs below it as a visual child.
    QQuickItem* item(const char* name) const { return find(window.window()->contentItem(), QString::fromUtf8(name)); }
    static QQuickItem* find(QQuickItem* root, const QString& name) {
        if (root->objectName() == name) return root;
        for (QQuickItem* child : root->childItems()) {
            if (QQuickItem* found = find(child, name)) return found;
        }
        return nullptr;
    }
    bool shown(const char* name) const {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }
};

TEST(MacWindowModel, QuickPagesAreBuiltOnFirstVisitAndKept) {
    QuickWindowFixture f(true);
    ASSERT_TRUE(f.window.window());
    QPointer<QQuickItem> today = f.item("page-today");
    ASSERT_TRUE(today);
    EXPECT_FALSE(f.item("page-stats"));
    EXPECT_FALSE(f.item("page-devices"));
    EXPECT_FALSE(f.item("page-settings"));

    f.window.model()->selectSidebar("stats");
    QCoreApplication::processEvents();
    ASSERT_TRUE(f.item("page-stats"));
    EXPECT_FALSE(today->isVisible());
    f.window.model()->selectSidebar("today");
    QCoreApplication::processEvents();
    EXPECT_EQ(f.item("page-today"), today.data());
    EXPECT_TRUE(today->isVisible());
    EXPECT_FALSE(f.item("page-stats")->isVisible());
    EXPECT_FALSE(f.item("page-devices"));
}

TEST(MacWindowModel, QuickLoadingIndicatorAndFooter) {
    QuickWindowFixture demo(true);
    EXPECT_FALSE(demo.shown("loadingIndicator"));
    ASSERT_TRUE(demo.item("statusLine"));
    EXPECT_TRUE(demo.shown("statusLine"));
    EXPECT_EQ(demo.item("statusLine")->property("text").toString(), "示例数据");

    QuickWindowFixture loading(false);
    EXPECT_TRUE(loading.shown("loadingIndicator"));
    EXPECT_FALSE(loading.item("page-today"));  // no data page before a preview
    loading.window.model()->showSettings();
    QCoreApplication::processEvents();
    EXPECT_FALSE(loading.shown("loadingIndicator"));
    EXPECT_TRUE(loading.shown("page-settings"));
    EXPECT_EQ(loading.item("sectionTitle")->property("text").toString(), "设置");
}

TEST(MacWindowModel, QuickClosingDestroysTheWindowAndReopeningKeepsTheSection) {
    QuickWindowFixture f(true);
    f.window.model()->selectSidebar("devices");
    QPointer<QQuickWindow> first = f.window.window();
    first->close();
    for (int i = 0; i < 5 && first; ++i) QCoreApplication::processEvents();
    EXPECT_FALSE(first);
    EXPECT_FALSE(f.window.model());
    f.window.open(true);
    f.window.open(true);  // opening again never makes a second window
    ASSERT_TRUE(f.window.window());
    EXPECT_EQ(f.window.model()->section(), "devices");
    EXPECT_TRUE(f.item("page-devices"));
    EXPECT_FALSE(f.item("page-today"));
}

}  // namespace
}  // namespace hushtally
