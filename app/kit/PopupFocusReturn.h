#pragma once

#include <QObject>
#include <QPointer>

#include <vector>

class QQuickItem;
class QQuickWindow;

namespace hushtally {

// Where the keys go when a popup that took them closes: back to the control that had them as it
// opened (its opener), the button that opened the date picker or the sheet, not to wherever the
// window's focus scopes happen to put them (the sheet's first field, or no control at all). They go
// back as a popup hands them (Qt::PopupFocusReason), so the opener's ring shows while the keyboard
// works the window. An opener that has gone, is hidden or turned off meanwhile gets nothing, nor does
// one whose keys another popup has taken since.
class PopupFocusReturn final : public QObject {
    Q_OBJECT

public:
    // The window's own, made on first use and gone with the window.
    static PopupFocusReturn& of(QQuickWindow& window);

private slots:
    void focusChanged();
    void popupClosed();

private:
    explicit PopupFocusReturn(QQuickWindow& window);

    struct Opened {
        QPointer<QObject> popup;
        QPointer<QQuickItem> opener;
    };

    QQuickWindow& window_;
    // What held the keys before the latest change.
    QPointer<QQuickItem> last_;
    std::vector<Opened> opened_;
};

}  // namespace hushtally
