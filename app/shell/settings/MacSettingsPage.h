#pragma once

#include "kit/RefusedRows.h"
#include "platform/AppLanguage.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace hushtally {

class AppState;
class DockIconPolicy;
class MacAppearanceSettings;
class UserDefaults;
struct DefaultsValue;

// The settings page: which cards it shows and the rules of its own rows (language, glass, aura,
// menu-bar icon, Dock icon), as properties for its QML view. The hosted cards are their own models,
// handed in already made (none where the run has no such service).
class MacSettingsPage : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool showsServiceCards READ showsServiceCards CONSTANT)
    Q_PROPERTY(bool showsUpdateCard READ showsUpdateCard CONSTANT)
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY textsChanged)
    Q_PROPERTY(QStringList languageOptions READ languageOptions NOTIFY textsChanged)
    Q_PROPERTY(int languageIndex READ languageIndex NOTIFY textsChanged)
    Q_PROPERTY(QStringList glassOptions READ glassOptions NOTIFY textsChanged)
    Q_PROPERTY(int glassIndex READ glassIndex NOTIFY settingsChanged)
    Q_PROPERTY(bool animatesAura READ animatesAura NOTIFY settingsChanged)
    Q_PROPERTY(bool menuBarIconOn READ menuBarIconOn NOTIFY settingsChanged)
    Q_PROPERTY(bool menuBarIconEnabled READ menuBarIconEnabled NOTIFY settingsChanged)
    Q_PROPERTY(bool hidesDockIcon READ hidesDockIcon NOTIFY settingsChanged)
    Q_PROPERTY(bool dockVisibilityError READ dockVisibilityError NOTIFY dockVisibilityErrorChanged)
    // Beside the picker: the language chosen last was not stored (empty otherwise).
    Q_PROPERTY(QString languageError READ languageError NOTIFY errorsChanged)
    // Beside each row ("glass", "aura", "menuBarIcon", "hideDockIcon") whose last change was not
    // stored: what to tell the user; rows stored fine are absent.
    Q_PROPERTY(QVariantMap settingErrors READ settingErrors NOTIFY errorsChanged)
    Q_PROPERTY(bool showsRemovedDevices READ showsRemovedDevices NOTIFY showsRemovedDevicesChanged)
    Q_PROPERTY(QObject* recording READ recording CONSTANT)
    Q_PROPERTY(QObject* pairing READ pairing CONSTANT)
    Q_PROPERTY(QObject* sync READ sync CONSTANT)
    Q_PROPERTY(QObject* updates READ updates CONSTANT)
    Q_PROPERTY(QObject* removedDevices READ removedDevices CONSTANT)
    Q_PROPERTY(QObject* appIcon READ appIcon CONSTANT)
    Q_PROPERTY(QObject* appearance READ appearance CONSTANT)
    Q_PROPERTY(QVariantMap symbols READ symbols CONSTANT)

public:
    struct Cards {
        QObject* recording = nullptr;
        QObject* pairing = nullptr;
        QObject* sync = nullptr;
        QObject* updates = nullptr;  // none without an update function
        QObject* removedDevices = nullptr;
        QObject* appIcon = nullptr;
    };
    struct Services {
        UserDefaults& defaults;
        AppState& app;
        std::function<void(AppLanguage)> selectLanguage;
        DockIconPolicy* dock = nullptr;  // none in a demo run
        std::function<void()> applyStoredAppIcon;
        bool isDemo = false;
        // The window's page looks, edited in place; none leaves out the Today and Stats cards.
        MacAppearanceSettings* appearance = nullptr;
    };

    // The page takes ownership of the cards.
    MacSettingsPage(Services services, Cards cards, QObject* parent = nullptr);

    bool showsServiceCards() const { return !services_.isDemo; }
    bool showsUpdateCard() const { return !services_.isDemo && cards_.updates; }
    QVariantMap texts() const;
    // The icon names of the card headings and the removed-devices button.
    QVariantMap symbols() const;
    QStringList languageOptions() const;
    int languageIndex() const;
    QStringList glassOptions() const;
    int glassIndex() const;
    bool animatesAura() const;
    // On, and fixed, while the Dock icon is hidden: the tray item is the only way back then.
    bool menuBarIconOn() const;
    bool menuBarIconEnabled() const { return !hidesDockIcon(); }
    bool hidesDockIcon() const;
    bool dockVisibilityError() const { return dockVisibilityError_; }
    QString languageError() const;
    QVariantMap settingErrors() const;
    bool showsRemovedDevices() const { return showsRemovedDevices_; }
    QObject* recording() const { return cards_.recording; }
    QObject* pairing() const { return cards_.pairing; }
    QObject* sync() const { return cards_.sync; }
    QObject* updates() const { return cards_.updates; }
    QObject* removedDevices() const { return cards_.removedDevices; }
    QObject* appIcon() const { return cards_.appIcon; }
    QObject* appearance() const;

    // The picker hands the language on; the page stores nothing itself.
    Q_INVOKABLE void selectLanguage(int index);
    Q_INVOKABLE void selectGlass(int index);
    Q_INVOKABLE void setAnimatesAura(bool on);
    Q_INVOKABLE void setMenuBarIconOn(bool on);
    Q_INVOKABLE void setDockIconHidden(bool hide);
    Q_INVOKABLE void acknowledgeDockError();
    Q_INVOKABLE void showRemovedDevices();
    Q_INVOKABLE void closeRemovedDevices();
    // The defaults took a row's value and then could not store it (the stored value already reads
    // back): the row shows it and says why; the Dock icon follows its stored value. Other keys are
    // not the page's.
    void settingNotStored(std::string_view key);

signals:
    void textsChanged();
    void settingsChanged();
    void dockVisibilityErrorChanged();
    void showsRemovedDevicesChanged();
    void errorsChanged();

private:
    // Whether the defaults took the value; the row says so beside it until it is stored.
    bool store(std::string_view key, const DefaultsValue& value);
    void setRefused(std::string_view key, bool refused);

    Services services_;
    Cards cards_;
    bool dockVisibilityError_ = false;
    bool showsRemovedDevices_ = false;
    bool languageRefused_ = false;
    RefusedRows refused_;
};

}  // namespace hushtally
