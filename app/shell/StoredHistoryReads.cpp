/*
 * Names the two history files inside the application support folder and starts reading both,
 * handing the pending results back as futures.
 */
#include "shell/StoredHistoryReads.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace hushtally {

QString StoredHistoryReads::phoneHistoryFile(const AppPaths& paths) {
    return paths.applicationSupport + QStringLiteral("/phone-history.json");
}

QString StoredHistoryReads::outputHistoryFile(const AppPaths& paths) {
    return paths.applicationSupport + QLatin1Char('/') + QLatin1String(MacOutputHistoryFile::fileName);
}

StoredHistoryReads StoredHistoryReads::begin(const AppPaths& paths) {
    return StoredHistoryReads{
        MacPhoneHistoryStore::readStored(phoneHistoryFile(paths)),
        QtConcurrent::run(QThreadPool::globalInstance(), &MacOutputHistoryFile::readAt, outputHistoryFile(paths),
                          MacOutputHistoryFile::largestFile),
    };
}

}  // namespace hushtally
