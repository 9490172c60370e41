#pragma once

#include "monitoring/OutputProbe.h"

#include <chrono>
#include <memory>

namespace hushtally {

// The audio server's answers over libpulse (PipeWire's pulse server speaks the same protocol). One
// connection on its own thread, made when first needed and made again after the server went away;
// it never starts an audio server. Every question has a deadline: a server that does not answer in
// time counts as no answer. Callable from any one thread at a time (the recorder's probe worker).
class PulseOutputFacts final : public OutputFactsSource {
public:
    explicit PulseOutputFacts(std::chrono::milliseconds timeout = std::chrono::milliseconds(1500));
    ~PulseOutputFacts() override;
    PulseOutputFacts(const PulseOutputFacts&) = delete;
    PulseOutputFacts& operator=(const PulseOutputFacts&) = delete;

    std::optional<SinkFacts> defaultSink() override;
    std::optional<std::vector<SinkInputFacts>> sinkInputs() override;

    // One bare server-information round trip on the same connection; the benchmark's unit of cost.
    bool serverInfoRoundTrip();

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

// The probe over the audio server.
class PulseOutputProber final : public OutputProber {
public:
    OutputProbeResult probe(bool recording, const std::set<std::string>& excluded) override {
        return probeOutput(facts_, recording, excluded);
    }

private:
    PulseOutputFacts facts_;
};

}  // namespace hushtally
