#include "kit/InputModality.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQuickWindow>

namespace hushtally {

InputModality& InputModality::of(QQuickWindow& window) {
    if (auto* existing = window.findChild<InputModality*>(QString(), Qt::FindDirectChildrenOnly)) return *existing;
    return *new InputModality(window);
}

// The window's events are watched from the application, before the window's own filters: a press
// beside a modal popup, which closes it, never reaches a filter on the window itself.
InputModality::InputModality(QQuickWindow& window) : QObject(&window), window_(&window) {
    QCoreApplication::instance()->installEventFilter(this);
}

bool InputModality::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        set(false);
        break;
    case QEvent::KeyPress:
        set(true);
        break;
    default:
        break;
    }
    return false;
}

void InputModality::set(bool keyboard) {
    if (keyboard == keyboard_) return;
    keyboard_ = keyboard;
    emit changed();
}

}  // namespace hushtally
