#pragma once

#include "base/Calendar.h"
#include "base/Date.h"
#include "preview/ListeningPreview.h"

#include <QObject>

#include <cstdint>
#include <set>
#include <string>

namespace hushtally {

// The live services as the window's preview flow reads them, on the main thread. `changed` is emitted
// whenever anything a request is built from may have changed.
class PreviewSources : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual Date clock() const = 0;
    // The user's calendar at this moment.
    virtual Calendar calendar() const = 0;
    // The recorder's published time.
    virtual Date recorderNow() const = 0;
    // Recorder revision + store duration revision + phone history revision.
    virtual std::int64_t revisionSum() const = 0;
    // Whether the stored histories were read: until then a preview would show less than is stored.
    virtual bool hasLoadedStoredHistory() const { return true; }
    // Copies of every input of a preparation, for `reference` (the revision is the caller's).
    virtual PreviewInputs inputs(Date reference) const = 0;

    virtual std::int64_t presentationRevision() const = 0;
    virtual std::set<std::string> recordedDeviceIDs() const = 0;
    // The prepared preview with the headphones, moods and preferences the pages show.
    virtual ListeningPreview presentation(const ListeningPreview& prepared) const = 0;

signals:
    void changed();
};

// The widget export as the window sees it: write the snapshot of this preview (debounced there).
class WidgetSnapshotSink {
public:
    virtual ~WidgetSnapshotSink() = default;
    virtual void schedule(const ListeningPreview& preview) = 0;
};

}  // namespace hushtally
