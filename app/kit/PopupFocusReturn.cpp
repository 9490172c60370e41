/*
 * Each change of the window's active focus item is followed, and when focus enters a popup from
 * outside, the item that held it is stored with that popup as its opener. The popup's closed
 * signal takes the entry out again and hands focus back if the opener can still use it. Popups are
 * recognised by class name and connected through their meta-object.
 */
#include "kit/PopupFocusReturn.h"

#include <QMetaMethod>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace hushtally {
namespace {

// The popup an item is shown in: the one that owns the popup item around it.
QObject* popupOf(const QQuickItem* item) {
    for (; item; item = item->parentItem()) {
        if (item->inherits("QQuickPopupItem") && item->parent() && item->parent()->inherits("QQuickPopup")) return item->parent();
    }
    return nullptr;
}

}  // namespace

PopupFocusReturn& PopupFocusReturn::of(QQuickWindow& window) {
    if (auto* existing = window.findChild<PopupFocusReturn*>(QString(), Qt::FindDirectChildrenOnly)) return *existing;
    return *new PopupFocusReturn(window);
}

PopupFocusReturn::PopupFocusReturn(QQuickWindow& window) : QObject(&window), window_(window), last_(window.activeFocusItem()) {
    connect(&window, &QQuickWindow::activeFocusItemChanged, this, &PopupFocusReturn::focusChanged);
}

void PopupFocusReturn::focusChanged() {
    QQuickItem* focus = window_.activeFocusItem();
    // Focus going to nothing leaves last_ alone, so a button that loses focus just before its
    // popup takes it still counts as the opener.
    if (!focus) return;
    QQuickItem* previous = std::exchange(last_, focus);
    QObject* popup = popupOf(focus);
    // Only an entry from outside counts; moving between two fields of one popup must not make the
    // first field an opener.
    if (!popup || !previous || popupOf(previous) == popup) return;
    // A popup destroyed without closing leaves a null pointer that popupClosed can no longer find.
    std::erase_if(opened_, [](const Opened& opened) { return !opened.popup; });
    // Keys coming back from a popup over it: its opener is known since it opened.
    if (std::ranges::any_of(opened_, [&](const Opened& opened) { return opened.popup == popup; })) return;
    const int closed = popup->metaObject()->indexOfSignal("closed()");
    if (closed < 0) return;
    opened_.push_back(Opened{popup, previous});
    connect(popup, popup->metaObject()->method(closed), this, metaObject()->method(metaObject()->indexOfSlot("popupClosed()")),
            Qt::UniqueConnection);
}

// Once Qt has handed the keys on as the popup closed.
void PopupFocusReturn::popupClosed() {
    QObject* popup = sender();
    // focusChanged connects again the next time this popup takes focus from outside.
    disconnect(popup, nullptr, this, nullptr);
    const auto found = std::ranges::find_if(opened_, [&](const Opened& opened) { return opened.popup == popup; });
    if (found == opened_.end()) return;
    // Copied out before the erase, which invalidates found.
    const QPointer<QQuickItem> opener = found->opener;
    opened_.erase(found);
    if (!opener || opener->window() != &window_ || !opener->isVisible() || !opener->isEnabled()) return;
    QQuickItem* focus = window_.activeFocusItem();
    // Focus inside another popup stays there, unless that popup is the one holding the opener.
    if (QObject* now = popupOf(focus); now && now != popupOf(opener)) return;
    if (focus != opener) {
        opener->forceActiveFocus(Qt::PopupFocusReason);
    } else if (opener->property("focusReason").isValid()) {
        // The opener has focus already, so only its reason is rewritten, where it has such a
        // property.
        opener->setProperty("focusReason", QVariant::fromValue(Qt::PopupFocusReason));
    }
}

}  // namespace hushtally
