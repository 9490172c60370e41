/*
 * Checks that two canonically equivalent spellings of an output's name count as one output, and
 * that names which merely look alike stay apart. Each test walks the pairs from textSpellings()
 * and lets the pair's equivalent flag choose the expected result where the two spellings meet. The
 * tests cover in-memory recording, keys built by the probe or decoded from JSON, and identities
 * merged with a file on disk.
 */
#include "base/Text.h"
#include "monitoring/MacOutputHistory.h"
#include "monitoring/MacOutputIdentities.h"
#include "monitoring/OutputProbe.h"
#include "platform/Files.h"
#include "support/EquivalentTexts.h"
#include "support/MonitoringTestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

using testing::numberedUUID;
using testing::NumberedUUIDs;
using testing::textSpellings;
using Identity = MacOutputIdentities::Identity;
using Map = MacOutputIdentities::Map;

// The display name is the same for every output made here, so a test that sees two devices can
// only owe it to the id.
MacOutputDevice output(const std::string& name) { return MacOutputDevice{"mac-output:" + name, "Phones", {}, {}}; }

// The sound server may name one output in either canonically equivalent spelling from one sample to
// the next; the recording goes on as one record on one output.
TEST(OutputKeyEquivalence, ASampleUnderTheOtherSpellingExtendsTheOpenRecord) {
    for (const auto& spelling : textSpellings()) {
        SCOPED_TRACE(spelling.what);
        NumberedUUIDs uuids;
        MacOutputHistory history;
        history.upsertDevice(output(spelling.first), uuids.source());
        // The first sample opens a record at 1000. The second, at 1002, either stretches it to
        // 1000–1002 or closes it into records and opens a new one starting at 1002.
        history.extendOrStart(output(spelling.first), Date{1000}, uuids.source());
        history.upsertDevice(output(spelling.second), uuids.source());
        history.extendOrStart(output(spelling.second), Date{1002}, uuids.source());

        EXPECT_EQ(history.devices.size(), spelling.equivalent ? 1u : 2u);
        ASSERT_TRUE(history.active.has_value());
        if (spelling.equivalent) {
            EXPECT_TRUE(history.records.empty());
            EXPECT_EQ(history.active->start, Date{1000});
            EXPECT_EQ(history.active->end, Date{1002});
            EXPECT_EQ(history.active->deviceKey(), history.devices.front().id);
        } else {
            EXPECT_EQ(history.records.size(), 1u);
            EXPECT_EQ(history.active->start, Date{1002});
        }
    }
}

TEST(OutputKeyEquivalence, KeysMadeOrReadAreComposed) {
    for (const auto& spelling : textSpellings()) {
        SCOPED_TRACE(spelling.what);
        // Only the second spelling is used, and it is compared with its own canonical form, so the
        // expectation holds whether or not the pair is equivalent.
        const std::string composed = Text::canonical("mac-output:" + spelling.second);

        SinkFacts sink;
        sink.name = spelling.second;
        sink.properties = {{"device.bus", "usb"}, {"device.form_factor", "headphone"}, {"device.description", "Phones"}};
        const auto probed = classifyOutput(sink);
        ASSERT_TRUE(probed.has_value());
        EXPECT_EQ(probed->id, composed);

        // The name is spliced into the JSON unescaped, so a spelling containing a quote or
        // backslash would break the document. The key appears twice because the device list and
        // the active record are decoded separately.
        const std::string file = R"({"devices":[{"id":"mac-output:)" + spelling.second +
                                 R"(","name":"Phones"}],"records":[],"active":{"id":"A","start":1,"end":2,)"
                                 R"("device":"mac-output:)" + spelling.second + R"("}})";
        const auto history = Json::decode<MacOutputHistory>(file);
        ASSERT_TRUE(history.has_value());
        EXPECT_EQ(history->devices.front().id, composed);
        EXPECT_EQ(history->active->deviceKey(), composed);
    }
}

TEST(OutputKeyEquivalence, AnIdentityUnderTheOtherSpellingIsTheSameOutput) {
    const UUID mine = numberedUUID(50);
    const UUID theirs = numberedUUID(60);
    for (const auto& spelling : textSpellings()) {
        SCOPED_TRACE(spelling.what);
        // A fresh folder for each pair keeps identities stored for one spelling from leaking into
        // the next.
        QTemporaryDir folder;
        const QString path = QDir(folder.path()).filePath(QStringLiteral("mac-output-identities.json"));
        const std::string fileKey = "mac-output:" + spelling.first;
        const std::string localKey = "mac-output:" + spelling.second;
        ASSERT_TRUE(Files::writeAtomically(
            path, QByteArray::fromStdString(Json::encode(Map{{fileKey, Identity{theirs, Date{100}}}}).value())));

        // The local output was recorded first: its identity replaces the file's.
        const Map reconciled = MacOutputIdentities(path).reconcile(Map{{localKey, Identity{mine, Date{50}}}});
        EXPECT_EQ(reconciled, (Map{{localKey, Identity{mine, Date{50}}}}));
        const auto stored = Json::decode<Map>(testing::contents(path).toStdString());
        ASSERT_TRUE(stored.has_value());
        // For an equivalent pair, the entries dated 100 and 50 collapse into one under the
        // composed key, holding the earlier identity. Otherwise the file's entry must survive
        // unchanged beside the local one.
        if (spelling.equivalent) {
            EXPECT_EQ(*stored, (Map{{Text::canonical(fileKey), Identity{mine, Date{50}}}}));
        } else {
            EXPECT_EQ(stored->size(), 2u);
            EXPECT_EQ(stored->at(fileKey), (Identity{theirs, Date{100}}));
        }
    }
}

}  // namespace
}  // namespace hushtally
