#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

namespace hushtally {

// Whether any of the item can be seen: it and its ancestors are visible and not transparent, its
// window shows and is not minimised, and some of it lies inside the window and inside every
// clipping ancestor (a page scrolled past it hides it as much as a hidden page does).
[[nodiscard]] bool isOnScreen(const QQuickItem& item);

// `OnScreen.shown` on an item: `isOnScreen` of it, looked at again with every frame the window draws
// and whenever the window shows, hides or is minimised. Indicators and endless animations run only
// while it holds, so that one left running under the fold or in a hidden page asks for no frames.
// Becoming shown always comes with a frame (something moved or appeared), so no frame is asked for
// to notice it.
class OnScreenAttached : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)

public:
    explicit OnScreenAttached(QObject* owner);

    bool shown() const { return shown_; }

signals:
    void shownChanged();

private:
    void followWindow(QQuickWindow* window);
    void look();

    QPointer<QQuickItem> item_;
    QPointer<QQuickWindow> window_;
    QMetaObject::Connection frames_;
    QMetaObject::Connection visibility_;
    bool shown_ = false;
};

class OnScreen : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("OnScreen only carries the attached shown flag")
    QML_ATTACHED(OnScreenAttached)

public:
    static OnScreenAttached* qmlAttachedProperties(QObject* object) { return new OnScreenAttached(object); }
};

}  // namespace hushtally
