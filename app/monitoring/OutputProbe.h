#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace hushtally {

// What the audio server says about one output (a PulseAudio sink; PipeWire's pulse server answers the
// same questions). Only the facts the headphone rule reads.
struct SinkFacts {
    // The port types the rule cares about, as the audio server classifies a port.
    enum class PortType { unknown, speaker, headphones, headset, handsfree, line, hdmi, spdif, other };

    std::uint32_t index = 0;
    // The sink's name, e.g. "alsa_output.usb-Maker_Phones-00.analog-stereo" or "bluez_output.00_1B_66_AA_BB_CC.1".
    std::string name;
    // The sink's property list ("device.bus", "device.description", "device.form_factor", …).
    std::map<std::string, std::string> properties;
    // The active port's type; none when the sink has no ports.
    std::optional<PortType> activePortType;
    // The active port's name ("analog-output-headphones"); none when the sink has no ports.
    std::optional<std::string> activePortName;

    friend bool operator==(const SinkFacts&, const SinkFacts&) = default;
};

// One stream playing into a sink.
struct SinkInputFacts {
    std::uint32_t sink = 0;
    bool corked = false;

    friend bool operator==(const SinkInputFacts&, const SinkInputFacts&) = default;
};

// The audio server's answers, asked for one at a time so that the probe asks only what it needs.
// Every answer may be missing: the server is gone, refused or did not answer in time.
class OutputFactsSource {
public:
    virtual ~OutputFactsSource() = default;
    virtual std::optional<SinkFacts> defaultSink() = 0;
    virtual std::optional<std::vector<SinkInputFacts>> sinkInputs() = 0;
};

// How an output is attached, read from its properties.
enum class OutputTransport { builtIn, usb, bluetooth, other };

// A headphone output as the probe recognises it: the id it is stored and synced under for good, its
// name and model.
struct ProbedOutput {
    std::string id;  // "mac-output:" + a stable id of the output
    std::string name;
    std::optional<std::string> modelName;

    friend bool operator==(const ProbedOutput&, const ProbedOutput&) = default;
};

struct OutputProbeResult {
    std::optional<ProbedOutput> device;
    // Only ever true with a device.
    bool playing = false;

    friend bool operator==(const OutputProbeResult&, const OutputProbeResult&) = default;
};

// Bluetooth outputs by their address, others by the audio card behind them, so that switching a
// Bluetooth profile (PulseAudio's "bluez_sink.<addr>.a2dp_sink" and "….headset_head_unit", PipeWire's
// "bluez_output.<addr>.1") or a card profile ("….analog-stereo" to "….iec958-stereo") keeps the id.
// Example: "bluez_sink.00_1B_66_AA_BB_CC.a2dp_sink" and "bluez_output.00:1b:66:aa:bb:cc.1" both give
// "bluetooth:00:1B:66:AA:BB:CC".
std::string stableOutputID(const SinkFacts& sink);

OutputTransport outputTransport(const SinkFacts& sink);

// True when the output plays into headphones: a headphone form factor ("headphone", "headset",
// "hands-free") or an active port of a headphone type.
bool hasHeadphoneStreams(const SinkFacts& sink);

// The output as a headphone, or none when it is not one. Built-in outputs count on a headphone port
// (or, without ports, a headphone form factor) and are named "有线耳机"; USB outputs count with
// headphone streams; Bluetooth outputs count when they have a name. Outputs without a bus (null,
// virtual and network sinks) never count.
std::optional<ProbedOutput> classifyOutput(const SinkFacts& sink);

// True when a stream that is not corked plays into the sink.
bool isPlaying(std::uint32_t sink, const std::vector<SinkInputFacts>& inputs);

// Is the default output a headphone, and does anything play on it? Never fails: whatever the server
// does not answer counts as no headphone or as not playing. With recording off or the output excluded
// the device is still returned, playing is false and the streams are not asked for.
OutputProbeResult probeOutput(OutputFactsSource& source, bool recording, const std::set<std::string>& excluded);

// The probe as the recorder runs it, away from the main thread and one call at a time.
class OutputProber {
public:
    virtual ~OutputProber() = default;
    virtual OutputProbeResult probe(bool recording, const std::set<std::string>& excluded) = 0;
};

}  // namespace hushtally
