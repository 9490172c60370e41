#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace hushtally {

// Descriptors watched for bytes or their peer's end through one epoll set, which the event loop
// watches as one descriptor: the event loop polls each of its own descriptors on every turn, and a
// listener waiting on thousands of connections would make each turn of the window's thread that much
// slower. Readiness is by level, with each socket's own low-water mark (SO_RCVLOWAT): a descriptor
// reported but not read is reported again.
class ReadableSet : public QObject {
    Q_OBJECT

public:
    // `readable` is called with the key of each descriptor found readable.
    explicit ReadableSet(std::function<void(std::uint64_t key)> readable, QObject* parent = nullptr);
    ~ReadableSet() override;

    // False when the system refused (out of memory for its watches).
    [[nodiscard]] bool add(int descriptor, std::uint64_t key);
    // From now on only its peer's end is reported, not the bytes already queued.
    void watchOnlyForItsEnd(int descriptor, std::uint64_t key);
    void remove(int descriptor);

private:
    void drain();

    int epoll_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void(std::uint64_t)> readable_;
};

}  // namespace hushtally
