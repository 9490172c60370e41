#pragma once

#include "preview/ListeningPreview.h"
#include "shell/HeadphoneEditing.h"
#include "shell/MacSection.h"

#include <QObject>
#include <set>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <expected>
#include <functional>
#include <map>
#include <optional>

namespace hushtally {

class AppState;
class MacHeadphoneStore;
class HeadphoneArtworkSource;
class MacAppearanceSettings;
enum class MacBackdrop;
enum class AuraTone;
class MacOutputRecorder;
class PreviewFlow;
class UserDefaults;

// The selected headphone of a window, shared with the Devices page. Signals only real changes.
class MacHeadphoneSelection : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    const std::optional<std::string>& id() const { return id_; }
    void setID(std::optional<std::string> id) {
        if (id == id_) return;
        id_ = std::move(id);
        emit idChanged();
    }

signals:
    void idChanged();

private:
    std::optional<std::string> id_;
};

// The headphone a selection resolves to: the selected one, else the first, else none.
const PreviewHeadphone* selectedHeadphone(const std::vector<PreviewHeadphone>& headphones,
                                          const std::optional<std::string>& selectedID);

// Everything the main window shows besides the pages, as properties for its QML view: the current
// section, which page hosts exist, the loading state, the sidebar footer's status line, the aura
// behind the pages and the edit button. Made with the window and destroyed with it; the section
// itself lives in the application state and outlives the window.
class MacWindowModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString section READ section NOTIFY sectionChanged)
    Q_PROPERTY(QString sidebarSelection READ sidebarSelection NOTIFY sectionChanged)
    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(bool showsSectionTitle READ showsSectionTitle NOTIFY sectionChanged)
    Q_PROPERTY(QVariantList sidebarSections READ sidebarSections NOTIFY textsChanged)
    Q_PROPERTY(QString settingsTitle READ settingsTitle NOTIFY textsChanged)
    Q_PROPERTY(QString settingsSymbol READ settingsSymbol CONSTANT)
    Q_PROPERTY(QStringList visitedPages READ visitedPages NOTIFY visitedPagesChanged)
    Q_PROPERTY(bool hasPreview READ hasPreview NOTIFY previewChanged)
    Q_PROPERTY(bool showsLoading READ showsLoading NOTIFY loadingChanged)
    Q_PROPERTY(QString loadingText READ loadingText NOTIFY textsChanged)
    Q_PROPERTY(bool showsStatusLine READ showsStatusLine NOTIFY statusLineChanged)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY statusLineChanged)
    Q_PROPERTY(bool isDemo READ isDemo CONSTANT)
    Q_PROPERTY(int auraTone READ auraTone NOTIFY auraChanged)
    Q_PROPERTY(bool showsAura READ showsAura NOTIFY auraChanged)
    Q_PROPERTY(bool animatesAura READ animatesAura NOTIFY auraChanged)
    Q_PROPERTY(bool showsEditButton READ showsEditButton NOTIFY auraChanged)
    Q_PROPERTY(QString editButtonTitle READ editButtonTitle NOTIFY textsChanged)
    Q_PROPERTY(QString editButtonSymbol READ editButtonSymbol CONSTANT)
    Q_PROPERTY(bool isEditingHeadphone READ isEditingHeadphone NOTIFY editingHeadphoneChanged)
    Q_PROPERTY(bool showsSettingsFileChanged READ showsSettingsFileChanged NOTIFY settingsFileChangedChanged)
    Q_PROPERTY(QVariantMap settingsFileChangedTexts READ settingsFileChangedTexts NOTIFY textsChanged)

public:
    struct Services {
        AppState& app;
        UserDefaults& defaults;
        MacOutputRecorder* recorder = nullptr;  // none in a demo run
        PreviewFlow* flow = nullptr;            // none in a demo run
        bool isDemo = false;
        MacHeadphoneStore* store = nullptr;     // none in a demo run
        std::function<Date()> clock;            // the wall clock when not given
        HeadphoneArtworkSource* artwork = nullptr;  // catalog pictures; none in a demo run
        MacAppearanceSettings* appearance = nullptr;  // the pages' looks; without it Today and Stats show the aura
    };

    explicit MacWindowModel(Services services, QObject* parent = nullptr);
    ~MacWindowModel() override;

    MacSection currentSection() const;
    QString section() const;
    QString sidebarSelection() const;
    QString title() const;
    // The settings page draws its own large title; the window draws the others' above their pages.
    bool showsSectionTitle() const;
    QVariantList sidebarSections() const;
    QString settingsTitle() const;
    QString settingsSymbol() const;
    QStringList visitedPages() const;
    bool isPageBuilt(MacSection section) const;
    bool hasPreview() const { return displayedPreview() != nullptr; }
    bool showsLoading() const;
    QString loadingText() const;
    bool showsStatusLine() const;
    QString statusLine() const;
    bool isDemo() const { return isDemo_; }
    // The aura's tone as the kit's AuraBackground takes it (the tone's index).
    int auraTone() const;
    // The backdrop behind the current page: Today and Stats as their stored looks say, the Devices
    // page always the aura, the settings page always plain.
    MacBackdrop sectionBackdrop() const;
    bool showsAura() const;
    bool animatesAura() const;
    bool showsEditButton() const;
    QString editButtonTitle() const;
    QString editButtonSymbol() const;
    // The alert that says, once a run, that another program changed the settings file and what to do.
    bool showsSettingsFileChanged() const;
    QVariantMap settingsFileChangedTexts() const;

    // The demo preview in a demo run, else the presented one (none until the first presentation).
    const ListeningPreview* displayedPreview() const;
    MacHeadphoneSelection& headphoneSelection() { return headphoneSelection_; }
    // Where the pages' headphone pictures come from; none in a demo run (built-in pictures only).
    HeadphoneArtworkSource* artwork() const { return artwork_; }

    // The headphone whose editor sheet is open.
    const std::optional<PreviewHeadphone>& editingHeadphone() const { return editingHeadphone_; }
    bool isEditingHeadphone() const { return editingHeadphone_.has_value(); }
    // What the open sheet shows; none while no sheet is open or no preview is displayed.
    std::optional<HeadphoneEditorInputs> editorSheet() const;
    // The open sheet's actions, for the headphone it edits.
    [[nodiscard]] std::expected<void, StoreError> saveHeadphone(const HeadphonePreferences& preferences);
    [[nodiscard]] std::expected<void, StoreError> removeHeadphone();
    // What the settings page lists as removed, and its restore action.
    std::map<std::string, RemovedDeviceDetails> removedHeadphonesList() const;
    [[nodiscard]] std::expected<void, StoreError> restoreRemovedHeadphone(const std::string& key);

    // The sidebar list's selection: "" deselects, which changes nothing while settings is shown.
    Q_INVOKABLE void selectSidebar(const QString& rawValue);
    Q_INVOKABLE void showSettings();
    // Selects the headphone (whether or not one has the id) and shows the Devices page.
    Q_INVOKABLE void openDevice(const QString& headphoneID);
    // The edit button: opens the sheet for the headphone the selection resolves to.
    Q_INVOKABLE void editHeadphone();
    Q_INVOKABLE void dismissEditor();
    Q_INVOKABLE void acknowledgeSettingsFileChanged();
    // The language changed: every text is looked up again.
    void retranslate();

signals:
    void sectionChanged();
    void textsChanged();
    void visitedPagesChanged();
    void previewChanged();
    void loadingChanged();
    void statusLineChanged();
    void auraChanged();
    void editingHeadphoneChanged();
    void settingsFileChangedChanged();

private:
    void visitCurrentPage();
    void demoChanged();
    // The selection follows a headphone whose key was merged into another.
    void followMerges();
    AuraTone currentAuraTone() const;

    AppState& app_;
    UserDefaults& defaults_;
    MacOutputRecorder* recorder_;
    PreviewFlow* flow_;
    bool isDemo_;
    MacHeadphoneStore* store_;
    std::function<Date()> clock_;
    HeadphoneArtworkSource* artwork_;
    MacAppearanceSettings* appearance_;
    std::optional<ListeningPreview> demoPreview_;
    std::set<MacSection> visited_;
    MacHeadphoneSelection headphoneSelection_;
    HeadphoneEditing editing_;
    std::optional<PreviewHeadphone> editingHeadphone_;
};

}  // namespace hushtally
