#include "kit/KeyboardFocus.h"

#include "kit/InputModality.h"
#include "kit/PopupFocusReturn.h"
#include "kit/ScrollReveal.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaProperty>
#include <QQuickItem>
#include <QQuickWindow>

namespace hushtally {

bool showsFocusRing(const FocusState& state) {
    return state.activeFocus && (state.editsText || ((state.visualFocus || state.fromPopup) && state.keyboardLast));
}

namespace {

bool isReturn(const QKeyEvent& key) {
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
           && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool isSpace(const QKeyEvent& key) { return key.key() == Qt::Key_Space && key.modifiers() == Qt::NoModifier; }

}  // namespace

KeyboardFocus::KeyboardFocus(QObject* parent) : QObject(parent) {}

KeyboardFocus::~KeyboardFocus() {
    if (control_) control_->removeEventFilter(this);
}

QQuickItem* KeyboardFocus::control() const { return control_; }

void KeyboardFocus::setControl(QQuickItem* control) {
    if (control == control_) return;
    if (control_) control_->removeEventFilter(this);
    for (const auto& connection : std::as_const(controlConnections_)) disconnect(connection);
    controlConnections_.clear();
    control_ = control;
    returnHeld_ = false;
    if (control_) {
        control_->installEventFilter(this);
        const QMetaMethod refresh = metaObject()->method(metaObject()->indexOfSlot("update()"));
        controlConnections_ << connect(control_, &QQuickItem::activeFocusChanged, this, &KeyboardFocus::update)
                            << connect(control_, &QQuickItem::windowChanged, this, &KeyboardFocus::followWindow);
        // A control's `visualFocus` changes with its focus reason, which a focus change may not change.
        const QMetaObject* type = control_->metaObject();
        for (const char* name : {"visualFocus", "focusReason"}) {
            if (const int index = type->indexOfProperty(name); index >= 0 && type->property(index).hasNotifySignal()) {
                controlConnections_ << connect(control_, type->property(index).notifySignal(), this, refresh);
            }
        }
    }
    followWindow(control_ ? control_->window() : nullptr);
    emit controlChanged();
}

void KeyboardFocus::followWindow(QQuickWindow* window) {
    disconnect(modalityConnection_);
    disconnect(frameConnection_);
    window_ = window;
    modality_ = window ? &InputModality::of(*window) : nullptr;
    // Every window with a ring gives the keys back to a popup's opener.
    if (window) PopupFocusReturn::of(*window);
    if (modality_) modalityConnection_ = connect(modality_, &InputModality::changed, this, &KeyboardFocus::update);
    update();
}

void KeyboardFocus::update() {
    FocusState state;
    if (control_) {
        state.activeFocus = control_->hasActiveFocus();
        state.editsText = editsText();
        const QVariant visual = control_->property("visualFocus");
        state.visualFocus = !visual.isValid() || visual.toBool();
        const QVariant reason = control_->property("focusReason");
        state.fromPopup = reason.isValid() && reason.toInt() == Qt::PopupFocusReason;
    }
    state.keyboardLast = !modality_ || modality_->keyboard();
    const bool shown = showsFocusRing(state);
    if (shown == shown_) return;
    shown_ = shown;
    emit shownChanged();
    // At once, and again once laid out: a part of the page made just before (a card below the fold)
    // may not have given the scrolling view its height yet. Only where the keyboard went: a text
    // field given back its focus by a closing popup, or by the program, stays where the user left it.
    if (shown_ && state.keyboardLast && tabbedTo()) {
        revealInScrollers(*control_, revealMargin, true);
        revealAfterNextPolish();
    }
    // Turned off while it had the keyboard: the focus is handed on once the window has let it go.
    if (!shown_ && control_ && !control_->isEnabled()) QMetaObject::invokeMethod(this, &KeyboardFocus::handOff, Qt::QueuedConnection);
}

namespace {

// How deep the nearest item around both `item` and `other` lies: the deeper, the nearer they are in
// the page.
int sharedDepth(const QQuickItem* item, const QQuickItem* other) {
    QList<const QQuickItem*> around;
    for (; item; item = item->parentItem()) around.prepend(item);
    for (; other; other = other->parentItem()) {
        if (const qsizetype index = around.indexOf(other); index >= 0) return int(index);
    }
    return -1;
}

}  // namespace

// Of its two neighbours in the Tab order, the one nearer in the page: the other button of a pair
// ("上一页" for "下一页" on the last page), not the next part of the page.
void KeyboardFocus::handOff() {
    if (!control_ || control_->isEnabled() || !window_) return;
    // Unless the keyboard went elsewhere meanwhile: the window gives it back to a scope around it.
    const QQuickItem* focus = window_->activeFocusItem();
    if (focus && !focus->isAncestorOf(control_)) return;
    QQuickItem* next = control_->nextItemInFocusChain(true);
    QQuickItem* previous = control_->nextItemInFocusChain(false);
    QQuickItem* nearer = sharedDepth(control_, previous) > sharedDepth(control_, next) ? previous : next;
    if (nearer && nearer != control_) nearer->forceActiveFocus(Qt::TabFocusReason);
}

// What a key does may move the control (a list's page turned scrolls to the list's top, a row
// appears above it): it is looked for once the window has laid the change out, as its next frame
// is synchronised.
void KeyboardFocus::revealAfterNextPolish() {
    if (!window_ || frameConnection_) return;
    frameConnection_ = connect(
        window_, &QQuickWindow::beforeSynchronizing, this,
        [this] {
            disconnect(frameConnection_);
            // A view the user has begun to move since is theirs.
            if (control_ && shown_) revealInScrollers(*control_, revealMargin, false);
        },
        Qt::QueuedConnection);
}

bool KeyboardFocus::tabbedTo() const {
    const QVariant reason = control_->property("focusReason");
    if (!reason.isValid()) return true;
    const int why = reason.toInt();
    return why == Qt::TabFocusReason || why == Qt::BacktabFocusReason || why == Qt::ShortcutFocusReason;
}

bool KeyboardFocus::isButton() const {
    return control_->inherits("QQuickAbstractButton") || control_->inherits("QQuickComboBox");
}

bool KeyboardFocus::editsText() const {
    return control_->inherits("QQuickTextInput") || control_->inherits("QQuickTextEdit");
}

bool KeyboardFocus::eventFilter(QObject* watched, QEvent* event) {
    if (watched != control_) return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return keyFilter(event);
    default:
        return false;
    }
}

bool KeyboardFocus::keyFilter(QEvent* event) {
    auto& key = static_cast<QKeyEvent&>(*event);
    // Text takes its own keys: Return may finish an input method's composition or the sheet.
    if (editsText()) return false;
    if (isButton()) {
        if (isSpace(key) && event->type() == QEvent::KeyRelease && shown_) revealAfterNextPolish();
        if (!isReturn(key) || !(shown_ || returnHeld_)) return false;
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        if (key.isAutoRepeat()) return true;
        const bool press = event->type() == QEvent::KeyPress;
        if (press == returnHeld_) return true;
        returnHeld_ = press;
        QKeyEvent space(event->type(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(control_, &space);
        if (!press) revealAfterNextPolish();
        return true;
    }
    if (!(isReturn(key) || isSpace(key)) || !control_->hasActiveFocus()) return false;
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress && !key.isAutoRepeat()) {
        emit activated();
        revealAfterNextPolish();
    }
    return true;
}

}  // namespace hushtally
