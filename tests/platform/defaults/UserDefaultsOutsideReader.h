#pragma once

// Other programs reading a defaults file, for the tests and the benchmarks: one keeping to a read
// transaction, and one reading in short transactions, one after the other; and one keeping its write
// lock.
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

    // True once the transaction holds a snapshot of the file; with `writeLock`, the file's write lock
    // too (a shell in the middle of a change, a database browser with unsaved edits).
    [[nodiscard]] bool begin(const QString& path, bool writeLock = false) {
        process_.start(QStringLiteral("sqlite3"), {path});
        if (!process_.waitForStarted(10000)) return false;
        process_.write(".timeout 10000\n");
        process_.write(writeLock ? "BEGIN IMMEDIATE; SELECT 'holding', count(*) FROM defaults;\n"
                                 : "BEGIN; SELECT 'holding', count(*) FROM defaults;\n");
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

// Another program reading the store's file with plain SELECTs, each its own short transaction, one
// after the other as fast as it can until it is stopped: the real `sqlite3` shell, fed by `yes`.
class SelectingReader {
public:
    SelectingReader() = default;
    SelectingReader(const SelectingReader&) = delete;
    SelectingReader& operator=(const SelectingReader&) = delete;
    ~SelectingReader() { stop(); }

    // True once both programs run.
    [[nodiscard]] bool start(const QString& path) {
        feed_.setStandardOutputProcess(&shell_);
        shell_.setStandardOutputFile(QProcess::nullDevice());
        feed_.start(QStringLiteral("yes"), {QStringLiteral("SELECT key, substr(value, -4) FROM defaults;")});
        shell_.start(QStringLiteral("sqlite3"), {QStringLiteral("-cmd"), QStringLiteral(".timeout 10000"), path});
        return feed_.waitForStarted(10000) && shell_.waitForStarted(10000);
    }

    // Whether the shell still reads (it has not ended on an error).
    [[nodiscard]] bool reading() const { return shell_.state() == QProcess::Running; }

    void stop() {
        for (QProcess* process : {&feed_, &shell_}) {
            process->kill();
            process->waitForFinished(10000);
        }
    }

private:
    QProcess feed_;
    QProcess shell_;
};

}  // namespace hushtally::testing
