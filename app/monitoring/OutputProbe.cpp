/*
 * Judges from the audio server's facts whether an output is a headphone, which lasting id it gets
 * and whether something plays on it. probeOutput drives the work: it takes the default sink, lets
 * classifyOutput apply the rule for the sink's transport, and asks for the streams only if their
 * answer can matter. The other functions are pure readings of the values passed in; no state is
 * kept between calls.
 */
#include "monitoring/OutputProbe.h"

#include "base/Text.h"
#include "platform/L10n.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace hushtally {
namespace {

// The pointer leads into the sink's own map, so it holds only while the sink lives unchanged. A
// missing key gives null, a key with an empty value a pointer to an empty string.
const std::string* property(const SinkFacts& sink, std::string_view key) {
    const auto found = sink.properties.find(std::string(key));
    return found == sink.properties.end() ? nullptr : &found->second;
}

std::optional<std::string> nonEmptyProperty(const SinkFacts& sink, std::string_view key) {
    const std::string* value = property(sink, key);
    if (value == nullptr || value->empty()) return std::nullopt;
    return *value;
}

// The cast keeps bytes above 0x7F from reaching isxdigit as negative values, which would be
// undefined behaviour.
bool isHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Six hexadecimal pairs joined by ':' or '_', upper-cased and joined by ':'; none otherwise.
std::optional<std::string> bluetoothAddress(std::string_view text) {
    // Six pairs and five separators make 17 characters, so the separators stand at indexes 2, 5,
    // 8, 11 and 14, where i % 3 is 2.
    if (text.size() != 17) return std::nullopt;
    std::string address;
    address.reserve(17);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i % 3 == 2) {
            if (c != ':' && c != '_') return std::nullopt;
            address.push_back(':');
        } else {
            if (!isHexDigit(c)) return std::nullopt;
            address.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        }
    }
    return address;
}

// The address inside "bluez_sink.<addr>.<profile>" or "bluez_output.<addr>.<n>".
std::optional<std::string> bluetoothAddressInSinkName(std::string_view name) {
    for (std::string_view prefix : {std::string_view("bluez_sink."), std::string_view("bluez_output.")}) {
        // substr stops at the end of a short name, and bluetoothAddress then refuses the text by
        // its length. "bluez_sink.00_1B_66_AA_BB_CC.a2dp_sink" gives "00_1B_66_AA_BB_CC".
        if (name.starts_with(prefix)) return bluetoothAddress(name.substr(prefix.size(), 17));
    }
    return std::nullopt;
}

std::optional<std::string> bluetoothAddressOf(const SinkFacts& sink) {
    for (std::string_view key : {"api.bluez5.address", "device.string", "bluez.path"}) {
        if (const std::string* value = property(sink, key)) {
            std::string_view text = *value;
            // bluez.path is the adapter's object path ending in "dev_AA_BB_CC_DD_EE_FF".
            if (text.size() >= 21 && text.substr(text.size() - 21, 4) == "dev_") text = text.substr(text.size() - 17);
            // A property that holds something other than an address does not end the search: the
            // next key is tried, and the sink's name last.
            if (auto address = bluetoothAddress(text)) return address;
        }
    }
    return bluetoothAddressInSinkName(sink.name);
}

// "alsa_output.<card>.<profile>" without its profile: a card keeps its id across profile changes.
std::string withoutAlsaProfile(const std::string& name) {
    constexpr std::string_view prefix = "alsa_output.";
    if (!name.starts_with(prefix)) return name;
    const auto lastDot = name.rfind('.');
    // The prefix's own dot is at index 11, so "alsa_output.card" has no profile to cut and stays
    // whole. "alsa_output.pci-0000_00_1f.3.analog-stereo" loses only "analog-stereo" and its dot.
    if (lastDot <= prefix.size()) return name;
    return name.substr(0, lastDot);
}

bool isHeadphonePort(SinkFacts::PortType type) {
    return type == SinkFacts::PortType::headphones || type == SinkFacts::PortType::headset ||
           type == SinkFacts::PortType::handsfree;
}

}  // namespace

OutputTransport outputTransport(const SinkFacts& sink) {
    const std::string* bus = property(sink, "device.bus");
    const std::string* api = property(sink, "device.api");
    if ((bus != nullptr && *bus == "bluetooth") || (api != nullptr && *api == "bluez5") ||
        (api != nullptr && *api == "bluez")) {
        return OutputTransport::bluetooth;
    }
    // Null and virtual sinks have no bus and end here, before the ALSA test below, which takes an
    // ALSA card on any remaining bus as built in.
    if (bus == nullptr || bus->empty()) return OutputTransport::other;
    if (*bus == "usb") return OutputTransport::usb;
    if (api != nullptr && *api == "alsa") return OutputTransport::builtIn;
    return OutputTransport::other;
}

std::string stableOutputID(const SinkFacts& sink) {
    if (outputTransport(sink) == OutputTransport::bluetooth) {
        // A Bluetooth sink without a readable address falls through to its name as the id.
        if (auto address = bluetoothAddressOf(sink)) return "bluetooth:" + *address;
    }
    return withoutAlsaProfile(sink.name);
}

bool hasHeadphoneStreams(const SinkFacts& sink) {
    // Either sign is enough: a USB headset whose port says speaker still counts through its form
    // factor.
    if (sink.activePortType && isHeadphonePort(*sink.activePortType)) return true;
    const std::string* formFactor = property(sink, "device.form_factor");
    return formFactor != nullptr &&
           (*formFactor == "headphone" || *formFactor == "headset" || *formFactor == "hands-free");
}

std::optional<ProbedOutput> classifyOutput(const SinkFacts& sink) {
    // The sound server's names are bytes as its drivers wrote them; the key is their composed form.
    const std::string id = Text::canonical("mac-output:" + stableOutputID(sink));
    switch (outputTransport(sink)) {
    case OutputTransport::builtIn: {
        // A card with ports says through its active port whether headphones are plugged in; only a card
        // without ports falls back to its form factor.
        const bool headphones = sink.activePortType ? isHeadphonePort(*sink.activePortType) : hasHeadphoneStreams(sink);
        if (!headphones) return std::nullopt;
        return ProbedOutput{id, L10n::string("有线耳机").toStdString(), std::nullopt};
    }
    case OutputTransport::usb:
        if (!hasHeadphoneStreams(sink)) return std::nullopt;
        [[fallthrough]];
    case OutputTransport::bluetooth: {
        // Bluetooth arrives here without a headphone test, USB only after passing one. An empty
        // description counts as missing, and without a name the output is no headphone.
        auto name = nonEmptyProperty(sink, "device.description");
        if (!name) return std::nullopt;
        return ProbedOutput{id, std::move(*name), nonEmptyProperty(sink, "device.product.name")};
    }
    case OutputTransport::other:
        return std::nullopt;
    }
    return std::nullopt;
}

bool isPlaying(std::uint32_t sink, const std::vector<SinkInputFacts>& inputs) {
    // A corked stream is paused but still attached to its sink, so being attached alone does not
    // count as playing.
    return std::ranges::any_of(inputs, [&](const SinkInputFacts& input) { return input.sink == sink && !input.corked; });
}

OutputProbeResult probeOutput(OutputFactsSource& source, bool recording, const std::set<std::string>& excluded) {
    const auto sink = source.defaultSink();
    if (!sink) return {};
    auto device = classifyOutput(*sink);
    if (!device) return {};
    // The excluded ids are compared in their full form, with the "mac-output:" prefix that
    // classifyOutput gives.
    if (!recording || excluded.contains(device->id)) return {std::move(device), false};
    const auto inputs = source.sinkInputs();
    // The streams come from a second request, so they are matched against the sink classified
    // above, even if the default has changed since. No answer counts as not playing.
    const bool playing = inputs && isPlaying(sink->index, *inputs);
    return {std::move(device), playing};
}

}  // namespace hushtally
