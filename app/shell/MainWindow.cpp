/*
 * Carries the main window from its first showing to its destruction, while one QML engine serves
 * each window made in turn. open() makes the parts, keeps them in parts_ and lends their raw
 * pointers to the QML root; hiding the window queues destroyWindow(), which deletes the window and
 * then the parts. That order holds on each path here, because the window's bindings read the
 * parts.
 */
#include "shell/MainWindow.h"

#include "shell/FrameGate.h"
#include "shell/FramePacedIncubation.h"
#include "shell/MacWindowModel.h"
#include "shell/PreviewFlow.h"
#include "kit/KitModule.h"
#include "pages/PagesModule.h"
#include "pages/DevicesView.h"
#include "pages/StatsView.h"
#include "pages/TodayView.h"
#include "shell/settings/MacAppIconSettings.h"
#include "platform/WindowActivation.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

namespace hushtally {

MainWindow::MainWindow(MakeParts makeParts, bool keepOffTaskList, QObject* parent)
    : QObject(parent),
      makeParts_(std::move(makeParts)),
      keepOffTaskList_(keepOffTaskList),
      engine_(std::make_unique<QQmlEngine>()) {
    Pages::registerModule(*engine_);
    // The engine takes ownership of the image provider, so nothing here deletes it.
    engine_->addImageProvider(QStringLiteral("appicon"), new AppIconArtworkProvider);
}

// window_ is a QPointer and deletes nothing by itself, hence the explicit delete. The engine is
// declared before parts_ and window_, so it is destroyed after them and outlives the objects it
// created.
MainWindow::~MainWindow() {
    // The window's bindings read the model: the window goes first.
    delete window_.data();
    parts_.reset();
}

MacWindowModel* MainWindow::model() const { return parts_ ? parts_->model.get() : nullptr; }

void MainWindow::open(bool activate, const QString& activationToken) {
    if (!window_) {
        parts_ = std::make_unique<Parts>(makeParts_());
        QQmlComponent component(engine_.get(), QUrl(QStringLiteral("qrc:/shell/MainWindow.qml")));
        // Initial properties are set before creation completes, so the first evaluation of the
        // bindings already finds the models.
        QObject* created = component.createWithInitialProperties(
            {{QStringLiteral("windowModel"), QVariant::fromValue(static_cast<QObject*>(parts_->model.get()))},
             {QStringLiteral("settingsPage"), QVariant::fromValue(parts_->settingsPage.get())},
             {QStringLiteral("todayPage"), QVariant::fromValue(parts_->todayPage.get())},
             {QStringLiteral("devicesPage"), QVariant::fromValue(parts_->devicesPage.get())},
             {QStringLiteral("statsPage"), QVariant::fromValue(parts_->statsPage.get())},

             {QStringLiteral("editorSheetHost"), QVariant::fromValue(parts_->editorSheet.get())}});
        window_ = qobject_cast<QQuickWindow*>(created);
        // The cast gives null both when creation failed and when the root object is no window.
        // Whatever was created goes before the parts, and with both members empty the next open()
        // starts afresh.
        if (!window_) {
            qWarning("%s", qPrintable(component.errorString()));
            delete created;
            parts_.reset();
            return;
        }
        // Loaders marked asynchronous make their items between the window's frames only with an
        // incubation controller; without one the engine makes them in the turn that asks.
        engine_->setIncubationController(new FramePacedIncubation(*window_));
        new FrameGate(*window_);
        // Keeping the window off the task list is the stand-in for a hidden Dock icon.
        if (keepOffTaskList_) window_->setFlag(Qt::Tool, true);
        // Queued because the signal comes from inside the window's own code: deleting the window
        // there would destroy an object still in use on the stack.
        connect(window_, &QQuickWindow::visibleChanged, this, [this](bool visible) {
            if (!visible) QMetaObject::invokeMethod(this, &MainWindow::destroyWindow, Qt::QueuedConnection);
        });
        emit windowCreated();
    }
    if (activate) {
        showInFront(*window_, activationToken);
    } else {
        window_->show();
    }
}

// With no window, only the engine's texts are renewed and the other steps fall through on null.
// The flow's languageChanged() raises its language revision, so the preview is presented again
// even when no data changed.
void MainWindow::retranslate() {
    Kit::retranslate(*engine_);
    if (auto* current = model()) current->retranslate();
    if (auto* today = parts_ ? qobject_cast<TodayView*>(parts_->todayPage.get()) : nullptr) today->retranslate();
    if (auto* devices = parts_ ? qobject_cast<DevicesView*>(parts_->devicesPage.get()) : nullptr) devices->retranslate();
    if (auto* stats = parts_ ? qobject_cast<StatsView*>(parts_->statsPage.get()) : nullptr) stats->retranslate();
    if (parts_ && parts_->flow) parts_->flow->languageChanged();
}

void MainWindow::setKeepOffTaskList(bool keepOff) {
    keepOffTaskList_ = keepOff;
    // Without a window the stored choice waits for the next open().
    if (!window_ || window_->flags().testFlag(Qt::Tool) == keepOff) return;
    const bool wasVisible = window_->isVisible();
    window_->setFlag(Qt::Tool, keepOff);
    // Changing the flag of a shown window hides it on X11: show it again.
    if (wasVisible && !window_->isVisible()) window_->show();
}

void MainWindow::destroyWindow() {
    // The call arrives later than the hiding that queued it: the window may be showing again, or
    // an earlier queued call may have deleted it, which clears window_.
    if (!window_ || window_->isVisible()) return;
    delete window_.data();
    parts_.reset();
    // Sent last, so a receiver finds neither window nor model and may call open() again.
    emit closed();
}

}  // namespace hushtally
