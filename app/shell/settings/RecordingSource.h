#pragma once

#include "monitoring/MacOutputDevice.h"

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

namespace hushtally {

class MacOutputRecorder;

// What the recording card reads and drives of the recorder; `changed` on every change it shows. A
// switch's change the settings refuse at once gives false and changes nothing; one they take and then
// fail to store is undone, and enabledNotStored or excludedIDsNotStored say so.
class RecordingSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    virtual bool isEnabled() const = 0;
    [[nodiscard]] virtual bool setEnabled(bool on) = 0;
    virtual QString statusText() const = 0;
    virtual std::optional<MacOutputDevice> output() const = 0;
    virtual std::vector<MacOutputDevice> devices() const = 0;
    virtual bool isRemoved(const MacOutputDevice& device) const = 0;
    virtual bool recordsDevice(const MacOutputDevice& device) const = 0;
    [[nodiscard]] virtual bool setRecordsDevice(bool recorded, const MacOutputDevice& device) = 0;

signals:
    void changed();
    void enabledNotStored();
    void excludedIDsNotStored();
};

// The recorder itself.
class RecorderRecordingSource final : public RecordingSource {
    Q_OBJECT

public:
    explicit RecorderRecordingSource(MacOutputRecorder& recorder, QObject* parent = nullptr);
    bool isEnabled() const override;
    [[nodiscard]] bool setEnabled(bool on) override;
    QString statusText() const override;
    std::optional<MacOutputDevice> output() const override;
    std::vector<MacOutputDevice> devices() const override;
    bool isRemoved(const MacOutputDevice& device) const override;
    bool recordsDevice(const MacOutputDevice& device) const override;
    [[nodiscard]] bool setRecordsDevice(bool recorded, const MacOutputDevice& device) override;

private:
    MacOutputRecorder& recorder_;
};

}  // namespace hushtally
