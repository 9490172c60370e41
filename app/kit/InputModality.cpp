#include "kit/InputModality.h"

#include <QEvent>
#include <QQuickWindow>

namespace hushtally {

InputModality& InputModality::of(QQuickWindow& window) {
    if (auto* existing = window.findChild<InputModality*>(QString(), Qt::FindDirectChildrenOnly)) return *existing;
    return *new InputModality(window);
}

InputModality::InputModality(QQuickWindow& window) : QObject(&window) { window.installEventFilter(this); }

bool InputModality::eventFilter(QObject*, QEvent* event) {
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
