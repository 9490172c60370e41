/*
 * Answers questions about the default sink and its streams by turning PulseAudio's asynchronous
 * requests into calls that block until a deadline. Each query locks the threaded main loop, makes
 * sure of a ready context, sends its request and sleeps until a callback on the loop's thread has
 * filled an answer on the caller's stack. The context is kept between queries and replaced after a
 * failure. A missing loop, a refused connection, an error or a late answer all give an empty
 * result.
 */
#include "monitoring/PulseOutputFacts.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/proplist.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <string_view>

namespace hushtally {
namespace {

using Clock = std::chrono::steady_clock;

// Port types without a case here become `other`, which the headphone rule does not count.
SinkFacts::PortType portType(const pa_sink_port_info& port) {
    switch (port.type) {
    case PA_DEVICE_PORT_TYPE_HEADPHONES: return SinkFacts::PortType::headphones;
    case PA_DEVICE_PORT_TYPE_HEADSET: return SinkFacts::PortType::headset;
    case PA_DEVICE_PORT_TYPE_HANDSFREE: return SinkFacts::PortType::handsfree;
    case PA_DEVICE_PORT_TYPE_SPEAKER: return SinkFacts::PortType::speaker;
    case PA_DEVICE_PORT_TYPE_LINE: return SinkFacts::PortType::line;
    case PA_DEVICE_PORT_TYPE_HDMI: return SinkFacts::PortType::hdmi;
    case PA_DEVICE_PORT_TYPE_SPDIF: return SinkFacts::PortType::spdif;
    case PA_DEVICE_PORT_TYPE_UNKNOWN:
        // Servers before port types named the headphone jack's port only.
        return port.name != nullptr && std::string_view(port.name).find("headphone") != std::string_view::npos
                   ? SinkFacts::PortType::headphones
                   : SinkFacts::PortType::unknown;
    default: return SinkFacts::PortType::other;
    }
}

// The strings belong to the library's list, so they are copied. pa_proplist_gets gives null for a
// value that is not valid text, and such a key is left out.
std::map<std::string, std::string> properties(const pa_proplist* list) {
    std::map<std::string, std::string> result;
    if (list == nullptr) return result;
    void* state = nullptr;
    while (const char* key = pa_proplist_iterate(list, &state)) {
        if (const char* value = pa_proplist_gets(list, key)) result.emplace(key, value);
    }
    return result;
}

// The info and all it points to are valid only during the callback, so everything is copied here.
// A port without a name gives an empty name rather than none, which keeps it apart from a sink
// without ports.
SinkFacts sinkFacts(const pa_sink_info& info) {
    SinkFacts facts;
    facts.index = info.index;
    facts.name = info.name != nullptr ? info.name : "";
    facts.properties = properties(info.proplist);
    if (info.active_port != nullptr) {
        facts.activePortType = portType(*info.active_port);
        facts.activePortName = info.active_port->name != nullptr ? info.active_port->name : "";
    }
    return facts;
}

}  // namespace

// Everything below runs with the main loop's lock held; the callbacks run on the loop's thread with
// the lock held too, so they may touch the waiting call's stack until that call returns.
struct PulseOutputFacts::Connection {
    // A loop that cannot be created or started leaves `loop` null for the object's whole life; the
    // queries test for that before they lock.
    explicit Connection(std::chrono::milliseconds timeout) : timeout(timeout), loop(pa_threaded_mainloop_new()) {
        if (loop != nullptr && pa_threaded_mainloop_start(loop) < 0) {
            pa_threaded_mainloop_free(loop);
            loop = nullptr;
        }
    }

    ~Connection() {
        if (loop == nullptr) return;
        // The context must go while the loop still exists, and under its lock. The lock is
        // released before the stop because stopping joins the loop's thread, which needs the lock
        // to finish; holding it would deadlock.
        pa_threaded_mainloop_lock(loop);
        dropContext();
        pa_threaded_mainloop_unlock(loop);
        pa_threaded_mainloop_stop(loop);
        pa_threaded_mainloop_free(loop);
    }

    // Holds the loop's lock for a scope, so every early return of a query releases it.
    // pa_threaded_mainloop_wait gives the lock up while it sleeps, which lets the callbacks run.
    class Locked {
    public:
        explicit Locked(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
        ~Locked() { pa_threaded_mainloop_unlock(loop_); }
        Locked(const Locked&) = delete;
        Locked& operator=(const Locked&) = delete;

    private:
        pa_threaded_mainloop* loop_;
    };

    // Waits on the loop until `done` holds or the deadline passes; true when `done` holds.
    template <class Done>
    bool waitUntil(Clock::time_point deadline, Done done) {
        // A condition that already holds succeeds even when the deadline has passed.
        if (done()) return true;
        const auto remaining = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        if (remaining.count() <= 0) return false;
        // Lives on this call's stack; the event that points to it is freed before the return, so
        // the callback cannot reach it later.
        struct Timer {
            pa_threaded_mainloop* loop;
            bool fired = false;
        } timer{loop};
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop);
        // The deadline is on the steady clock but the loop's timer wants wall-clock time, so the
        // time still left is added to the present wall time.
        timeval when{};
        pa_gettimeofday(&when);
        pa_timeval_add(&when, static_cast<pa_usec_t>(remaining.count()));
        // The timer's only task is to wake the wait below at the deadline. Other signals wake it
        // too, such as a change of the context's state, so the loop checks its conditions again
        // after each one.
        pa_time_event* event = api->time_new(
            api, &when,
            [](pa_mainloop_api*, pa_time_event*, const timeval*, void* userdata) {
                auto* t = static_cast<Timer*>(userdata);
                t->fired = true;
                pa_threaded_mainloop_signal(t->loop, 0);
            },
            &timer);
        while (!done() && !timer.fired) pa_threaded_mainloop_wait(loop);
        api->time_free(event);
        // Asked again because the timer and the answer may both have come before this thread woke;
        // the answer then wins.
        return done();
    }

    void dropContext() {
        if (context == nullptr) return;
        // Disconnecting changes the context's state, so the callback is removed first. Setting
        // `context` to null afterwards makes `ready` build a new one and a second call do nothing.
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
        context = nullptr;
    }

    // The states in which waiting longer brings nothing; connecting, authorizing and setting the
    // name are steps on the way.
    static bool isFinal(pa_context_state_t state) {
        return state == PA_CONTEXT_READY || state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED;
    }

    // A ready connection, connecting anew when the last one failed or the server went away.
    bool ready(Clock::time_point deadline) {
        if (loop == nullptr) return false;
        if (context != nullptr && pa_context_get_state(context) == PA_CONTEXT_READY) return true;
        // Ready has returned above, so a final state here means failed or terminated, and such a
        // context cannot be connected again.
        if (context != nullptr && isFinal(pa_context_get_state(context))) dropContext();
        if (context == nullptr) {
            context = pa_context_new(pa_threaded_mainloop_get_api(loop), "Hushtally");
            if (context == nullptr) return false;
            // The callback only wakes waitUntil; the state itself is read by the condition there.
            pa_context_set_state_callback(
                context, [](pa_context*, void* userdata) { pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(userdata), 0); },
                loop);
            // The null server name means the user's default server. NOAUTOSPAWN keeps a mere
            // question from starting a sound server where none runs.
            if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
                dropContext();
                return false;
            }
        }
        // The result is not used, since a failed connection ends the wait as well as a ready one;
        // the state read next tells them apart.
        waitUntil(deadline, [&] { return isFinal(pa_context_get_state(context)); });
        if (pa_context_get_state(context) == PA_CONTEXT_READY) return true;
        // Failed or still connecting at the deadline: start afresh next time.
        dropContext();
        return false;
    }

    // Waits for an operation whose callback sets `finished`; cancels it at the deadline.
    bool complete(pa_operation* operation, const bool& finished, Clock::time_point deadline) {
        // A null operation means that the request could not be sent. Otherwise this call takes
        // over the caller's reference and releases it below.
        if (operation == nullptr) return false;
        // An operation can end without its callback, for example when the connection breaks, so
        // its state is watched too; waiting for `finished` alone would use up the whole deadline.
        waitUntil(deadline, [&] { return finished || pa_operation_get_state(operation) != PA_OPERATION_RUNNING; });
        // After the cancel the callback no longer runs, which matters because its userdata is on
        // the stack of a caller about to return.
        if (!finished) pa_operation_cancel(operation);
        pa_operation_unref(operation);
        return finished;
    }

    // None stands both for no answer in time and for an answer that names no default sink.
    std::optional<std::string> defaultSinkName(Clock::time_point deadline) {
        struct Answer {
            pa_threaded_mainloop* loop;
            bool finished = false;
            std::optional<std::string> name;
        } answer{loop};
        pa_operation* operation = pa_context_get_server_info(
            context,
            [](pa_context*, const pa_server_info* info, void* userdata) {
                auto* a = static_cast<Answer*>(userdata);
                if (info != nullptr && info->default_sink_name != nullptr) a->name = info->default_sink_name;
                a->finished = true;
                pa_threaded_mainloop_signal(a->loop, 0);
            },
            &answer);
        if (!complete(operation, answer.finished, deadline)) return std::nullopt;
        return answer.name;
    }

    std::optional<SinkFacts> sink(const std::string& name, Clock::time_point deadline) {
        struct Answer {
            pa_threaded_mainloop* loop;
            bool finished = false;
            std::optional<SinkFacts> facts;
        } answer{loop};
        pa_operation* operation = pa_context_get_sink_info_by_name(
            context, name.c_str(),
            [](pa_context*, const pa_sink_info* info, int eol, void* userdata) {
                auto* a = static_cast<Answer*>(userdata);
                // The callback runs once for the sink and once more with a nonzero `eol`: positive
                // at the end, negative on an error such as an unknown name. An error leaves
                // `facts` empty, so it needs no flag of its own.
                if (eol != 0) {
                    a->finished = true;
                    pa_threaded_mainloop_signal(a->loop, 0);
                } else if (info != nullptr && !a->facts) {
                    a->facts = sinkFacts(*info);
                }
            },
            &answer);
        if (!complete(operation, answer.finished, deadline)) return std::nullopt;
        return answer.facts;
    }

    std::optional<std::vector<SinkInputFacts>> sinkInputs(Clock::time_point deadline) {
        struct Answer {
            pa_threaded_mainloop* loop;
            bool finished = false;
            // Tells a list cut short by an error from a complete one. Entries received before the
            // error are discarded, while a server without streams gives an empty list, not none.
            bool failed = false;
            std::vector<SinkInputFacts> inputs;
        } answer{loop};
        pa_operation* operation = pa_context_get_sink_input_info_list(
            context,
            [](pa_context*, const pa_sink_input_info* info, int eol, void* userdata) {
                auto* a = static_cast<Answer*>(userdata);
                if (eol != 0) {
                    a->failed = eol < 0;
                    a->finished = true;
                    pa_threaded_mainloop_signal(a->loop, 0);
                } else if (info != nullptr) {
                    a->inputs.push_back({info->sink, info->corked != 0});
                }
            },
            &answer);
        if (!complete(operation, answer.finished, deadline) || answer.failed) return std::nullopt;
        // A member of a local is not moved by a plain return, so the move is spelled out to avoid
        // copying the list.
        return std::move(answer.inputs);
    }

    std::chrono::milliseconds timeout;
    pa_threaded_mainloop* loop = nullptr;
    // Null while there is no connection; read and changed only under the loop's lock.
    pa_context* context = nullptr;
};

// Starts the loop's thread but connects to nothing; the first query does that.
PulseOutputFacts::PulseOutputFacts(std::chrono::milliseconds timeout)
    : connection_(std::make_unique<Connection>(timeout)) {}

// Defined here because deleting the Connection needs its complete type.
PulseOutputFacts::~PulseOutputFacts() = default;

std::optional<SinkFacts> PulseOutputFacts::defaultSink() {
    if (connection_->loop == nullptr) return std::nullopt;
    // One deadline covers connecting and both requests: with a timeout of 500 ms, a connection
    // that takes 300 ms leaves 200 ms for the name and the sink together.
    const auto deadline = Clock::now() + connection_->timeout;
    Connection::Locked locked(connection_->loop);
    if (!connection_->ready(deadline)) return std::nullopt;
    const auto name = connection_->defaultSinkName(deadline);
    if (!name || name->empty()) return std::nullopt;
    // The sink may vanish after its name was read; the lookup then fails and gives none.
    return connection_->sink(*name, deadline);
}

std::optional<std::vector<SinkInputFacts>> PulseOutputFacts::sinkInputs() {
    if (connection_->loop == nullptr) return std::nullopt;
    // This call has a deadline of its own, but uses the context left by an earlier query if that
    // is still ready.
    const auto deadline = Clock::now() + connection_->timeout;
    Connection::Locked locked(connection_->loop);
    if (!connection_->ready(deadline)) return std::nullopt;
    return connection_->sinkInputs(deadline);
}

bool PulseOutputFacts::serverInfoRoundTrip() {
    if (connection_->loop == nullptr) return false;
    const auto deadline = Clock::now() + connection_->timeout;
    Connection::Locked locked(connection_->loop);
    // True only when the server answered in time and named a default sink.
    return connection_->ready(deadline) && connection_->defaultSinkName(deadline).has_value();
}

}  // namespace hushtally
