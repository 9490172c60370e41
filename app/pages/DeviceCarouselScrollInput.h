#pragma once

#include "pages/DeviceCarouselScrollSteps.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QWheelEvent;

namespace hushtally {

// Steps the carousel by mouse wheel and trackpad while the page around it keeps scrolling. It sits
// behind the carousel and takes no buttons; it watches its window's wheel events before any item sees
// them and consumes only those it used, never one meant for a popup in front of the page. An
// effectively disabled or hidden item (a hidden page stays in place, disabled and transparent) lets
// everything pass.
class DeviceCarouselScrollInput : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    // A precise (pixel) device steps after this much travel; a wheel after one line.
    static constexpr double preciseThreshold = 42;
    static constexpr double lineThreshold = 1;

    explicit DeviceCarouselScrollInput(QQuickItem* parent = nullptr);
    ~DeviceCarouselScrollInput() override;

    // True: the event was used for the carousel and goes no further.
    bool handleWheel(QWheelEvent& event);

    const std::optional<bool>& ownsTrackpadGesture() const { return ownsTrackpadGesture_; }
    const DeviceCarouselScrollSteps& trackpad() const { return trackpad_; }
    const DeviceCarouselScrollSteps& wheel() const { return wheel_; }
    bool isWatching() const { return watched_ != nullptr; }

signals:
    void stepped(int direction);

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QQuickWindow* window);
    void stopWatching();
    bool inActiveArea(QPointF scenePoint) const;
    void forgetGesture();

    QPointer<QQuickWindow> watched_;
    std::optional<bool> ownsTrackpadGesture_;
    DeviceCarouselScrollSteps trackpad_;
    DeviceCarouselScrollSteps wheel_;
};

}  // namespace hushtally
