#pragma once

#include "kit/MacPageAppearance.h"
#include "platform/KeyedTask.h"

#include <QObject>
#include <QString>

#include <expected>

namespace hushtally {

class MacAppearanceSettings;

// One page's photo import. The picked file is decoded, scaled and stored as "Wallpapers/<page>.jpg"
// (the name never comes from the picked file) on a worker; only once the file is in place does the
// page switch to the photo, with a new revision, in one write. It belongs to the settings object, not
// to the controls, so an import still finishes after the settings page has closed.
class MacPhotoImport : public QObject {
    Q_OBJECT

public:
    enum class Failure { unreadable, cannotStore };

    MacPhotoImport(MacAppearanceSettings& settings, MacAppearancePage page, QObject* parent = nullptr);

    bool isImporting() const { return task_.isRunning(); }
    // Ignored while an import runs.
    void start(const QString& sourcePath);

    // Reads, decodes and re-encodes the picked file and writes it atomically to `destination`.
    [[nodiscard]] static std::expected<void, Failure> copyPhoto(const QString& source, const QString& destination,
                                                               const CancellationPredicate& cancelled = Cancellation::never());

signals:
    void importingChanged();
    // The look switched to the new photo (unless the settings did not store it, which they say
    // themselves: MacAppearanceSettings::notStored), or the import failed and nothing changed.
    void finished(bool succeeded);

private:
    MacAppearanceSettings& settings_;
    MacAppearancePage page_;
    int attempt_ = 0;
    KeyedTask<int, bool> task_;
};

}  // namespace hushtally
