#pragma once

#include "platform/AppPaths.h"
#include "platform/ColorScheme.h"
#include "platform/KeyedTask.h"
#include "widgets/SnapshotProvider.h"
#include "widgets/WallClockTimer.h"
#include "widgets/WidgetClockPlan.h"
#include "widgets/WidgetInstances.h"
#include "widgets/WidgetSettingsModel.h"
#include "widgets/WidgetViewModel.h"

#include <QDBusConnection>
#include <QObject>
#include <QQmlEngine>
#include <QQuickView>

#include <map>
#include <memory>
#include <optional>

namespace hushtally {

// What a widget window's menu and the picker ask of the host.
class HostActions : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantMap texts READ texts CONSTANT)
    Q_PROPERTY(QVariantList families READ families CONSTANT)
    Q_PROPERTY(bool configurable READ configurable CONSTANT)

public:
    HostActions(int id, QVariantMap texts, QVariantList families, QObject* parent = nullptr, bool configurable = false)
        : QObject(parent), id_(id), texts_(std::move(texts)), families_(std::move(families)), configurable_(configurable) {}
    QVariantMap texts() const { return texts_; }
    QVariantList families() const { return families_; }
    bool configurable() const { return configurable_; }

signals:
    void resizeRequested(int id, const QString& family);
    void removeRequested(int id);
    void pickerRequested();
    void moved(int id, int x, int y);
    void addRequested(const QString& kind, const QString& family);
    void editRequested(int id);

public slots:
    void resize(const QString& family) { emit resizeRequested(id_, family); }
    void remove() { emit removeRequested(id_); }
    void openPicker() { emit pickerRequested(); }
    void move(int x, int y) { emit moved(id_, x, y); }
    void add(const QString& kind, const QString& family) { emit addRequested(kind, family); }
    void edit() { emit editRequested(id_); }

private:
    int id_;
    QVariantMap texts_;
    QVariantList families_;
    bool configurable_ = false;
};

// The desktop host: one frameless window per widget, kept current by one wall-clock alarm, the
// application's reload signal (bursts make at most one more pass), a resume or clock change, and the
// colour scheme (which only redraws). Providers run on the worker pool, one task for all the widgets
// asked together (a pass asks them all), which reads the snapshot and the archive once for them; the
// GUI thread applies their timelines and reads no file of the container. Reads the shared container
// only.
class DesktopHost : public QObject {
    Q_OBJECT

public:
    // `files`: how the providers read the shared container (the storage's readers; tests count, hold
    // or fail the reads there).
    DesktopHost(AppPaths paths, QDBusConnection sessionBus, QDBusConnection systemBus,
                WidgetFileAccess files = WidgetFileAccess::storage(), QObject* parent = nullptr);
    ~DesktopHost() override;

    // False when the widgets file cannot be read (it is kept; the host runs without saving). With no
    // widget yet, the picker opens, brought forward with `activationToken` (this start's, on Wayland).
    bool start(const QString& activationToken = {});
    // Shows the picker in front, on Wayland with `activationToken` (a later start's) or the one in the
    // environment.
    void openPicker(const QString& activationToken = {});
    bool pickerShown() const { return picker_ && picker_->isVisible(); }
    // What the picker's "add" does: a new widget in the first free place of the picker's screen.
    void addWidget(WidgetKind kind, WidgetFamily family);
    const std::vector<WidgetInstance>& instances() const { return instances_; }
    // The settings dialog of one widget; saving stores its values and asks that widget alone again.
    void openSettings(int id);
    // What "移除小组件" does: the widget goes from the desktop and the widgets file.
    void removeWidget(int id);
    // Passes started so far (each asks every widget for a new timeline), and those ended: a pass ends
    // once every widget in it has answered, with a timeline or a failure, or has been removed.
    int passes() const { return passesStarted_; }
    int passesEnded() const { return passesEnded_; }

private slots:
    void reloadAllTimelines();
    void prepareForSleep(bool sleeping);

private:
    struct Widget;

    using Timelines = std::vector<WidgetTimeline>;
    using Previews = std::vector<WidgetEntry>;

    void addWindow(const WidgetInstance& instance);
    QPoint placeNew(WidgetFamily family) const;
    // Asks these widgets for new timelines in one task, with one read of the container for them all.
    void request(const std::vector<int>& ids);
    void deliver(Widget& widget, WidgetTimeline timeline);
    void showPreviews(Previews previews);
    // A widget of the running pass has answered (with a timeline, a failure, or by being removed);
    // the last one ends the pass, so that a reload waiting behind it runs.
    void passArrived(Widget& widget);
    void wake();
    void rearm();
    void show(Widget& widget, Date now);
    void schedulePass();
    void startPass();
    void endPass();
    void save();
    void updateLoginItem();
    void applyScheme();
    QVariantMap texts() const;

    AppPaths paths_;
    QDBusConnection session_;
    QDBusConnection system_;
    WidgetFileAccess files_;
    WidgetInstancesFile file_;
    std::vector<WidgetInstance> instances_;
    QQmlEngine engine_;
    std::unique_ptr<PortalColorSchemeSettings> scheme_;
    WallClockTimer clock_;
    PassCoalescer coalescer_;
    int passesStarted_ = 0;
    int passesEnded_ = 0;
    bool passScheduled_ = false;
    int awaitedInPass_ = 0;
    WidgetLanguage language_;
    std::map<int, std::unique_ptr<Widget>> widgets_;
    // The tasks under way, by number; each goes once it has answered.
    std::map<int, std::unique_ptr<KeyedTask<int, Timelines>>> requests_;
    int requestsStarted_ = 0;
    std::unique_ptr<QQuickView> picker_;
    std::vector<std::unique_ptr<WidgetViewModel>> pickerModels_;
    // The previews of every kind, read on a worker; each picker model shows its kind's.
    KeyedTask<int, Previews> previews_;
    std::vector<WidgetKind> previewKinds_;
    std::unique_ptr<HostActions> pickerActions_;
    std::unique_ptr<WidgetSettingsModel> settingsModel_;
    std::unique_ptr<QQuickView> settings_;
};

}  // namespace hushtally
