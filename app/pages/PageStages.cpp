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
    QElapsedTimer spent;
    spent.start();
    // Each opened stage's loaders are made here rather than between later frames, so the next stage
    // opens only once they are done; what the budget leaves undone is made between the next frames.
    for (;;) {
        ++stage_;
        emit stageChanged();
        const qint64 left = budget_ - spent.elapsed();
        if (stage_ >= count_ || left <= 0) break;
        incubation->incubateFor(static_cast<int>(left));
        if (incubation->incubatingObjectCount() > 0 || spent.elapsed() >= budget_) break;
    }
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
