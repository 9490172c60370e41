/*
 * Runs the widgets on the desktop: one frameless window per stored instance, plus the picker and
 * the settings dialog. Data is read on workers and comes back to the GUI thread as timelines;
 * deliver stores one, show puts its current entry on the model, and a single clock wakes the host
 * for the next entry or reload. Reload signals are gathered into passes over the widgets present,
 * and a pass ends when each of them has answered or been removed. The instances_ list is what is
 * saved, while widgets_ holds the live windows under the same ids, so a change of an instance has
 * to reach the list before save is called.
 */
#include "host/DesktopHost.h"

#include "host/WidgetCommands.h"
#include "platform/Clock.h"
#include "platform/CurrentCalendar.h"
#include "platform/LoginItem.h"
#include "platform/Logging.h"
#include "platform/WindowActivation.h"
#include "widgets/ConfiguredContent.h"
#include "widgets/WidgetPlacement.h"
#include "widgets/WidgetViews.h"
#include "widgets/WidgetsModule.h"
#include "widgets/ZoneCalendar.h"
#include "widgetstorage/WidgetReloader.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlContext>
#include <QQuickItem>
#include <QScreen>
#include <QTimer>

#include <chrono>

// The host's own diagnostics: passes and drawn frames, for the end-to-end test and for debugging.
Q_LOGGING_CATEGORY(logWidgetHost, "hushtally.Hushtally.WidgetHost", QtWarningMsg)

namespace hushtally {
namespace {

// Counted from the first signal of a burst; later signals do not extend it.
constexpr std::chrono::milliseconds passSettling{300};
constexpr const char* loginEntryName = "hushtally.Hushtally.Widgets.desktop";
constexpr const char* hostUrl = "qrc:/Hushtally/Widgets/HostWindow.qml";
constexpr const char* pickerUrl = "qrc:/Hushtally/Widgets/WidgetPicker.qml";
constexpr const char* settingsUrl = "qrc:/Hushtally/Widgets/WidgetSettings.qml";

WidgetAppearance appearanceOf(ColorScheme scheme) {
    return scheme == ColorScheme::dark ? WidgetAppearance::dark : WidgetAppearance::light;
}

QVariantList familiesOf(WidgetKind kind) {
    QVariantList families;
    for (const WidgetFamily family : WidgetKinds::info(kind).families) {
        families.append(QString::fromLatin1(WidgetKinds::familyName(family)));
    }
    return families;
}

}  // namespace

// Members are destroyed in reverse order, so the window, whose QML uses the actions and the model,
// goes first. Keep the window declared after both.
struct DesktopHost::Widget {
    WidgetInstance instance;
    std::unique_ptr<WidgetViewModel> model;
    std::unique_ptr<HostActions> actions;
    std::unique_ptr<QQuickView> window;
    // The number of the latest request for this widget; only its answer is applied.
    int requests = 0;
    // A request was made that has not answered yet.
    bool awaiting = false;
    // Empty until the first answer; a failed request leaves the previous one in place.
    std::optional<WidgetTimeline> timeline;
    // The date of the entry now on the model, used to skip a redraw of the same entry. It is empty
    // while the starting placeholder is shown.
    std::optional<Date> shown;
    // Set while the running pass still counts this widget in awaitedInPass_; passArrived clears
    // it.
    bool inPass = false;
};

DesktopHost::DesktopHost(AppPaths paths, QDBusConnection sessionBus, QDBusConnection systemBus, WidgetFileAccess files,
                         QObject* parent)
    : QObject(parent),
      paths_(std::move(paths)),
      session_(std::move(sessionBus)),
      system_(std::move(systemBus)),
      files_(std::move(files)),
      file_(paths_.configuration + QStringLiteral("/widgets.json")) {
    // The engine must know the module before a view loads one of the QML sources above.
    WidgetsModule::registerModule(engine_);
    language_ = WidgetCommands::languageFor(paths_.sharedContainer);
    scheme_ = std::make_unique<PortalColorSchemeSettings>(session_);
    connect(scheme_.get(), &ColorSchemeSettings::changed, this, &DesktopHost::applyScheme);
    connect(&clock_, &WallClockTimer::fired, this, &DesktopHost::wake);
    // After a change of the system clock, the entries and wake times worked out for the old time
    // no longer fit.
    connect(&clock_, &WallClockTimer::clockChanged, this, &DesktopHost::reloadAllTimelines);
    // The empty service name accepts the signal from whichever process sends it on the session
    // bus.
    session_.connect(QString(), QString::fromLatin1(WidgetTimelineBus::objectPath),
                     QString::fromLatin1(WidgetTimelineBus::interfaceName), QString::fromLatin1(WidgetTimelineBus::reloadSignal),
                     this, SLOT(reloadAllTimelines()));
    system_.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                    QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                    SLOT(prepareForSleep(bool)));
}

DesktopHost::~DesktopHost() {
    // Pending reads go before the widgets they would deliver to. The settings view goes before its
    // model, and the picker before its models and actions, which are members and outlive this
    // body.
    requests_.clear();
    previews_.cancel();
    settings_.reset();
    settingsModel_.reset();
    widgets_.clear();
    picker_.reset();
}

// Returns false before a window is made or anything is saved, so an unreadable file is not
// overwritten with an empty list.
bool DesktopHost::start(const QString& activationToken) {
    auto loaded = file_.load();
    if (!loaded) {
        qCWarning(logPlatform).noquote() << Log::message("The widgets file cannot be read and is kept as it is: %{public}s",
                                                         {loaded.error().message});
        return false;
    }
    instances_ = std::move(*loaded);
    for (const auto& instance : instances_) addWindow(instance);
    updateLoginItem();
    // The windows exist by now, so the pass that starts after the settling time includes them.
    reloadAllTimelines();
    // Nothing on the desktop yet: the picker is the only thing a first start can show.
    if (instances_.empty()) openPicker(activationToken);
    return true;
}

// The keys are the names the QML side looks up. The texts are translated when the map is made, and
// a widget's actions receive them once, on construction.
QVariantMap DesktopHost::texts() const {
    return {{QStringLiteral("remove"), WidgetL10n::text("移除小组件", language_)},
            {QStringLiteral("add"), WidgetL10n::text("添加小组件", language_)},
            {QStringLiteral("small"), WidgetL10n::text("小", language_)},
            {QStringLiteral("medium"), WidgetL10n::text("中", language_)},
            {QStringLiteral("large"), WidgetL10n::text("大", language_)},
            {QStringLiteral("extraLarge"), WidgetL10n::text("特大", language_)},
            {QStringLiteral("edit"), WidgetL10n::text("编辑小组件", language_)}};
}

// Builds the live side of an instance already in instances_; it neither saves nor asks for data,
// which is left to the caller.
void DesktopHost::addWindow(const WidgetInstance& instance) {
    auto widget = std::make_unique<Widget>();
    widget->instance = instance;
    widget->model = std::make_unique<WidgetViewModel>(instance.kind, instance.family);
    widget->model->setLanguage(language_);
    widget->model->setAppearance(appearanceOf(scheme_->scheme()));
    widget->model->setClock(Clock::now);
    widget->model->setConfiguration(instance.configuration);
    // The placeholder until the first timeline arrives.
    widget->model->setEntry(SnapshotProvider::placeholder(Clock::now()), systemTimeZoneIdentifier());
    // The last argument tells whether the kind has a configuration schema, the same condition
    // openSettings checks before it opens.
    widget->actions = std::make_unique<HostActions>(instance.id, texts(), familiesOf(instance.kind), nullptr,
                                                    WidgetConfiguration::schema(instance.kind) != nullptr);
    connect(widget->actions.get(), &HostActions::editRequested, this, &DesktopHost::openSettings);
    connect(widget->actions.get(), &HostActions::resizeRequested, this, [this](int id, const QString& name) {
        const auto family = WidgetKinds::familyFromName(name.toStdString());
        const auto found = widgets_.find(id);
        // The name comes from QML as text, so an unknown family, a widget already gone or a size
        // the kind does not offer is ignored.
        if (!family || found == widgets_.end() || !WidgetKinds::supports(found->second->instance.kind, *family)) return;
        auto& widget = *found->second;
        widget.instance.family = *family;
        widget.model->setFamily(*family);
        widget.window->resize(WidgetKinds::familySize(*family).toSize());
        // The instance exists twice: the widget's copy is read by later requests, the one in the
        // list is saved. Both must change.
        for (auto& each : instances_) {
            if (each.id == id) each.family = *family;
        }
        save();
    });
    connect(widget->actions.get(), &HostActions::removeRequested, this, &DesktopHost::removeWidget);
    connect(widget->actions.get(), &HostActions::pickerRequested, this, [this] { openPicker(); });
    connect(widget->actions.get(), &HostActions::moved, this, [this](int id, int x, int y) {
        // The list takes the new position because save and placeNew read it there.
        for (auto& each : instances_) {
            if (each.id == id) each.position = QPoint(x, y);
        }
        save();
    });

    widget->window = std::make_unique<QQuickView>(&engine_, nullptr);
    widget->window->setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint | Qt::Tool);
    widget->window->setTitle(WidgetViews::displayName(instance.kind, language_));
    widget->window->setResizeMode(QQuickView::SizeRootObjectToView);
    // Initial properties take effect when the root object is created, so they have to be set
    // before setSource.
    widget->window->setInitialProperties({{QStringLiteral("view"), QVariant::fromValue(widget->model.get())},
                                          {QStringLiteral("actions"), QVariant::fromValue(widget->actions.get())}});
    widget->window->setSource(QUrl(QString::fromLatin1(hostUrl)));
    connect(widget->window.get(), &QQuickWindow::frameSwapped, this,
            [id = instance.id] { qCDebug(logWidgetHost, "frame of widget %d", id); });
    widget->window->resize(WidgetKinds::familySize(instance.family).toSize());
    widget->window->setPosition(instance.position);
    widget->window->show();
    widgets_[instance.id] = std::move(widget);
}

void DesktopHost::removeWidget(int id) {
    // The list entry goes first, so that the save and the login item check below see the state
    // after the removal.
    std::erase_if(instances_, [id](const WidgetInstance& each) { return each.id == id; });
    if (auto found = widgets_.find(id); found != widgets_.end()) {
        found->second->window->hide();
        // A widget removed during a pass will not answer it any more. Without counting it here,
        // awaitedInPass_ would not reach zero and the pass would not end.
        passArrived(*found->second);
        // The removal is asked from the widget's own menu, which is still running on its window, its
        // actions and its model: all of them go together once control is back in the loop.
        std::shared_ptr<Widget> removed(std::move(found->second));
        // The map entry is already an empty pointer here; erasing it at once makes a late answer
        // for this id find nothing, while the queued call keeps the widget itself alive.
        widgets_.erase(found);
        QMetaObject::invokeMethod(this, [removed] {}, Qt::QueuedConnection);
    }
    save();
    updateLoginItem();
    // The removed widget may have been the one the clock was armed for.
    rearm();
}

void DesktopHost::reloadAllTimelines() {
    // Requests while a pass waits to start are the same request.
    if (passScheduled_) return;
    // During a running pass the request stays with the coalescer, and endPass learns from finish()
    // whether another pass is needed.
    if (coalescer_.request()) schedulePass();
}

void DesktopHost::schedulePass() {
    // A burst of signals arrives over a while (the application may send one per write): a pass starts
    // once the first has settled, so the burst is one pass, and one more for what came during it.
    passScheduled_ = true;
    // With signals at 0, 100 and 250 ms, the first starts the timer, the other two are dropped by
    // passScheduled_, and one pass starts at 300 ms.
    QTimer::singleShot(passSettling, this, [this] {
        // Cleared before the pass starts, so that a signal arriving while it runs reaches the
        // coalescer instead of being dropped.
        passScheduled_ = false;
        startPass();
    });
}

void DesktopHost::prepareForSleep(bool sleeping) {
    // logind sends true before the sleep and false after it; the reload belongs to the waking,
    // when the shown entries may be hours old.
    if (!sleeping) reloadAllTimelines();
}

void DesktopHost::startPass() {
    ++passesStarted_;
    qCDebug(logWidgetHost, "timeline pass %d", passesStarted_);
    // One reading of the language for the whole pass.
    language_ = WidgetCommands::languageFor(paths_.sharedContainer);
    // The count and the inPass flags are set for the whole pass before the request goes out, so
    // the first answer cannot bring the count to zero early.
    awaitedInPass_ = 0;
    std::vector<int> ids;
    for (auto& [id, widget] : widgets_) {
        widget->inPass = true;
        ++awaitedInPass_;
        ids.push_back(id);
    }
    // Without widgets no answer would come to end the pass, and the coalescer would go on waiting
    // for it.
    if (awaitedInPass_ == 0) {
        endPass();
        return;
    }
    request(ids);
}

// Reads the timelines of the given widgets in one worker task and delivers them on return. It
// serves passes, clock reloads, new widgets and changed settings; just the widgets flagged inPass
// count towards a pass.
void DesktopHost::request(const std::vector<int>& ids) {
    struct Asked {
        int id;
        int request;
        WidgetKind kind;
        QJsonObject configuration;
    };
    std::vector<Asked> asked;
    for (const int id : ids) {
        // at() throws for an unknown id, so callers pass ids that are in widgets_ at this moment.
        auto& widget = *widgets_.at(id);
        widget.awaiting = true;
        // The worker gets copies, as the widget may be changed or removed while it reads. The
        // raised number makes older answers stale: if request 3 is still out when 4 is made, 3 is
        // skipped on arrival and the pass waits for 4.
        asked.push_back(Asked{id, ++widget.requests, widget.instance.kind, widget.instance.configuration});
    }
    if (asked.empty()) return;
    const std::optional<QString> container = paths_.sharedContainer;
    // Read here: the screens belong to the GUI thread. The worker decodes the pictures for them.
    const double pixelRatio = qGuiApp->devicePixelRatio();
    // Each request has a task under its own number, so a request for one widget can run beside a
    // pass without taking its place.
    const int number = ++requestsStarted_;
    auto& task = *requests_.emplace(number, std::make_unique<KeyedTask<int, Timelines>>()).first->second;
    task.run(
        number,
        [container, asked, files = files_, pixelRatio](std::stop_token) -> std::optional<Timelines> {
            // Looked up inside the worker because zoneCalendar lends a calendar that belongs to
            // the calling thread.
            const Calendar& calendar = zoneCalendar(systemTimeZoneIdentifier());
            std::vector<SnapshotProvider> providers;
            providers.reserve(asked.size());
            for (const auto& each : asked) {
                providers.push_back(
                    ConfiguredContent::source(each.kind, each.configuration, container, calendar, files, Clock::now, pixelRatio));
            }
            // One reading of the time serves the whole batch. The results are matched to `asked`
            // by position below, so providers must be built in that order.
            return SnapshotProvider::timelines(providers, Clock::now(), calendar);
        },
        [this, number, asked](KeyedTask<int, Timelines>::Outcome outcome) {
            // The task is done; it goes once control is back in the loop, as this runs inside it.
            QMetaObject::invokeMethod(this, [this, number] { requests_.erase(number); }, Qt::QueuedConnection);
            for (std::size_t index = 0; index < asked.size(); ++index) {
                const auto found = widgets_.find(asked[index].id);
                // A removed widget has left its pass; one asked again since answers with that request.
                if (found == widgets_.end() || found->second->requests != asked[index].request) continue;
                auto& widget = *found->second;
                widget.awaiting = false;
                // A result list shorter than the request is treated like a failure for the widgets
                // at its end.
                if (outcome && index < outcome->size()) {
                    deliver(widget, std::move((*outcome)[index]));
                } else {
                    // A failed request keeps the widget's last timeline, but it has answered its pass.
                    passArrived(widget);
                }
            }
            // The answered widgets are no longer awaiting, so their next entry or reload can count
            // for the clock again.
            rearm();
        });
}

void DesktopHost::deliver(Widget& widget, WidgetTimeline timeline) {
    widget.timeline = std::move(timeline);
    // A new timeline may hold an entry with the same date but other figures; without the reset,
    // show would take it for the one already drawn.
    widget.shown.reset();
    // The language read at the start of a pass reaches the model here, together with the new data.
    widget.model->setLanguage(language_);
    show(widget, Clock::now());
    passArrived(widget);
}

void DesktopHost::passArrived(Widget& widget) {
    // Makes a second call harmless and keeps answers to requests made outside a pass from lowering
    // the count.
    if (!widget.inPass) return;
    widget.inPass = false;
    if (--awaitedInPass_ == 0) endPass();
}

void DesktopHost::endPass() {
    ++passesEnded_;
    // True means a request came in while the pass ran. The follow-up goes through the settling
    // time again.
    if (coalescer_.finish()) schedulePass();
}

void DesktopHost::show(Widget& widget, Date now) {
    // Does nothing before the first timeline, when the timeline has no current entry, or when that
    // entry is already on the model; the widget then keeps its present picture.
    if (!widget.timeline) return;
    const WidgetEntry* entry = currentEntry(widget.timeline->entries, now);
    if (!entry || widget.shown == entry->date) return;
    widget.shown = entry->date;
    widget.model->setEntry(*entry, widget.timeline->timeZone);
}

void DesktopHost::wake() {
    const Date now = Clock::now();
    std::map<int, WidgetTimeline> timelines;
    std::map<int, Date> shown;
    for (const auto& [id, widget] : widgets_) {
        // A widget with a request out is left out, or it would be asked again on each wake until
        // the answer came.
        if (widget->timeline && !widget->awaiting) timelines.emplace(id, *widget->timeline);
        if (widget->shown) shown.emplace(id, *widget->shown);
    }
    const auto due = WidgetClockPlan::due(timelines, shown, now);
    // Redrawn first, so the widget moves to the right entry of the timeline it has while the
    // worker reads the next one.
    for (const int id : due.redraw) show(*widgets_.at(id), now);
    // Widgets due together (a timeline's reload is the next full hour for all) share one read.
    request(std::vector<int>(due.reload.begin(), due.reload.end()));
    // The widgets just asked are awaiting and do not count here; their answer arms the clock
    // again.
    rearm();
}

// Arms the one clock for the earliest need among the widgets. It has to run again whenever a
// timeline, the awaiting state or the set of widgets changes.
void DesktopHost::rearm() {
    const Date now = Clock::now();
    std::map<int, WidgetTimeline> timelines;
    for (const auto& [id, widget] : widgets_) {
        if (widget->timeline && !widget->awaiting) timelines.emplace(id, *widget->timeline);
    }
    if (const auto next = WidgetClockPlan::nextWake(timelines, now)) {
        clock_.arm(*next);
    } else {
        // With no timeline to follow, or with the remaining widgets all awaiting, there is no time
        // to wake for.
        clock_.disarm();
    }
}

void DesktopHost::applyScheme() {
    const WidgetAppearance appearance = appearanceOf(scheme_->scheme());
    for (auto& [id, widget] : widgets_) widget->model->setAppearance(appearance);
    // The picker's previews are ordinary models and follow the scheme too.
    for (auto& model : pickerModels_) model->setAppearance(appearance);
}

void DesktopHost::save() {
    // Writes the whole list each time, so after a failed write the next successful save also holds
    // the earlier changes.
    if (auto saved = file_.save(instances_); !saved) {
        qCWarning(logPlatform).noquote() << Log::message("The widgets were not saved: %{public}s", {saved.error().message});
    }
}

// The host starts at login exactly while there is something to show: adding the first widget
// registers it, removing the last one unregisters it. Comparing with the present status avoids
// rewriting an entry that already fits.
void DesktopHost::updateLoginItem() {
    const LoginItem item = LoginItem::forCurrentProcess(QString::fromLatin1(loginEntryName));
    const bool wanted = !instances_.empty();
    const bool registered = item.status() == LoginItem::Status::enabled;
    if (wanted && !registered) (void)item.registerItem();
    if (!wanted && registered) (void)item.unregisterItem();
}

void DesktopHost::openPicker(const QString& activationToken) {
    // One picker at a time: an existing window is brought forward with its models untouched, and
    // its previews are not read again.
    if (picker_) {
        showInFront(*picker_, activationToken);
        return;
    }
    // Reached only without a picker view, so no QML still refers to the models dropped here.
    pickerModels_.clear();
    previewKinds_.clear();
    QVariantList choices;
    // Each choice shows the placeholder until the previews, read on a worker, arrive.
    const WidgetEntry placeholder = SnapshotProvider::placeholder(Clock::now());
    for (const auto& kind : WidgetKinds::all()) {
        for (const WidgetFamily family : kind.families) {
            auto model = std::make_unique<WidgetViewModel>(kind.kind, family);
            model->setLanguage(language_);
            model->setConfiguration(WidgetConfiguration::initialValues(kind.kind));
            model->setAppearance(appearanceOf(scheme_->scheme()));
            model->setClock(Clock::now);
            model->setEntry(placeholder, systemTimeZoneIdentifier());
            // Kept in step with pickerModels_: the same index names the model and its kind, which
            // is how showPreviews finds the models of a kind.
            previewKinds_.push_back(kind.kind);
            const QSizeF size = WidgetKinds::familySize(family);
            choices.append(QVariantMap{{QStringLiteral("model"), QVariant::fromValue(model.get())},
                                       {QStringLiteral("kind"), QString::fromLatin1(kind.identifier)},
                                       {QStringLiteral("family"), QString::fromLatin1(WidgetKinds::familyName(family))},
                                       {QStringLiteral("name"), WidgetViews::displayName(kind.kind, language_)},
                                       {QStringLiteral("description"), WidgetViews::description(kind.kind, language_)},
                                       {QStringLiteral("width"), size.width()},
                                       {QStringLiteral("height"), size.height()}});
            // Moving the pointer into the list does not move the model, so the address already
            // stored in `choices` remains valid.
            pickerModels_.push_back(std::move(model));
        }
    }
    // The picker belongs to no instance; 0 cannot clash with one made by addWidget, whose ids
    // start at 1.
    pickerActions_ = std::make_unique<HostActions>(0, texts(), QVariantList{});
    connect(pickerActions_.get(), &HostActions::addRequested, this, [this](const QString& kindName, const QString& familyName) {
        const auto kind = WidgetKinds::fromIdentifier(kindName.toStdString());
        const auto family = WidgetKinds::familyFromName(familyName.toStdString());
        // The names come back from QML as text; a pair that does not map to a known kind and
        // family adds nothing.
        if (kind && family) addWidget(*kind, *family);
    });
    picker_ = std::make_unique<QQuickView>(&engine_, nullptr);
    picker_->setTitle(WidgetL10n::text("添加小组件", language_));
    picker_->setResizeMode(QQuickView::SizeRootObjectToView);
    picker_->setInitialProperties({{QStringLiteral("choices"), choices},
                                   {QStringLiteral("actions"), QVariant::fromValue(pickerActions_.get())}});
    picker_->setSource(QUrl(QString::fromLatin1(pickerUrl)));
    picker_->resize(760, 640);
    showInFront(*picker_, activationToken);

    std::vector<WidgetKind> kinds;
    // One preview per kind, not per choice: the sizes of a kind share the same entry, so a kind
    // with three families is read once.
    for (const auto& kind : WidgetKinds::all()) kinds.push_back(kind.kind);
    previews_.run(
        0,
        [kinds, container = paths_.sharedContainer, files = files_,
         pixelRatio = qGuiApp->devicePixelRatio()](std::stop_token) -> std::optional<Previews> {
            const Calendar& calendar = zoneCalendar(systemTimeZoneIdentifier());
            std::vector<SnapshotProvider> providers;
            providers.reserve(kinds.size());
            for (const WidgetKind kind : kinds) {
                providers.push_back(ConfiguredContent::source(kind, WidgetConfiguration::initialValues(kind), container, calendar,
                                                              files, Clock::now, pixelRatio));
            }
            return SnapshotProvider::snapshotEntries(providers, Clock::now());
        },
        [this](KeyedTask<int, Previews>::Outcome outcome) {
            if (outcome) showPreviews(std::move(*outcome));
        });
}

// The previews come in the order of WidgetKinds::all().
void DesktopHost::showPreviews(Previews previews) {
    const auto& kinds = WidgetKinds::all();
    // Each model is matched by kind, so one preview fills the models of all its kind's families.
    // The bounds leave the placeholder in place where a preview is missing.
    for (std::size_t index = 0; index < pickerModels_.size() && index < previewKinds_.size(); ++index) {
        for (std::size_t kind = 0; kind < kinds.size() && kind < previews.size(); ++kind) {
            if (kinds[kind].kind == previewKinds_[index]) pickerModels_[index]->setEntry(previews[kind], systemTimeZoneIdentifier());
        }
    }
}

void DesktopHost::addWidget(WidgetKind kind, WidgetFamily family) {
    if (!WidgetKinds::supports(kind, family)) return;
    int id = 1;
    // One more than the highest id in use: 1, 2 and 5 give 6, and an empty list gives 1. Gaps are
    // not filled.
    for (const auto& each : instances_) id = std::max(id, each.id + 1);
    // The place is worked out before the instance joins the list; afterwards its own rectangle
    // would count as taken.
    const WidgetInstance instance{id, kind, family, placeNew(family), WidgetConfiguration::initialValues(kind)};
    instances_.push_back(instance);
    save();
    // The window must be in widgets_ before the request below, which looks the id up there.
    addWindow(instance);
    updateLoginItem();
    // Asks for this widget alone instead of starting a pass, so it fills without the settling
    // time.
    request({id});
}

QPoint DesktopHost::placeNew(WidgetFamily family) const {
    // A new widget appears on the screen where the picker is. The fixed rectangle serves when no
    // screen is known.
    const QScreen* screen = picker_ ? picker_->screen() : QGuiApplication::primaryScreen();
    const QRect workArea = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    std::vector<QRect> taken;
    // Rectangles are rebuilt from the stored position and the family's size, not read from the
    // windows.
    for (const auto& each : instances_) taken.emplace_back(each.position, WidgetKinds::familySize(each.family).toSize());
    return WidgetPlacement::firstFreePlace(workArea, taken, WidgetKinds::familySize(family).toSize());
}

void DesktopHost::openSettings(int id) {
    const auto found = widgets_.find(id);
    if (found == widgets_.end() || !WidgetConfiguration::schema(found->second->instance.kind)) return;
    const WidgetInstance& instance = found->second->instance;
    // One dialog at a time: the old view goes before its model is replaced, because its QML is
    // bound to that model.
    settings_.reset();
    settingsModel_ = std::make_unique<WidgetSettingsModel>(instance.kind, instance.configuration, paths_.sharedContainer, language_);
    connect(settingsModel_.get(), &WidgetSettingsModel::saved, this, [this, id](const QJsonObject& values) {
        // As with a resize, the list's copy is the one saved and the widget's copy the one later
        // requests read.
        for (auto& each : instances_) {
            if (each.id == id) each.configuration = values;
        }
        // The widget may have been removed while its dialog was open; then nothing is left to
        // update or ask for.
        if (const auto widget = widgets_.find(id); widget != widgets_.end()) {
            widget->second->instance.configuration = values;
            widget->second->model->setConfiguration(values);
            // A request already running carries the old configuration; this newer one makes its
            // answer stale, so it is not applied to the widget.
            request({id});
        }
        save();
        // The dialog asked for this from its own button: it closes once control is back in the loop.
        QMetaObject::invokeMethod(this, [this] { settings_.reset(); }, Qt::QueuedConnection);
    });
    connect(settingsModel_.get(), &WidgetSettingsModel::cancelled, this,
            [this] { QMetaObject::invokeMethod(this, [this] { settings_.reset(); }, Qt::QueuedConnection); });
    settings_ = std::make_unique<QQuickView>(&engine_, nullptr);
    settings_->setTitle(WidgetL10n::text("编辑小组件", language_));
    settings_->setResizeMode(QQuickView::SizeRootObjectToView);
    settings_->setInitialProperties({{QStringLiteral("settings"), QVariant::fromValue(settingsModel_.get())}});
    settings_->setSource(QUrl(QString::fromLatin1(settingsUrl)));
    settings_->resize(420, 300);
    settings_->show();
    settings_->requestActivate();
}

}  // namespace hushtally
