// A second process for the platform tests. Commands:
//   set <store> <key> <text>            stores a text and exits
//   get <store> <key>                   prints the stored text (nothing when absent)
//   write-many <store> <prefix> <n>     stores <prefix>0 … <prefix>n-1 = their index, one write each
//   write-large <store> <key> <mb> <n>  stores n values of <mb> MiB under <key>, the i-th (from 1) all
//                                       bytes i, printing "stored <i>" after each, while four threads
//                                       read the value
//   hang-in-write <store> <key> <text>  prints "in-transaction" inside the write and waits to be killed
//   read-loop <store> <key>             reads the key and then every key through a read-only store, each a
//                                       short transaction of its own, as the widget host reads, until
//                                       killed, printing "reading" after the first round
//   write-loop <store> <prefix>         stores <prefix>0, <prefix>1, … (256 KiB each) until killed, as the
//                                       window does, printing after every fourth "stored" while every
//                                       write so far was stored, else "refused"
//   write-and-hold <store> <prefix> <mb>
//                                       stores <prefix>0 … <prefix>3 (256 KiB each) and waits until
//                                       they are in the file; then, holding a read transaction begun
//                                       before, stores <prefix>4 … <prefix>7 (<mb> MiB each), which stay
//                                       in the log, and prints "holding"; a line on its input ends that
//                                       read, so that the store copies them into the file, and it prints
//                                       "released"; then waits to be killed
//   hang-in-file-write <path> <text>    writes half of the text atomically, prints "writing", waits
//   claim <folder> <name> [<token>]     claims the single instance, as a start with that activation
//                                       token; prints "primary" or "secondary"
//   claim-and-crash <folder> <name>     claims it and dies without cleaning up
#include "platform/Files.h"
#include "platform/SingleInstance.h"
#include "platform/defaults/UserDefaults.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QIODevice>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

using namespace hushtally;

namespace {

// Set once a write queued on the main thread was not stored.
bool writeFailed = false;

std::unique_ptr<UserDefaults> openStore(const char* path) {
    auto store = UserDefaults::open(QString::fromUtf8(path));
    if (!store) {
        std::fprintf(stderr, "%s\n", store.error().message.c_str());
        std::exit(2);
    }
    QObject::connect(store->get(), &UserDefaults::writeFailed, [](const QString&, const DefaultsError&) { writeFailed = true; });
    return std::move(*store);
}

// Whether the write was accepted and everything queued so far is stored.
bool stored(UserDefaults& store, const std::expected<void, DefaultsError>& accepted) {
    if (!accepted) return false;
    store.waitUntilWritten();
    return !writeFailed;
}

void announce(const char* word) {
    std::printf("%s\n", word);
    std::fflush(stdout);
}

[[noreturn]] void waitToBeKilled() {
    for (;;) ::pause();
}

int run(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "set" && argc == 5) {
        auto store = openStore(argv[2]);
        return stored(*store, store->set(argv[3], std::string(argv[4]))) ? 0 : 1;
    }
    if (command == "get" && argc == 4) {
        std::printf("%s", openStore(argv[2])->stringValue(argv[3]).value_or("").c_str());
        return 0;
    }
    if (command == "write-many" && argc == 5) {
        auto store = openStore(argv[2]);
        for (int index = 0; index < std::atoi(argv[4]); ++index) {
            if (!stored(*store, store->set(argv[3] + std::to_string(index), std::int64_t{index}))) return 1;
        }
        return 0;
    }
    if (command == "write-large" && argc == 6) {
        auto store = openStore(argv[2]);
        std::atomic<bool> writing = true;
        std::vector<std::jthread> readers;
        for (int thread = 0; thread < 4; ++thread) {
            readers.emplace_back([&] {
                while (writing) (void)store->dataValue(argv[3]);
            });
        }
        bool written = true;
        for (int round = 1; written && round <= std::atoi(argv[5]); ++round) {
            const std::string value(static_cast<std::size_t>(std::atoi(argv[4])) << 20, static_cast<char>(round));
            written = stored(*store, store->setData(argv[3], value));
            if (written) announce(("stored " + std::to_string(round)).c_str());
        }
        writing = false;
        return written ? 0 : 1;
    }
    if (command == "hang-in-write" && argc == 5) {
        auto store = openStore(argv[2]);
        store->setBeforeCommitHook([] {
            announce("in-transaction");
            waitToBeKilled();
        });
        // Killed inside the write: it never returns.
        (void)stored(*store, store->set(argv[3], std::string(argv[4])));
        return 1;
    }
    if (command == "read-loop" && argc == 4) {
        auto store = UserDefaults::openReadOnly(QString::fromUtf8(argv[2]));
        if (!store) {
            std::fprintf(stderr, "%s\n", store.error().message.c_str());
            return 2;
        }
        for (bool first = true;; first = false) {
            (void)(*store)->value(argv[3]);
            (void)(*store)->keys();
            if (first) announce("reading");
        }
    }
    if (command == "write-loop" && argc == 4) {
        auto store = openStore(argv[2]);
        const std::string value(256 << 10, 'k');
        for (int index = 0;; ++index) {
            const auto accepted = store->setData(argv[3] + std::to_string(index), value);
            // A few at a time in the queue, as settings changed one after the other are.
            if (index % 4 != 0) continue;
            announce(stored(*store, accepted) ? "stored" : "refused");
        }
    }
    if (command == "write-and-hold" && argc == 5) {
        auto store = openStore(argv[2]);
        const auto storeAll = [&](int first, std::size_t bytes) {
            const std::string value(bytes, 'h');
            for (int index = first; index < first + 4; ++index) {
                if (!stored(*store, store->setData(argv[3] + std::to_string(index), value))) return false;
            }
            return true;
        };
        if (!storeAll(0, 256 << 10)) return 1;
        const QString log = QString::fromUtf8(argv[2]) + QStringLiteral("-wal");
        for (int wait = 0; QFileInfo(log).size() > 0; ++wait) {
            if (wait == 1000) return 1;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        sqlite3* reader = nullptr;
        if (sqlite3_open_v2(argv[2], &reader, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
            sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM defaults", nullptr, nullptr, nullptr) != SQLITE_OK) {
            return 1;
        }
        if (!storeAll(4, static_cast<std::size_t>(std::atoi(argv[4])) << 20)) return 1;
        announce("holding");
        char line[16];
        if (std::fgets(line, sizeof line, stdin) == nullptr) return 1;
        sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
        announce("released");
        waitToBeKilled();
    }
    if (command == "hang-in-file-write" && argc == 4) {
        const QByteArray text(argv[3]);
        // Killed inside the write: it never returns.
        (void)Files::writeAtomically(QString::fromUtf8(argv[2]), [&text](QIODevice& device) {
            device.write(text.left(text.size() / 2));
            announce("writing");
            waitToBeKilled();
            return true;
        });
        return 1;
    }
    if ((command == "claim" && (argc == 4 || argc == 5)) || (command == "claim-and-crash" && argc == 4)) {
        auto instance = SingleInstance::claim(QString::fromUtf8(argv[2]), QString::fromUtf8(argv[3]),
                                              argc == 5 ? QString::fromUtf8(argv[4]) : QString());
        if (!instance) return 2;
        announce((*instance)->role() == SingleInstance::Role::primary ? "primary" : "secondary");
        if (command == "claim-and-crash") ::_exit(0);
        return 0;
    }
    std::fprintf(stderr, "unknown command\n");
    return 64;
}

}  // namespace

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    return run(argc, argv);
}
