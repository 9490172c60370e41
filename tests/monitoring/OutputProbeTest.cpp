/*
 * Checks how the facts about a sink become a probed output, and when that output counts as
 * playing. The first test gives hand-built facts straight to classifyOutput; the second puts a
 * fake source behind probeOutput and also counts how often it asks for streams. The remaining
 * tests let PulseOutputFacts talk to a private daemon, which it finds through PULSE_SERVER. That
 * variable belongs to the whole process, so the order in which a test sets it, starts a daemon and
 * probes matters.
 */
#include "monitoring/OutputProbe.h"
#include "monitoring/PulseOutputFacts.h"
#include "monitoring/PulseTestDaemon.h"

#include "platform/L10n.h"

#include <gtest/gtest.h>

#include <thread>

namespace hushtally {
namespace {

using PortType = SinkFacts::PortType;
using Properties = std::map<std::string, std::string>;

// The index is fixed at 7 so that a stream list can aim at this sink by naming 7 and at some other
// sink by naming 3. Without a port, both port fields keep their defaults, which is how the
// Bluetooth and null sinks are described here.
SinkFacts sink(std::string name, Properties properties, std::optional<PortType> port = std::nullopt) {
    SinkFacts facts;
    facts.index = 7;
    facts.name = std::move(name);
    facts.properties = std::move(properties);
    facts.activePortType = port;
    if (port) facts.activePortName = "port";
    return facts;
}

// Looked up instead of written out, so the expected name follows the language of the run. As a
// function it does the lookup while a test runs, not during static initialisation.
std::string wiredName() { return L10n::string("有线耳机").toStdString(); }

// The description names the card and not what is plugged into it, so the headphone port case
// expects wiredName() instead of "Built-in Audio".
const Properties analogCard{{"device.bus", "pci"}, {"device.api", "alsa"}, {"device.description", "Built-in Audio"}};
// The form factor lets this one count without any port. The product name must come back as the
// third field of the result, "SH-2".
const Properties usbHeadset{{"device.bus", "usb"},
                            {"device.api", "alsa"},
                            {"device.form_factor", "headset"},
                            {"device.description", "Studio Headset"},
                            {"device.product.name", "SH-2"}};
// With no form factor, only the active port can decide: the line port gives nothing, the headphone
// port gives a device. There is no product name either, so the third field stays empty.
const Properties usbInterface{{"device.bus", "usb"}, {"device.api", "alsa"}, {"device.description", "Audio Interface"}};
// Here the address is upper case and sits under device.string. It must lead to the same id as the
// PipeWire set below.
const Properties pulseBluetooth{{"device.bus", "bluetooth"},
                                {"device.api", "bluez"},
                                {"device.string", "00:1B:66:AA:BB:CC"},
                                {"device.form_factor", "headphone"},
                                {"device.description", "Travel Buds"}};
// The same address in lower case under another key, and with no form factor: a described Bluetooth
// sink has to count without one.
const Properties pipewireBluetooth{{"device.bus", "bluetooth"},
                                   {"device.api", "bluez5"},
                                   {"api.bluez5.address", "00:1b:66:aa:bb:cc"},
                                   {"device.description", "Travel Buds"}};

// A table of sinks and the output each must give; an empty expectation means that the sink is not
// a headphone.
TEST(OutputProbe, ClassifiesOutputsByTheirProperties) {
    struct Case {
        const char* name;
        SinkFacts sink;
        std::optional<ProbedOutput> expected;
    };
    // Ids must survive a change of profile, so only the last dotted part of an ALSA name goes:
    // "alsa_output.pci-0000_00_1f.3.analog-stereo" keeps its ".3", and the analog and iec958 sinks
    // of one headset share an id. A name without a dot, "hp_test", stays whole. Bluetooth ids use
    // the address in upper case with colons, so "00_1B_66_AA_BB_CC" becomes "00:1B:66:AA:BB:CC".
    const std::vector<Case> cases{
        {"analog card on its headphone port",
         sink("alsa_output.pci-0000_00_1f.3.analog-stereo", analogCard, PortType::headphones),
         ProbedOutput{"mac-output:alsa_output.pci-0000_00_1f.3", wiredName(), std::nullopt}},
        {"analog card on its speaker port", sink("alsa_output.pci-0000_00_1f.3.analog-stereo", analogCard, PortType::speaker),
         std::nullopt},
        {"analog card on HDMI", sink("alsa_output.pci-0000_01_00.1.hdmi-stereo", analogCard, PortType::hdmi), std::nullopt},
        {"USB headset", sink("alsa_output.usb-Maker_SH-2-00.analog-stereo", usbHeadset),
         ProbedOutput{"mac-output:alsa_output.usb-Maker_SH-2-00", "Studio Headset", "SH-2"}},
        {"USB headset on another card profile", sink("alsa_output.usb-Maker_SH-2-00.iec958-stereo", usbHeadset),
         ProbedOutput{"mac-output:alsa_output.usb-Maker_SH-2-00", "Studio Headset", "SH-2"}},
        {"USB interface on a line output", sink("alsa_output.usb-Maker_AI-00.analog-stereo", usbInterface, PortType::line),
         std::nullopt},
        {"USB interface on a headphone port", sink("alsa_output.usb-Maker_AI-00.analog-stereo", usbInterface, PortType::headphones),
         ProbedOutput{"mac-output:alsa_output.usb-Maker_AI-00", "Audio Interface", std::nullopt}},
        {"Bluetooth on PulseAudio", sink("bluez_sink.00_1B_66_AA_BB_CC.a2dp_sink", pulseBluetooth),
         ProbedOutput{"mac-output:bluetooth:00:1B:66:AA:BB:CC", "Travel Buds", std::nullopt}},
        {"the same headset in its call profile", sink("bluez_sink.00_1B_66_AA_BB_CC.handsfree_head_unit", pulseBluetooth),
         ProbedOutput{"mac-output:bluetooth:00:1B:66:AA:BB:CC", "Travel Buds", std::nullopt}},
        {"the same headset on PipeWire", sink("bluez_output.00_1B_66_AA_BB_CC.1", pipewireBluetooth),
         ProbedOutput{"mac-output:bluetooth:00:1B:66:AA:BB:CC", "Travel Buds", std::nullopt}},
        {"Bluetooth known only by its sink name",
         sink("bluez_output.00:1B:66:AA:BB:CC.1", {{"device.bus", "bluetooth"}, {"device.description", "Travel Buds"}}),
         ProbedOutput{"mac-output:bluetooth:00:1B:66:AA:BB:CC", "Travel Buds", std::nullopt}},
        {"a named Bluetooth speaker counts too",
         sink("bluez_sink.11_22_33_44_55_66.a2dp_sink",
              {{"device.bus", "bluetooth"}, {"device.form_factor", "speaker"}, {"device.description", "Box"}}),
         ProbedOutput{"mac-output:bluetooth:11:22:33:44:55:66", "Box", std::nullopt}},
        {"Bluetooth without a description", sink("bluez_sink.00_1B_66_AA_BB_CC.a2dp_sink", {{"device.bus", "bluetooth"}}),
         std::nullopt},
        {"null sink", sink("null", {{"device.class", "abstract"}, {"device.description", "Null Output"}}), std::nullopt},
        {"null sink claiming headphones but no bus",
         sink("null", {{"device.form_factor", "headphone"}, {"device.description", "Null Output"}}), std::nullopt},
        {"network sink", sink("tunnel.host.local", {{"device.description", "Remote"}, {"device.form_factor", "headphone"}}),
         std::nullopt},
        {"null sink declared a USB headset",
         sink("hp_test", {{"device.bus", "usb"}, {"device.form_factor", "headphone"}, {"device.description", "TestPhones"}}),
         ProbedOutput{"mac-output:hp_test", "TestPhones", std::nullopt}},
    };
    for (const auto& testCase : cases) {
        // A mismatch doesn't stop the loop, so one run reports each failing row by its name.
        EXPECT_EQ(classifyOutput(testCase.sink), testCase.expected) << testCase.name;
    }
}

// Answers from its public fields, so a test can set up any server state without a server.
class FakeFacts final : public OutputFactsSource {
public:
    std::optional<SinkFacts> sink;
    // Empty means that the server gave no answer, which is different from an answer with no
    // streams in it.
    std::optional<std::vector<SinkInputFacts>> inputs;
    int inputQuestions = 0;

    std::optional<SinkFacts> defaultSink() override { return sink; }
    std::optional<std::vector<SinkInputFacts>> sinkInputs() override {
        // Counted before the answer is returned, so an unanswered question counts as well.
        ++inputQuestions;
        return inputs;
    }
};

TEST(OutputProbe, PlayingMeansAnUncorkedStreamIntoTheDefaultOutput) {
    const auto headset = sink("alsa_output.usb-Maker_SH-2-00.analog-stereo", usbHeadset);
    // Each row expects this device, even when nothing plays: streams, recording and exclusion
    // change only the playing flag.
    const ProbedOutput device{"mac-output:alsa_output.usb-Maker_SH-2-00", "Studio Headset", "SH-2"};
    struct Case {
        const char* name;
        std::optional<std::vector<SinkInputFacts>> inputs;
        bool recording;
        std::set<std::string> excluded;
        OutputProbeResult expected;
        // Zero where recording is off or the device is excluded: the flag is then settled as false
        // and the streams must not be asked for.
        int inputQuestions;
    };
    // A stream counts only if it is uncorked and goes to sink 7. In "one of several", {3, false}
    // goes elsewhere and {7, true} is corked, but {7, false} meets both conditions, so the result
    // is playing.
    const std::vector<Case> cases{
        {"uncorked", std::vector<SinkInputFacts>{{7, false}}, true, {}, {device, true}, 1},
        {"corked", std::vector<SinkInputFacts>{{7, true}}, true, {}, {device, false}, 1},
        {"playing into another sink", std::vector<SinkInputFacts>{{3, false}}, true, {}, {device, false}, 1},
        {"one of several", std::vector<SinkInputFacts>{{3, false}, {7, true}, {7, false}}, true, {}, {device, true}, 1},
        {"streams unanswered", std::nullopt, true, {}, {device, false}, 1},
        {"recording off", std::vector<SinkInputFacts>{{7, false}}, false, {}, {device, false}, 0},
        {"excluded", std::vector<SinkInputFacts>{{7, false}}, true, {device.id}, {device, false}, 0},
    };
    for (const auto& testCase : cases) {
        // A new source for each row, so the question count starts at zero.
        FakeFacts facts;
        facts.sink = headset;
        facts.inputs = testCase.inputs;
        EXPECT_EQ(probeOutput(facts, testCase.recording, testCase.excluded), testCase.expected) << testCase.name;
        EXPECT_EQ(facts.inputQuestions, testCase.inputQuestions) << testCase.name;
    }

    // No default sink at all gives the default result.
    FakeFacts silent;
    EXPECT_EQ(probeOutput(silent, true, {}), OutputProbeResult{});
    FakeFacts speakers;
    speakers.sink = sink("alsa_output.pci-0000_00_1f.3.analog-stereo", analogCard, PortType::speaker);
    // An uncorked stream runs into the speaker, yet the result stays empty and the streams are
    // never asked for, because classification comes first.
    speakers.inputs = std::vector<SinkInputFacts>{{7, false}};
    EXPECT_EQ(probeOutput(speakers, true, {}), OutputProbeResult{});
    EXPECT_EQ(speakers.inputQuestions, 0);
}

// Probes up to 100 times with 100 ms between tries, so it gives up after about ten seconds plus
// the time of the probes. A state that already holds returns at once without sleeping.
bool waitForPlaying(PulseOutputFacts& facts, bool playing) {
    for (int i = 0; i < 100; ++i) {
        if (probeOutput(facts, true, {}).playing == playing) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

TEST(OutputProbe, ReadsARealAudioServer) {
    // The daemon comes before the facts because its constructor sets PULSE_SERVER. Destruction
    // runs the other way, so the client goes before its server.
    testing::PulseTestDaemon daemon("device.description=TestPhones device.form_factor=headphone device.bus=usb");
    PulseOutputFacts facts;
    const auto idle = probeOutput(facts, true, {});
    // Stops the test here, since the next lines dereference the device.
    ASSERT_TRUE(idle.device.has_value());
    EXPECT_EQ(idle.device->name, "TestPhones");
    EXPECT_EQ(idle.device->id, "mac-output:hp_test");
    EXPECT_FALSE(idle.playing);

    // The tone lasts 1.5 seconds, enough for several of the 100 ms polls to fall inside it.
    const pid_t player = daemon.play(1.5);
    EXPECT_TRUE(waitForPlaying(facts, true));
    // Blocks until the player has ended and reaps it. The server may take a moment to drop the
    // stream, so the idle state is polled for too.
    testing::PulseTestDaemon::waitFor(player);
    EXPECT_TRUE(waitForPlaying(facts, false));
}

TEST(OutputProbe, ASpeakerIsNoHeadphone) {
    testing::PulseTestDaemon daemon("device.description=TestSpeaker device.form_factor=speaker device.bus=usb");
    PulseOutputFacts facts;
    const pid_t player = daemon.play(1.0);
    // The sink differs from the TestPhones one only in description and form factor. The result
    // must be empty whether or not the player's stream has opened by now.
    EXPECT_EQ(probeOutput(facts, true, {}), OutputProbeResult{});
    testing::PulseTestDaemon::waitFor(player);
}

TEST(OutputProbe, NoServerAndAReturningServer) {
    // No socket exists at this path, so the first probe has no server to reach.
    setenv("PULSE_SERVER", "unix:/nonexistent/hushtally-test/native", 1);
    PulseOutputFacts facts(std::chrono::milliseconds(500));
    EXPECT_EQ(probeOutput(facts, true, {}), OutputProbeResult{});
    // The same connection object finds the server once it is there.
    testing::PulseTestDaemon daemon("device.description=TestPhones device.form_factor=headphone device.bus=usb");
    // The daemon has pointed PULSE_SERVER at its own socket, a different address from the first
    // one, so this holds only if the object looks up the server again.
    EXPECT_TRUE(probeOutput(facts, true, {}).device.has_value());
}

}  // namespace
}  // namespace hushtally
