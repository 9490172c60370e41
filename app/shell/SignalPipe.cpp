/*
 * Turns quit signals into a Qt signal by way of a socket pair: the handler writes one byte, and a
 * notifier on the other end has the event loop read it. Bytes written before listening starts stay
 * in the socket until then.
 */
#include "shell/SignalPipe.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace hushtally {

namespace {

// The handler writes to the first end and the loop reads the second. They are global because a
// handler receives nothing but the signal number; -1 means no pair is open.
std::array<int, 2> pipeEnds{-1, -1};
constexpr std::array<int, 3> quitSignals{SIGTERM, SIGINT, SIGHUP};

extern "C" void writeSignalNumber(int signalNumber) {
    // The interrupted code may be about to read errno, which the write can change.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const auto written = ::write(pipeEnds[0], &byte, 1);
    errno = savedErrno;
}

}  // namespace

SignalPipe::SignalPipe(QObject* parent) : QObject(parent) {
    if (pipeEnds[0] >= 0) return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeEnds.data()) != 0) return;
    installed_ = true;
    struct sigaction action {};
    action.sa_handler = writeSignalNumber;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : quitSignals) ::sigaction(signalNumber, &action, nullptr);
}

void SignalPipe::listen() {
    if (!installed_ || notifier_) return;
    notifier_ = std::make_unique<QSocketNotifier>(pipeEnds[1], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &SignalPipe::drain);
}

SignalPipe::~SignalPipe() {
    if (!installed_) return;
    // Default handling returns before the ends close, so the handler cannot write to a closed
    // descriptor.
    for (const int signalNumber : quitSignals) ::signal(signalNumber, SIG_DFL);
    notifier_.reset();
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds = {-1, -1};
}

void SignalPipe::drain() {
    unsigned char byte = 0;
    while (::read(pipeEnds[1], &byte, 1) == 1) emit received(byte);
}

}  // namespace hushtally
