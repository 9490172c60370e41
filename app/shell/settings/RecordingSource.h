#pragma once

#include "monitoring/MacOutputDevice.h"

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

namespace hushtally {

class MacOutputRecorder;

// What the recording card reads and drives of the recorder; `changed` on every change it shows.
class RecordingSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    virtual bool isEnabled() const = 0;
    virtual void setEnabled(bool on) = 0;
    virtual QString statusText() const = 0;
    virtual std::optional<MacOutputDevice> output() const = 0;
    virtual std::vector<MacOutputDevice> devices() const = 0;
    virtual bool isRemoved(const MacOutputDevice& device) const = 0;
    virtual bool recordsDevice(const MacOutputDevice& device) const = 0;
    virtual void setRecordsDevice(bool recorded, const MacOutputDevice& device) = 0;

signals:
    void changed();
};

// The recorder itself.
class RecorderRecordingSource final : public RecordingSource {
    Q_OBJECT

public:
    explicit RecorderRecordingSource(MacOutputRecorder& recorder, QObject* parent = nullptr);
    bool isEnabled() const override;
    void setEnabled(bool on) override;
    QString statusText() const override;
    std::optional<MacOutputDevice> output() const override;
    std::vector<MacOutputDevice> devices() const override;
    bool isRemoved(const MacOutputDevice& device) const override;
    bool recordsDevice(const MacOutputDevice& device) const override;
    void setRecordsDevice(bool recorded, const MacOutputDevice& device) override;

private:
    MacOutputRecorder& recorder_;
};

}  // namespace hushtally
