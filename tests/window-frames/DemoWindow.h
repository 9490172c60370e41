/*
 * Builds a complete demo window for the frame tests, on in-memory defaults and in simplified
 * Chinese. The constructor opens it, and tests then switch pages through visit or through the
 * window's model. Declaration order matters: the window is built last, from the members above it,
 * and destroyed first, so it must stay below them.
 */
#pragma once

#include "pages/DevicesView.h"
#include "pages/StatsView.h"
#include "pages/TodayView.h"
#include "platform/EventHub.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/support/LanguageFixture.h"
#include "shell/AppState.h"
#include "shell/DevicesPageFactory.h"
#include "shell/MacWindowModel.h"
#include "shell/MainWindow.h"
#include "shell/PreviewFlow.h"
#include "shell/StatsPageFactory.h"
#include "shell/TodayPageFactory.h"

#include <QQuickWindow>
#include <QString>
#include <QTest>

#include <initializer_list>
#include <memory>

namespace hushtally::testing {

// The demo window as the application makes it, with its Today, Stats and Devices pages, opened on
// the Today page.
struct DemoWindow {
    const LanguageFixture chinese{"zh-Hans-CN", "CN"};
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    EventHub events;
    AppState app{AppLanguage::simplifiedChinese};
    MainWindow window{[this] {
                          MainWindow::Parts parts;
                          parts.model = std::make_unique<MacWindowModel>(
                              MacWindowModel::Services{.app = app, .defaults = *defaults, .isDemo = true});
                          // The page sources take *parts.model, so the model must exist first.
                          // Returning parts hands on the owning pointer, and the model itself
                          // stays at the same address.
                          const TodayPageSources pages{*parts.model, *defaults, events};
                          parts.todayPage = makeTodayPage(pages);
                          parts.statsPage = makeStatsPage(pages);
                          parts.devicesPage = makeDevicesPage(DevicesPageSources{*parts.model, *defaults, events});
                          return parts;
                      },
                      false};

    DemoWindow() { window.open(true); }
    // Shows each section in turn, a tenth of a second each.
    void visit(std::initializer_list<const char*> sections) {
        for (const char* section : sections) {
            window.model()->selectSidebar(QString::fromLatin1(section));
            // qWait runs the event loop, so the page can load and be drawn during the wait.
            QTest::qWait(100);
        }
    }
    QQuickWindow* quick() const { return window.window(); }
};

}  // namespace hushtally::testing
