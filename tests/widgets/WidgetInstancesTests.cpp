/*
 * Exercises the widget list's JSON file in a temporary directory: loading, saving and decoding
 * straight from bytes. Saves here follow a load on the same object, because the outcome of that
 * load decides whether a later save may replace the file. A second object on the same path then
 * reads back what really reached the disk. Failures are told apart by error kind: unreadable for a
 * bad load, refused for a save after one, and writeFailed for a list that is too long.
 */
#include "platform/Files.h"
#include "widgets/WidgetInstances.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

namespace hushtally {
namespace {

// Gives an empty array when the file can't be opened, so a file that has vanished fails a
// comparison with non-empty bytes instead of stopping the test.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(WidgetInstancesFile, InstancesReadBackAsWrittenReadableOnlyByTheirOwner) {
    QTemporaryDir root;
    // Only the temporary root exists at this point. The Hushtally directory below it has to be
    // made by the class for the save to succeed.
    WidgetInstancesFile file(root.filePath(QStringLiteral("Hushtally/widgets.json")));
    // A file that doesn't exist yet is an empty list, not an error, so a first start may go on to
    // save.
    const auto none = file.load();
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    const std::vector<WidgetInstance> instances{
        {1, WidgetKind::today, WidgetFamily::medium, QPoint(40, 60), {}},
        {7, WidgetKind::week, WidgetFamily::small, QPoint(-10, 900),
         QJsonObject{{QStringLiteral("range"), QStringLiteral("week")},
                     {QStringLiteral("device"), QJsonObject{{QStringLiteral("id"), QStringLiteral("auto")},
                                                            {QStringLiteral("name"), QStringLiteral("自动")}}}}},
    };
    ASSERT_TRUE(file.save(instances));
    // A new object has no list in memory, so equality here shows that negative coordinates, nested
    // objects and non-ASCII names survive the JSON.
    EXPECT_EQ(WidgetInstancesFile(file.path()).load(), instances);
    // The comparison is exact: a single group or other bit in the mode fails it.
    EXPECT_EQ(std::filesystem::status(file.path().toStdString()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(WidgetInstancesFile, AnUnreadableFileIsKeptAndNeverOverwritten) {
    // The baseline for the cases below. The last four each change one value in it, so a refusal
    // can be put down to that value.
    const char* valid = R"({"widgets": [{"id": 1, "kind": "Hushtally.Today", "family": "small", "x": 0, "y": 0, "configuration": {}}]})";
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"not JSON", "{\"widgets\": ["},
        {"no list", "{}"},
        {"an unknown kind", R"({"widgets": [{"id": 1, "kind": "Other", "family": "small", "x": 0, "y": 0, "configuration": {}}]})"},
        {"a family the kind lacks",
         R"({"widgets": [{"id": 1, "kind": "Hushtally.Today", "family": "large", "x": 0, "y": 0, "configuration": {}}]})"},
        {"a fractional position",
         R"({"widgets": [{"id": 1, "kind": "Hushtally.Today", "family": "small", "x": 0.5, "y": 0, "configuration": {}}]})"},
        {"a configuration value of another shape",
         R"({"widgets": [{"id": 1, "kind": "Hushtally.Today", "family": "small", "x": 0, "y": 0, "configuration": {"a": 3}}]})"},
    };
    QTemporaryDir root;
    const QString path = root.filePath(QStringLiteral("widgets.json"));
    ASSERT_TRUE(Files::writeAtomically(path, valid));
    // Shows that the baseline itself loads. Without this, a mistake in the shared JSON would make
    // the cases fail to load for the wrong reason.
    EXPECT_TRUE(WidgetInstancesFile(path).load());
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Files::writeAtomically(path, bytes));
        // Each case takes a new object, so a failed load remembered from the case before can't
        // influence this one.
        WidgetInstancesFile file(path);
        const auto loaded = file.load();
        ASSERT_FALSE(loaded);
        EXPECT_EQ(loaded.error().kind, WidgetInstancesError::Kind::unreadable);
        // Even an empty list is refused after the failed load. Writing it would replace bytes that
        // could not be understood.
        const auto saved = file.save({});
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.error().kind, WidgetInstancesError::Kind::refused);
        EXPECT_EQ(contents(path), bytes);
    }
}

// What a save leaves, the next start loads: a list longer than a load takes in is not saved, and the
// file keeps the list before it.
TEST(WidgetInstancesFile, AListLongerThanALoadTakesInIsNotSaved) {
    QTemporaryDir root;
    WidgetInstancesFile file(root.filePath(QStringLiteral("widgets.json")));
    ASSERT_TRUE(file.load());
    const std::vector<WidgetInstance> saved{{1, WidgetKind::today, WidgetFamily::medium, QPoint(40, 60), {}}};
    ASSERT_TRUE(file.save(saved));
    const QByteArray before = contents(file.path());

    // Each 'a' takes one byte in UTF-8, so the name alone is as long as the limit and the JSON
    // around it takes the file past it.
    const QString longName(static_cast<qsizetype>(WidgetInstancesFile::largestFile), u'a');
    auto longer = saved;
    longer.push_back({2, WidgetKind::week, WidgetFamily::small, QPoint(0, 0),
                      QJsonObject{{QStringLiteral("device"), QJsonObject{{QStringLiteral("id"), QStringLiteral("k")},
                                                                         {QStringLiteral("name"), longName}}}}});
    const auto refused = file.save(longer);
    ASSERT_FALSE(refused);
    // The kind is writeFailed and not refused, because this object's load succeeded and its first
    // save went through.
    EXPECT_EQ(refused.error().kind, WidgetInstancesError::Kind::writeFailed);
    EXPECT_EQ(contents(file.path()), before);
    EXPECT_EQ(WidgetInstancesFile(file.path()).load(), saved);
}

// Ids and positions are whole numbers within the host's ranges; any other number, however large,
// refuses the file without being converted to an integer first.
TEST(WidgetInstancesFile, NumbersAreWholeAndWithinRange) {
    // Pastes both texts into the JSON unquoted, so spellings such as 1e3, -0 or a quoted "1" reach
    // the parser exactly as written.
    const auto entry = [](const char* id, const char* x) {
        return QByteArray(R"({"widgets": [{"id": )") + id + R"(, "kind": "Hushtally.Today", "family": "small", "x": )" + x +
               R"(, "y": 0, "configuration": {}}]})";
    };
    struct Case {
        const char* id;
        const char* x;
        bool accepted;
    };
    // Both limits are inclusive: ids run to 1000000000 and positions to 1000000 either side of
    // zero, and one more is refused. The spelling doesn't matter, only the value: 1e3 is the whole
    // number 1000. 9.3e18 lies just above the largest 64-bit integer, about 9.22e18.
    const std::vector<Case> cases{
        {"1000000000", "1000000", true},
        {"-1000000000", "-1000000", true},
        {"1e3", "-0", true},
        {"1000000001", "0", false},
        {"1", "1000001", false},
        {"1e300", "0", false},
        {"-1e300", "0", false},
        {"1", "1e300", false},
        {"1", "-1.7976931348623157e308", false},
        {"9.3e18", "0", false},
        {"1.5", "0", false},
        {"1", "0.000001", false},
        {"\"1\"", "0", false},
    };
    for (const auto& [id, x, accepted] : cases) {
        SCOPED_TRACE(std::string(id) + " " + x);
        const auto decoded = WidgetInstancesFile::decode(entry(id, x));
        ASSERT_EQ(decoded.has_value(), accepted);
        if (accepted) {
            // Parsing the same text as a double gives the expected value for exponent forms too:
            // 1e3 must come out as id 1000, and -0 as position 0.
            EXPECT_EQ(decoded->front().id, QByteArray(id).toDouble());
            EXPECT_EQ(decoded->front().position.x(), QByteArray(x).toDouble());
        }
    }
}

}  // namespace
}  // namespace hushtally
