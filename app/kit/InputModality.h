#pragma once

#include <QObject>

class QQuickWindow;

namespace hushtally {

// Which hand last worked a window: the keyboard or a pointer. A press of the mouse, a finger or a pen
// anywhere in the window hands it to the pointer, a key press back to the keyboard. Focus rings show
// only while the keyboard has it, so that a click after tabbing leaves no ring behind.
class InputModality final : public QObject {
    Q_OBJECT

public:
    // The window's own, made on first use and gone with the window.
    static InputModality& of(QQuickWindow& window);

    // True until the first press of a pointer: focus that the program gives before any input is the
    // keyboard's.
    bool keyboard() const { return keyboard_; }

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit InputModality(QQuickWindow& window);
    void set(bool keyboard);

    QQuickWindow* const window_;
    bool keyboard_ = true;
};

}  // namespace hushtally
