#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
class QQuickWindow;

namespace hushtally {

class InputModality;

// How a control holds the focus, as far as its focus ring is concerned.
struct FocusState {
    bool activeFocus = false;
    // Editable text shows where typing goes however it got the focus.
    bool editsText = false;
    // A control's `visualFocus`: its focus came from the keyboard (Tab, Shift+Tab, a shortcut), not
    // from a click. An item that is no control takes the focus only from the keyboard or the program.
    bool visualFocus = true;
    // A popup handed it the focus as it opened or closed (see PopupFocusReturn): the keys the user
    // had before, so it shows as the keyboard's.
    bool fromPopup = false;
    // The keyboard, not a pointer, last worked the window.
    bool keyboardLast = true;
};

// Whether the control shows its focus ring.
[[nodiscard]] bool showsFocusRing(const FocusState& state);

// The keyboard's side of one control, for the kit's FocusRing: whether the ring shows; the control
// scrolled into view inside every Flickable around it when the ring comes and after the keyboard
// activates it (what it does may move it, as a page of a list turned); Return presses a button or a
// pop-up menu button that shows its ring as Space does, before a shortcut of the window takes it;
// Space and Return on an item that is no control emit `activated`; a control turned off under the
// keyboard (a pager on its last page) hands the keyboard to the other button of its pair.
class KeyboardFocus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* control READ control WRITE setControl NOTIFY controlChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)

public:
    explicit KeyboardFocus(QObject* parent = nullptr);
    ~KeyboardFocus() override;

    QQuickItem* control() const;
    void setControl(QQuickItem* control);
    bool shown() const { return shown_; }

    // The room kept around a control scrolled into view: the ring and a little more.
    static constexpr double revealMargin = 12;

signals:
    void controlChanged();
    void shownChanged();
    void activated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void update();

private:
    void followWindow(QQuickWindow* window);
    void revealAfterNextPolish();
    void handOff();
    // Whether the control's focus came from Tab, Shift+Tab or a shortcut; an item that is no control
    // takes it only from the keyboard or the program, and counts as tabbed to.
    bool tabbedTo() const;
    bool isButton() const;
    bool editsText() const;
    bool keyFilter(QEvent* event);

    QPointer<QQuickItem> control_;
    QPointer<InputModality> modality_;
    QPointer<QQuickWindow> window_;
    QList<QMetaObject::Connection> controlConnections_;
    QMetaObject::Connection modalityConnection_;
    QMetaObject::Connection frameConnection_;
    bool shown_ = false;
    // A Return held down on a button, handed on as a held Space.
    bool returnHeld_ = false;
};

}  // namespace hushtally
