#pragma once

#include <QObject>

#include <memory>

namespace hushtally {

class ArtworkCatalogAccess;
class BatteryStateSource;
class EventHub;
class ForegroundSegmenter;
class HeadphoneArtworkStore;
class HeadphoneArtworkSource;
class HeadphoneBatteryMonitor;
class HeadphoneEditor;
class MacWindowModel;
class UserDefaults;

// What one window's headphone editor is made from. Without a battery monitor (a demo run) the style
// preview shows no levels; without the artwork store the picker offers the built-in pictures only.
struct EditorSheetSources {
    MacWindowModel& window;
    UserDefaults& defaults;
    EventHub& events;
    HeadphoneBatteryMonitor* battery = nullptr;
    HeadphoneArtworkStore* artworkStore = nullptr;
};

// The editor of the sheet the window has open: made when the window starts editing a headphone and
// destroyed when it stops, so every sheet starts from the headphone and a closed sheet's picture job
// delivers nothing. Its save and removal act through the window.
class EditorSheetHost : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* editor READ editorObject NOTIFY editorChanged)

public:
    explicit EditorSheetHost(const EditorSheetSources& sources, QObject* parent = nullptr);
    ~EditorSheetHost() override;

    HeadphoneEditor* editor() const { return editor_.get(); }
    QObject* editorObject() const;

signals:
    void editorChanged();

private:
    void follow();

    MacWindowModel& window_;
    UserDefaults& defaults_;
    EventHub& events_;
    std::unique_ptr<BatteryStateSource> battery_;
    std::unique_ptr<ArtworkCatalogAccess> catalog_;
    std::unique_ptr<HeadphoneArtworkSource> noArtwork_;
    std::shared_ptr<const ForegroundSegmenter> segmenter_;
    std::unique_ptr<HeadphoneEditor, void (*)(HeadphoneEditor*)> editor_;
};

}  // namespace hushtally
