#pragma once

// Another program keeping to a read transaction on a defaults file, for the tests and the benchmarks.
#include <QByteArray>
#include <QProcess>
#include <QString>

namespace hushtally::testing {

// Another program keeping to a read transaction on the store's file, as a backup or a `sqlite3` shell
// does: the real `sqlite3` shell.
class OutsideReader {
public:
    OutsideReader() = default;
    OutsideReader(const OutsideReader&) = delete;
    OutsideReader& operator=(const OutsideReader&) = delete;
    ~OutsideReader() {
        process_.kill();
        process_.waitForFinished(10000);
    }

    // True once the transaction holds a snapshot of the file.
    [[nodiscard]] bool begin(const QString& path) {
        process_.start(QStringLiteral("sqlite3"), {path});
        if (!process_.waitForStarted(10000)) return false;
        process_.write(".timeout 10000\n");
        process_.write("BEGIN; SELECT 'holding', count(*) FROM defaults;\n");
        QByteArray output;
        while (!output.contains("holding")) {
            if (!process_.waitForReadyRead(20000)) return false;
            output += process_.readAllStandardOutput();
        }
        return true;
    }

    // Ends the transaction and the program; true when it ended well.
    [[nodiscard]] bool end() {
        process_.write("COMMIT;\n.quit\n");
        process_.closeWriteChannel();
        return process_.waitForFinished(20000) && process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    }

private:
    QProcess process_;
};

}  // namespace hushtally::testing
