#pragma once

#include "link/MacPhoneHistoryStore.h"
#include "monitoring/MacOutputHistoryFile.h"
#include "platform/AppPaths.h"

#include <QFuture>
#include <QString>

namespace hushtally {

// The two stored histories (the phone's and this computer's output history), read and decoded on
// workers from the moment the paths are known, while the window is being built; the phone history
// store and the recorder take the reads over when they start instead of reading the files again.
struct StoredHistoryReads {
    QFuture<MacPhoneHistoryStore::StoredRead> phone;
    QFuture<MacOutputHistoryFile::ReadResult> output;

    static QString phoneHistoryFile(const AppPaths& paths);
    static QString outputHistoryFile(const AppPaths& paths);
    // Starts both reads on the global pool.
    static StoredHistoryReads begin(const AppPaths& paths);
};

}  // namespace hushtally
