#pragma once

#include "base/Base64.h"
#include "base/Date.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace hushtally {

namespace defaults {
class WriteQueue;
struct RowToStore;
}

struct DefaultsValue;
using DefaultsArray = std::vector<DefaultsValue>;
using DefaultsDictionary = std::map<std::string, DefaultsValue>;

// One stored setting. The kind is kept exactly as written, nested values included: a Bool never reads
// back as a number or the text "true", a Date never as a double.
struct DefaultsValue {
    using Storage = std::variant<bool, std::int64_t, double, std::string, Bytes, Date, DefaultsArray, DefaultsDictionary>;
    Storage storage;

    DefaultsValue(bool value) : storage(value) {}
    DefaultsValue(int value) : storage(std::int64_t{value}) {}
    DefaultsValue(std::int64_t value) : storage(value) {}
    DefaultsValue(double value) : storage(value) {}
    DefaultsValue(std::string value) : storage(std::move(value)) {}
    DefaultsValue(const char* value) : storage(std::string(value)) {}
    DefaultsValue(Bytes value) : storage(std::move(value)) {}
    DefaultsValue(Date value) : storage(value) {}
    DefaultsValue(DefaultsArray value) : storage(std::move(value)) {}
    DefaultsValue(DefaultsDictionary value) : storage(std::move(value)) {}

    template <class T>
    const T* as() const {
        return std::get_if<T>(&storage);
    }

    friend bool operator==(const DefaultsValue&, const DefaultsValue&) = default;
};

struct DefaultsError {
    enum class Kind {
        cannotOpen,     // the folder or file cannot be created or opened
        unreadable,     // the file is not a defaults store (it is left untouched)
        writeFailed,    // the value was not stored; the old value stays
        unencodable,    // the value cannot be stored (a dictionary key or text that is not UTF-8)
    };
    Kind kind;
    std::string message;
};

// A typed key-value store in one SQLite file: the application's standard defaults or a suite shared
// with the widget host. Keys are any text. Every write is one transaction, so a crash leaves either the
// old or the new value; other processes that open the same file read committed values at once.
// Reads and writes may come from any thread. A file store writes on a thread of its own, in the order
// the writes came. A write made on the store's own thread (the thread of this object: the window's) is
// queued and the call returns at once, so the window never waits for a large write under way or for
// room in the log: the value reads back at once on every thread, until it is stored and after, and a
// write that then fails is reported through writeFailed. Until the writer reaches it such a write is
// in this process's memory only: a program that ends without destroying the store (killed, crashed,
// or ended by exit()) loses the queued writes the writer had not committed, and nobody is told. A
// write from any other thread waits for its turn and returns its result. valueChanged is emitted on
// the writing thread when the value that key reads really changes: at once for a queued write, after
// the commit for one that waits.
// A file store reads on a few connections apart from the one it writes with, so a read never waits for
// a write however large (it sees the last committed value), and copies its write-ahead log back into
// the file on a thread of its own, so writers do not wait for that copy unless large writes have
// filled the log. It stays under a bound however many writes come and however many readers of other
// programs come and go; one that keeps to an older state (a backup, a `sqlite3` shell) lets it grow to
// a larger bound, where writes from other threads wait until that reader is done (those of the store's
// own thread are queued and read back as ever), and it is then emptied.
// All its connections open one file when the store opens and keep it: should another file be moved to
// its path (a restore, a sync tool) or the file be removed, reads keep coming from the file opened and
// writes fail, so that nothing is reported stored that the next start would not find.
class UserDefaults : public QObject {
    Q_OBJECT

public:
    // Opens (creating when missing) the store at `path`; folders are created with mode 0700, the file
    // with 0600. A file that exists but is not a store gives `unreadable` and stays as it is.
    [[nodiscard]] static std::expected<std::unique_ptr<UserDefaults>, DefaultsError> open(const QString& path);
    // Opens an existing store for reading only: creates no folder, file, log or lock file, and changes
    // nothing in the file (the widget host reads the shared suite this way). A missing file gives
    // `cannotOpen`, a file that is not a store of this version `unreadable`. Every write fails.
    [[nodiscard]] static std::expected<std::unique_ptr<UserDefaults>, DefaultsError> openReadOnly(const QString& path);
    // A store that lives in memory only, for tests and demo runs.
    [[nodiscard]] static std::unique_ptr<UserDefaults> inMemory();

    ~UserDefaults() override;

    // Absent when the key is not set (or its row cannot be read).
    std::optional<DefaultsValue> value(std::string_view key) const;
    // The value when it is stored with exactly that kind; absent otherwise.
    std::optional<bool> boolValue(std::string_view key) const { return typed<bool>(key); }
    std::optional<std::int64_t> integerValue(std::string_view key) const { return typed<std::int64_t>(key); }
    std::optional<double> doubleValue(std::string_view key) const { return typed<double>(key); }
    std::optional<std::string> stringValue(std::string_view key) const { return typed<std::string>(key); }
    std::optional<Bytes> dataValue(std::string_view key) const { return typed<Bytes>(key); }
    std::optional<Date> dateValue(std::string_view key) const { return typed<Date>(key); }
    std::optional<DefaultsArray> arrayValue(std::string_view key) const { return typed<DefaultsArray>(key); }
    std::optional<DefaultsDictionary> dictionaryValue(std::string_view key) const {
        return typed<DefaultsDictionary>(key);
    }

    // On the store's own thread a file store returns an error only when it is known at once (a value that
    // cannot be encoded, a read-only store, a file known to be replaced or removed); success there means
    // the value is accepted: every reader of this store reads it at once, and it is stored soon or
    // reported through writeFailed, unless the process dies first. Elsewhere, and for a store in
    // memory, it is the write's result. Every write not stored, refused at once or later, is also a
    // line in the program's log, with the key and why (the file's path private).
    [[nodiscard]] std::expected<void, DefaultsError> set(std::string_view key, const DefaultsValue& value);
    // Stores the bytes as a data value (read back by dataValue) straight from the caller's buffer:
    // a value of hundreds of megabytes is not copied into a DefaultsValue first.
    [[nodiscard]] std::expected<void, DefaultsError> setData(std::string_view key, std::string_view bytes);
    [[nodiscard]] std::expected<void, DefaultsError> remove(std::string_view key);
    // All keys, sorted.
    std::vector<std::string> keys() const;

    // Returns once every write accepted before the call is stored or has failed; on the store's own
    // thread, the failures are reported (writeFailed) before it returns. The writes it waits for wait for
    // room in the log as every write does while the program runs: beside a reader that keeps the log at
    // its larger bound, until that reader lets go. At an end, call beginEnd first.
    void waitUntilWritten();
    // The program's end has begun (a quit, a signal, the session ending, the display gone); called from
    // any thread, once or more. From now on writes pass the log's bounds, so that the end takes only as
    // long as writing what is queued: a reader of another program that keeps the log holds up no end.
    // Waiting for another program's lock takes at most the busy time for all the end's writes together,
    // not for each. A queued write that fails is written to the program's log, one line a key, since
    // the window that writeFailed would tell is going. Destroying the store begins its end first.
    void beginEnd();
    // At an end that cannot wait any longer: a line in the program's log for each key whose queued
    // value is not stored yet, which the process now takes with it.
    void logWritesNotStored() const;
    // Runs `then` on the thread of `context` once every write accepted before the call is stored or has
    // failed, without waiting for it here: another program told to read a value finds it stored.
    // `context` must outlive the store (its owner, say).
    void whenWritten(QObject* context, std::function<void()> then);
    // Whether a write made now, on the calling thread, returns before it is stored (see set).
    [[nodiscard]] bool queuesWritesHere() const;
    // Whether a write has found the file replaced, removed or its contents changed by another program
    // since the store opened it (older contents copied back over it, say): every write is refused from
    // then on, until the program starts again and opens the file now at the path. A change of the
    // file's metadata alone (its mode, owner, links, attributes, access time) is none of these.
    [[nodiscard]] bool fileChangedElsewhere() const;

    // Runs inside every write transaction after the row is written and before the commit (on the
    // writer's thread, for a file store). Lets tests stop a process at the worst moment, or hold the
    // writer; unset in the application.
    void setBeforeCommitHook(std::function<void()> hook);
    // Makes every write fail as a full disk would from now on (a write queued before, too, when its turn
    // comes), so tests can reach their callers' failure paths; unset in the application.
    void setFailsWrites(bool fails);

signals:
    void valueChanged(const QString& key);
    // A write queued on the store's own thread was not stored. Emitted on that thread, once the key
    // already reads back the stored value again (valueChanged came first when that is another value).
    void writeFailed(const QString& key, const hushtally::DefaultsError& error);
    // Once, on the store's own thread, when a write first found fileChangedElsewhere(): the window says
    // once what happened and what to do, rather than each refused change on its own.
    void fileChangedElsewhereFound();

private:
    struct Connection;
    explicit UserDefaults(std::unique_ptr<Connection> connection);

    template <class T>
    std::optional<T> typed(std::string_view key) const {
        auto stored = value(key);
        if (!stored) return std::nullopt;
        if (const T* typedValue = stored->as<T>()) return *typedValue;
        return std::nullopt;
    }

    // Stores `value`, else `data` as a data value; with neither, removes the key.
    [[nodiscard]] std::expected<void, DefaultsError> write(std::string_view key, const DefaultsValue* value,
                                                          std::optional<std::string_view> data);
    [[nodiscard]] std::expected<void, DefaultsError> queueWrite(std::string_view key, const DefaultsValue* value,
                                                               std::optional<std::string_view> data);
    void reportFailures();
    // The failures not reported yet, each a line in the program's log.
    void logFailures();
    // Emits fileChangedElsewhereFound the first time the store finds it so.
    void tellWhenFileChangedElsewhere();
    // Whether the key reads as `value` (none: absent), encoded as `row`.
    bool readsAs(std::string_view key, const DefaultsValue* value, const defaults::RowToStore* row) const;

    std::unique_ptr<Connection> connection_;
    // A file store's writer; none for a store in memory or read-only, which write (or refuse) at once.
    // Destroyed first: it finishes its writes on the connection.
    std::unique_ptr<defaults::WriteQueue> queue_;
    bool fileChangeTold_ = false;
};

}  // namespace hushtally
