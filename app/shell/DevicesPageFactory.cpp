#include "shell/DevicesPageFactory.h"

#include "kit/BatteryBadge.h"
#include "pages/DevicesView.h"
#include "platform/defaults/UserDefaults.h"
#include "shell/MacWindowModel.h"
#include "shell/TodayPageFactory.h"
#include "store/MacHeadphoneStore.h"

#include <QPointer>

namespace hushtally {
namespace {

// The store's names for the page's life; the page owns it.
class OwnedStoreNames final : public QObject {
public:
    OwnedStoreNames(MacHeadphoneStore& store, QObject* parent) : QObject(parent), names(store) {}
    HeadphoneStorePlaybackNames names;
};

}  // namespace

std::unique_ptr<DevicesView> makeDevicesPage(const DevicesPageSources& sources) {
    QPointer<MacWindowModel> window(&sources.window);
    MacHeadphoneSelection* selection = &sources.window.headphoneSelection();
    auto page = std::make_unique<DevicesView>(DevicesView::Services{
        .openSettings = [window] { if (window) window->showSettings(); },
        .select = [selection, window](const std::string& id) { if (window) selection->setID(id); },
        .names = nullptr,
        .nameModels = headphoneNameModels(sources.defaults, sources.events, sources.battery),
        .artwork = sources.window.artwork(),
    });
    DevicesView* devices = page.get();
    // Nothing is computed before the page is first shown: its view enables it.
    devices->setEnabled(false);
    if (sources.store && !sources.window.isDemo()) {
        auto* owned = new OwnedStoreNames(*sources.store, devices);
        devices->setNames(&owned->names);
        QObject::connect(sources.store, &MacHeadphoneStore::journalChanged, devices, &DevicesView::reloadNames);
        // The editor's and the rename sheet's saves that the writer thread could not store: the sheet
        // is closed by then, and the page that shows the headphones tells the user.
        QObject::connect(sources.store, &MacHeadphoneStore::journalStoreFailed, devices,
                         [devices](const QString&, bool playbackNamesOnly) { devices->reportStoreFailure(playbackNamesOnly); });
        // So is the editor's badge style, which the badges show as stored again by then.
        QObject::connect(&sources.defaults, &UserDefaults::writeFailed, devices, [devices](const QString& key) {
            if (isBatteryStyleKey(key.toStdString())) devices->reportStoreFailure();
        });
    }
    const auto present = [devices, window] {
        if (const ListeningPreview* preview = window ? window->displayedPreview() : nullptr) devices->setPreview(*preview);
    };
    const auto follow = [devices, selection] { devices->setSelection(selection->id()); };
    follow();
    present();
    QObject::connect(&sources.window, &MacWindowModel::previewChanged, devices, present);
    QObject::connect(selection, &MacHeadphoneSelection::idChanged, devices, follow);
    return page;
}

}  // namespace hushtally
