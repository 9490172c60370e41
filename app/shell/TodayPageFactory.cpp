/*
 * Builds the Today page and the name models its headphones are shown with. The page receives the
 * current preview and looks once, then follows the change signals of the window and the appearance
 * settings. Opening a headphone goes the other way, from the page to the window.
 */
#include "shell/TodayPageFactory.h"

#include "kit/MacAppearanceSettings.h"
#include "kit/MacHeadphoneNameModel.h"
#include "pages/TodayView.h"
#include "shell/MacWindowModel.h"

#include <QPointer>

namespace hushtally {
namespace {

// A demo run has no battery monitor: its names show no badge.
class NoBatteryStates final : public BatteryStateSource {
public:
    // The same empty state for whichever device is asked about.
    HeadphoneBatteryDisplay::State displayState(const HeadphoneBatteryDisplay::Device&) override { return {}; }
};

}  // namespace

DeviceUsageCardModel::NameModels pageNameModels(const TodayPageSources& sources) {
    std::shared_ptr<BatteryStateSource> states;
    if (sources.battery) {
        states = std::make_shared<MonitorBatteryStates>(*sources.battery);
    } else {
        states = std::make_shared<NoBatteryStates>();
    }
    // The function shares ownership of the battery source, since the models are given a plain
    // reference to it. Events and defaults are captured by reference to the objects themselves:
    // those must outlive the function, while the sources struct need not.
    return [states, &events = sources.events, &defaults = sources.defaults](const PreviewHeadphone& headphone) {
        auto model = std::make_unique<MacHeadphoneNameModel>(*states, events, defaults);
        model->setHeadphone(headphone);
        return model;
    };
}

std::unique_ptr<TodayView> makeTodayPage(const TodayPageSources& sources) {
    QPointer<MacWindowModel> window(&sources.window);
    // The page may call this after the window is gone; the guarded pointer is then null and
    // nothing opens.
    auto page = std::make_unique<TodayView>(TodayView::Services{
        [window](const std::string& id) {
            if (window) window->openDevice(QString::fromStdString(id));
        },
        pageNameModels(sources), sources.window.artwork()});
    TodayView* today = page.get();
    const auto present = [today, window] {
        if (const ListeningPreview* preview = window ? window->displayedPreview() : nullptr) today->setPreview(*preview);
    };
    // The signal reports later changes alone, so a preview already displayed has to be fetched
    // here.
    present();
    QObject::connect(&sources.window, &MacWindowModel::previewChanged, today, present);
    if (MacAppearanceSettings* appearance = sources.appearance) {
        const auto applyLooks = [today, appearance] {
            today->setWallpaper(appearance->todayWallpaper());
            today->setDataTextColor(appearance->todayTextColor());
        };
        applyLooks();
        QObject::connect(appearance, &MacAppearanceSettings::todayChanged, today, applyLooks);
    }
    return page;
}

}  // namespace hushtally
