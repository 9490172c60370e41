#pragma once

#include "monitoring/HeadphoneBattery.h"

#include <QObject>

#include <vector>

namespace hushtally {

// Where battery passes read the connected accessories from: UPower in the application, a fake in tests.
class PowerSourceReader : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // One pass over the accessories as they are known now. Never waits on a bus and never fails: a
    // missing service gives no readings.
    virtual std::vector<HeadphoneBattery::Reading> readings() = 0;

signals:
    // An accessory came, went or reported a new level.
    void powerSourcesChanged();
};

}  // namespace hushtally
