#include "pages/PageStages.h"

#include <QElapsedTimer>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQuickWindow>

namespace hushtally {

PageStages::PageStages(QQuickItem* parent) : QQuickItem(parent) {}

void PageStages::setCount(int count) {
    if (count == count_) return;
    count_ = count;
    emit countChanged();
    if (window() && stage_ < count_) watch(window());
}

void PageStages::setBudget(int budget) {
    if (budget == budget_) return;
    budget_ = budget;
    emit budgetChanged();
}

void PageStages::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange) watch(value.window);
}

void PageStages::watch(QQuickWindow* window) {
    QObject::disconnect(frames_);
    if (!window || stage_ >= count_) return;
    if (!madeBesideFrames()) {
        // Each part would be made whole in the turn that opens it: waiting for frames gains nothing.
        stage_ = count_;
        emit stageChanged();
        return;
    }
    // Queued: the frame is swapped on the render thread, the parts are made on this one.
    frames_ = connect(window, &QQuickWindow::frameSwapped, this, &PageStages::openWithinBudget, Qt::QueuedConnection);
    if (stage_ == 0) openNext();
}

bool PageStages::madeBesideFrames() const {
    const QQmlEngine* engine = qmlEngine(this);
    return engine && engine->incubationController();
}

void PageStages::openNext() {
    if (stage_ >= count_) return;
    ++stage_;
    emit stageChanged();
    finishOrAskForFrame();
}

void PageStages::openWithinBudget() {
    const QQmlEngine* engine = qmlEngine(this);
    QQmlIncubationController* incubation = engine ? engine->incubationController() : nullptr;
    if (stage_ >= count_ || !incubation) return;
    // The next stage waits until the items of the last are made, so the page fills in from the top.
    // The controller makes them in steps, each followed by a frame that brings this back here; a
    // frame asked for meanwhile would only keep the render thread busy when a step wants it.
    if (incubation->incubatingObjectCount() > 0) return;
    QElapsedTimer spent;
    spent.start();
    // A stage whose parts are made at once leaves nothing to wait for: the next opens in this turn
    // while the budget lasts.
    do {
        ++stage_;
        emit stageChanged();
    } while (stage_ < count_ && incubation->incubatingObjectCount() == 0 && spent.elapsed() < budget_);
    finishOrAskForFrame();
}

void PageStages::finishOrAskForFrame() {
    if (stage_ >= count_) {
        QObject::disconnect(frames_);
    } else if (QQuickWindow* shown = window()) {
        // The opened part may not change what is drawn before it is made; the next stage still waits
        // for a frame.
        shown->update();
    }
}

}  // namespace hushtally
