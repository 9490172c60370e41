/*
 * Forwards the recording card's reads and switches to the recorder, keeping no state of its own.
 * Five recorder signals become one `changed`, while the two storage failures stay separate
 * signals.
 */
#include "shell/settings/RecordingSource.h"

#include "monitoring/MacOutputRecorder.h"

namespace hushtally {

RecorderRecordingSource::RecorderRecordingSource(MacOutputRecorder& recorder, QObject* parent)
    : RecordingSource(parent), recorder_(recorder) {
    // A change of any of these can alter what the card shows, so they share one signal and the
    // card reads everything again.
    for (auto signal : {&MacOutputRecorder::isEnabledChanged, &MacOutputRecorder::outputChanged,
                        &MacOutputRecorder::devicesChanged, &MacOutputRecorder::excludedIDsChanged,
                        &MacOutputRecorder::statusTextChanged}) {
        connect(&recorder_, signal, this, &RecordingSource::changed);
    }
    // Kept apart from `changed` so that a listener can tell which switch's value was lost and mark
    // that one.
    connect(&recorder_, &MacOutputRecorder::enabledNotStored, this, &RecordingSource::enabledNotStored);
    connect(&recorder_, &MacOutputRecorder::excludedIDsNotStored, this, &RecordingSource::excludedIDsNotStored);
}

bool RecorderRecordingSource::isEnabled() const { return recorder_.isEnabled(); }
bool RecorderRecordingSource::setEnabled(bool on) { return recorder_.setEnabled(on); }
QString RecorderRecordingSource::statusText() const { return recorder_.statusText(); }
std::optional<MacOutputDevice> RecorderRecordingSource::output() const { return recorder_.output(); }
std::vector<MacOutputDevice> RecorderRecordingSource::devices() const { return recorder_.devices(); }
bool RecorderRecordingSource::isRemoved(const MacOutputDevice& device) const { return recorder_.isRemoved(device); }
bool RecorderRecordingSource::recordsDevice(const MacOutputDevice& device) const { return recorder_.recordsDevice(device); }
// False here means refused at once; a value that is taken and fails to store later is reported by
// excludedIDsNotStored instead.
bool RecorderRecordingSource::setRecordsDevice(bool recorded, const MacOutputDevice& device) {
    return recorder_.setRecordsDevice(recorded, device);
}

}  // namespace hushtally
