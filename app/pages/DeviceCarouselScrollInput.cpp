#include "pages/DeviceCarouselScrollInput.h"

#include <QCursor>
#include <QQuickWindow>
#include <QWheelEvent>

#include <cmath>

namespace hushtally {

DeviceCarouselScrollInput::DeviceCarouselScrollInput(QQuickItem* parent) : QQuickItem(parent) {
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
}

DeviceCarouselScrollInput::~DeviceCarouselScrollInput() { stopWatching(); }

void DeviceCarouselScrollInput::itemChange(ItemChange change, const ItemChangeData& value) {
    if (change == ItemSceneChange && value.window != watched_) {
        stopWatching();
        if (value.window) watch(value.window);
    }
    QQuickItem::itemChange(change, value);
}

void DeviceCarouselScrollInput::watch(QQuickWindow* window) {
    if (watched_) return;
    watched_ = window;
    window->installEventFilter(this);
}

void DeviceCarouselScrollInput::stopWatching() {
    if (!watched_) return;
    watched_->removeEventFilter(this);
    watched_ = nullptr;
    forgetGesture();
}

void DeviceCarouselScrollInput::forgetGesture() {
    ownsTrackpadGesture_.reset();
    trackpad_.reset();
    wheel_.reset();
}

bool DeviceCarouselScrollInput::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel || watched != watched_ || watched_ != window()) return false;
    return handleWheel(static_cast<QWheelEvent&>(*event));
}

namespace {

// Popups, their dimmers and drawers stand in the window's overlay, in front of every page. The wheel
// belongs to them where one of them is, and anywhere while a modal one is open, as it does in Qt's
// own delivery; a popup's item has the popup as its parent.
bool coveredByOverlay(const QQuickWindow& window, QPointF scenePoint) {
    for (const QQuickItem* layer : window.contentItem()->childItems()) {
        if (!layer->inherits("QQuickOverlay") || !layer->isVisible()) continue;
        for (const QQuickItem* shown : layer->childItems()) {
            if (!shown->isVisible()) continue;
            if (shown->parent() && shown->parent()->property("modal").toBool()) return true;
            if (shown->contains(shown->mapFromScene(scenePoint))) return true;
        }
    }
    return false;
}

}  // namespace

// The item's rectangle cut by every clipping ancestor (the page's scroller), in scene coordinates,
// where nothing stands in front of it.
bool DeviceCarouselScrollInput::inActiveArea(QPointF scenePoint) const {
    QRectF area = mapRectToScene(QRectF(0, 0, width(), height()));
    for (const QQuickItem* ancestor = parentItem(); ancestor; ancestor = ancestor->parentItem()) {
        if (ancestor->clip()) area &= ancestor->mapRectToScene(ancestor->clipRect());
    }
    return area.contains(scenePoint) && !coveredByOverlay(*window(), scenePoint);
}

bool DeviceCarouselScrollInput::handleWheel(QWheelEvent& event) {
    if (!isEnabled() || !isVisible() || !window()) return false;
    if (event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;

    const bool phased = event.phase() != Qt::NoScrollPhase;
    const bool momentum = event.phase() == Qt::ScrollMomentum;
    // A gesture's events may carry the position where it began; the pointer is where it is now.
    const QPointF scenePoint = phased ? QPointF(window()->mapFromGlobal(QCursor::pos())) : event.position();
    if (!inActiveArea(scenePoint)) {
        ownsTrackpadGesture_ = false;
        trackpad_.reset();
        wheel_.reset();
        return false;
    }
    if (momentum) return ownsTrackpadGesture_.value_or(false);

    const bool precise = !event.pixelDelta().isNull();
    const double dy = precise ? event.pixelDelta().y() : event.angleDelta().y() / 120.0;
    const double dx = precise ? event.pixelDelta().x() : event.angleDelta().x() / 120.0;
    const double time = static_cast<double>(event.timestamp()) / 1000;

    std::optional<int> direction;
    if (phased) {
        if (event.phase() == Qt::ScrollBegin) {
            ownsTrackpadGesture_.reset();
            trackpad_.reset();
        }
        if (!ownsTrackpadGesture_) {
            if (dy == 0 && dx == 0) return false;
            ownsTrackpadGesture_ = std::abs(dy) > std::abs(dx);
        }
        if (!*ownsTrackpadGesture_) return false;
        if (event.phase() == Qt::ScrollEnd) return true;
        direction = trackpad_.step(dy, time, preciseThreshold);
    } else {
        if (std::abs(dy) <= std::abs(dx)) return false;
        direction = wheel_.step(dy, time, precise ? preciseThreshold : lineThreshold);
    }
    if (direction) emit stepped(*direction);
    return true;
}

}  // namespace hushtally
