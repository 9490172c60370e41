#pragma once

// The connections a file store reads with, apart from the one it writes with.
#include "platform/defaults/UserDefaults.h"

#include <QByteArray>

#include <sqlite3.h>

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hushtally::defaults {

class Statement;

// A connection and its prepared lookup, used by one thread at a time.
struct ReadingConnection {
    sqlite3* database = nullptr;
    // Reads are frequent (every localised text reads the language setting): prepared once.
    std::unique_ptr<Statement> selectValue;

    ReadingConnection();
    explicit ReadingConnection(sqlite3* opened);
    ReadingConnection(const ReadingConnection&) = delete;
    ReadingConnection& operator=(const ReadingConnection&) = delete;
    ~ReadingConnection();

    // Each statement is reset when it is done: between reads the connection holds no snapshot that
    // would keep the log from being copied back and emptied.
    std::optional<DefaultsValue> read(std::string_view key);
    std::vector<std::string> keys();
};

// A fixed few connections, opened with the writer on the same file and kept until the store closes.
// With write-ahead logging a connection reads the last committed state while another one writes, so a
// read (the language behind every translated text) never waits for a write in this process, however
// large the value being written. A thread that finds all of them in use waits for one: each is held
// for one statement and never while waiting for anything else, so that wait is a few reads long at
// most.
class Readers {
public:
    // None when not one connection opens.
    static std::unique_ptr<Readers> open(const QByteArray& path);

    // A connection no other thread uses until it is given back.
    std::unique_ptr<ReadingConnection> take();
    void giveBack(std::unique_ptr<ReadingConnection> reader);

private:
    // More threads than this seldom read at once.
    static constexpr std::size_t count = 4;

    Readers() = default;

    std::mutex mutex_;
    std::condition_variable givenBack_;
    std::vector<std::unique_ptr<ReadingConnection>> idle_;
};

}  // namespace hushtally::defaults
