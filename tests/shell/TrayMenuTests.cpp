/*
 * Drives the tray menu through its own actions and reads the results back from the recorder, from
 * counters and from drawn pixels. Triggering the pause item changes the recorder, whose new state
 * then shows in the texts of the status and pause items. The other items end in callbacks that the
 * fixture counts. Colours come from a settable colour scheme, and the last test checks them twice,
 * as contrast within the palette and as the grey level of the rendered menu.
 */
#include "monitoring/MacOutputRecorder.h"
#include "platform/defaults/UserDefaults.h"
#include "shell/TrayMenu.h"
#include "support/IdleRecorder.h"
#include "support/SwitchableLanguage.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace hushtally {
namespace {

// A recorder over a temporary folder, with the tray menu over it and the actions counted.
struct TrayFixture {
    testing::IdleRecorder idle;
    // Refers into idle, so idle has to be declared first.
    MacOutputRecorder& recorder = idle.recorder;
    int opened = 0;
    int settings = 0;
    int quits = 0;
    FixedColorSchemeSettings scheme;
    // Declared last because it is built from the recorder and the scheme above. The callbacks
    // capture this, so a fixture has to stay where it was made.
    TrayMenu menu{recorder, TrayMenu::Actions{[this] { ++opened; }, [this] { ++settings; }, [this] { ++quits; }},
                  scheme};

    std::vector<QString> texts() {
        std::vector<QString> result;
        // A separator is listed as a dash, so the comparison covers its place among the items too.
        for (auto* action : menu.menu().actions()) result.push_back(action->isSeparator() ? QString("—") : action->text());
        return result;
    }
};

TEST(TrayMenu, ItemsInOrderFollowingTheRecorder) {
    TrayFixture tray;
    EXPECT_EQ(tray.texts(), (std::vector<QString>{"等待耳机输出", "暂停记录", "—", "打开 Hushtally", "设置…", "退出 Hushtally"}));
    EXPECT_FALSE(tray.menu.statusAction().isEnabled());

    tray.menu.pauseAction().trigger();
    EXPECT_TRUE(tray.recorder.isPaused());
    EXPECT_EQ(tray.menu.statusAction().text(), "记录已暂停");
    EXPECT_EQ(tray.menu.pauseAction().text(), "恢复记录");

    tray.menu.pauseAction().trigger();
    EXPECT_FALSE(tray.recorder.isPaused());
    EXPECT_EQ(tray.menu.pauseAction().text(), "暂停记录");
    EXPECT_EQ(tray.menu.statusAction().text(), "等待耳机输出");
}

TEST(TrayMenu, RecordingSwitchedOffDisablesPause) {
    TrayFixture tray;
    ASSERT_TRUE(tray.recorder.setEnabled(false));
    EXPECT_EQ(tray.menu.statusAction().text(), "记录已关闭");
    EXPECT_FALSE(tray.menu.pauseAction().isEnabled());
    ASSERT_TRUE(tray.recorder.setEnabled(true));
    EXPECT_TRUE(tray.menu.pauseAction().isEnabled());
}

TEST(TrayMenu, ActionsReachTheApplication) {
    TrayFixture tray;
    tray.menu.openAction().trigger();
    tray.menu.settingsAction().trigger();
    // Triggered a second time, so the expected count of 2 tells the settings callback apart from
    // the other two.
    tray.menu.settingsAction().trigger();
    tray.menu.quitAction().trigger();
    EXPECT_EQ(tray.opened, 1);
    EXPECT_EQ(tray.settings, 2);
    EXPECT_EQ(tray.quits, 1);
}

TEST(TrayMenu, ANewLanguageRetranslatesEveryItem) {
    // Declared before the tray, so it is in place when the menu makes its first texts and outlives
    // the menu.
    testing::SwitchableLanguage language;
    TrayFixture tray;
    EXPECT_EQ(tray.texts(), (std::vector<QString>{"等待耳机输出", "暂停记录", "—", "打开 Hushtally", "设置…", "退出 Hushtally"}));

    // What the application does on a new language: the recorder's status, then the menu.
    language.select(AppLanguage::english);
    tray.recorder.refreshStatus();
    tray.menu.retranslate();
    EXPECT_EQ(tray.texts(), (std::vector<QString>{"Waiting for headphone output", "Pause Recording", "—",
                                                  "Open Hushtally", "Settings…", "Quit Hushtally"}));
}

// WCAG's contrast ratio of two opaque colours.
double contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& colour) {
        const auto channel = [](double value) {
            // Undoes the sRGB transfer curve, which is linear near black and a power curve above.
            // A channel of 0 stays 0 and 1 stays 1.
            return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
    };
    const double first = luminance(a);
    const double second = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. White and
    // black give 1.05 / 0.05 = 21, two equal colours give 1.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// The menu drawn as it would pop up; kept under screenshots/ for a look.
QImage drawnMenu(TrayMenu& menu, const char* name) {
    // The menu is not popped up here, so it is given its full size before it is rendered.
    menu.menu().adjustSize();
    const QImage image = menu.menu().grab().toImage();
    QDir().mkpath(QStringLiteral(HUSHTALLY_SCREENSHOTS));
    image.save(QStringLiteral(HUSHTALLY_SCREENSHOTS "/") + QLatin1String(name));
    return image;
}

// The mean grey level of the image's middle column, away from the frame: the menu's surface.
double surfaceLevel(const QImage& image) {
    double sum = 0;
    int count = 0;
    // Leaves out four rows at the top and at the bottom, and reads one column, five pixels in from
    // the last.
    for (int y = 4; y < image.height() - 4; ++y) {
        sum += qGray(image.pixel(image.width() - 6, y));
        ++count;
    }
    // With a height of 8 or less no row is read, and -1 takes the place of a division by zero.
    return count > 0 ? sum / count : -1;
}

TEST(TrayMenu, DrawnInTheDesktopsColourScheme) {
    TrayFixture tray;
    struct Step {
        ColorScheme scheme;
        const char* screenshot;
        bool darkSurface;
    };
    // Dark first, then light, so the second step shows the menu follows a change; a desktop without
    // a preference gets the window's dark look.
    for (const Step& step : {Step{ColorScheme::dark, "tray-menu-dark.png", true},
                             Step{ColorScheme::light, "tray-menu-light.png", false},
                             Step{ColorScheme::noPreference, "tray-menu-no-preference.png", true}}) {
        SCOPED_TRACE(step.screenshot);
        tray.scheme.set(step.scheme);
        const QPalette& palette = tray.menu.menu().palette();
        // The status item is disabled, so its text depends on the disabled group as much as the
        // others do on the active one. 4.5 is WCAG's minimum for normal text.
        for (const auto group : {QPalette::Active, QPalette::Disabled}) {
            EXPECT_GE(contrast(palette.color(group, QPalette::WindowText), palette.color(group, QPalette::Window)), 4.5);
        }
        EXPECT_GE(contrast(palette.color(QPalette::HighlightedText), palette.color(QPalette::Highlight)), 4.5);

        const QImage image = drawnMenu(tray.menu, step.screenshot);
        ASSERT_FALSE(image.isNull());
        const double level = surfaceLevel(image);
        // Grey levels run from 0 to 255; a surface between 60 and 200 passes neither branch.
        if (step.darkSurface) {
            EXPECT_LT(level, 60);
        } else {
            EXPECT_GT(level, 200);
        }
    }
}

}  // namespace
}  // namespace hushtally
