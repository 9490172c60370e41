/*
 * Checks the sheet of removed devices in two parts: the plain functions that give its height, row
 * order and symbols, and the sheet object itself. The sheet gets its list from one callback and
 * restores through another, and the fixture backs both with one map. A successful restore
 * therefore shows as a missing row, and a refused one leaves the map and the rows as they were.
 */
#include "shell/settings/MacRemovedDevicesSheet.h"

#include <gtest/gtest.h>

namespace hushtally {
namespace {

std::vector<std::string> keysOf(const std::vector<RemovedDeviceRow>& rows) {
    std::vector<std::string> keys;
    for (const auto& row : rows) keys.push_back(row.key);
    return keys;
}

TEST(RemovedDevices, SheetHeightGrowsFromTwoToSixRows) {
    struct Case {
        std::size_t rows;
        int height;
    };
    // Between two and six rows each row adds 46: three give 216 + 46 = 262 and six give 216 + 4 *
    // 46 = 400. Fewer or more rows keep the nearest limit.
    for (const Case& testCase : {Case{0, 216}, Case{1, 216}, Case{2, 216}, Case{3, 262}, Case{6, 400}, Case{7, 400}}) {
        EXPECT_EQ(removedDevicesSheetHeight(testCase.rows), testCase.height) << testCase.rows;
    }
}

TEST(RemovedDevices, SortsNamesAsPeopleReadThemThenByKey) {
    struct Case {
        const char* name;
        std::map<std::string, RemovedDeviceDetails> removed;
        std::vector<std::string> order;
    };
    // The map hands the devices over by key, so an expected order of b before a shows that the
    // name decided. "Pods 2" comes before "Pods 10" because 2 is less than 10, although plain text
    // order would reverse them.
    const Case cases[] = {
        {"digit runs by value", {{"a", {"Pods 10", {}}}, {"b", {"Pods 2", {}}}}, {"b", "a"}},
        {"same name by key", {{"z", {"Studio", {}}}, {"m", {"Studio", {}}}, {"a", {"Zeta", {}}}}, {"m", "z", "a"}},
        // The collator reads both as "Pods 2"; they still differ, so the key does not decide.
        {"names equal by value only", {{"a", {"Pods 2", {}}}, {"b", {"Pods 02", {}}}}, {"b", "a"}},
        {"empty list", {}, {}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(keysOf(sortedRemovedDeviceRows(testCase.removed)), testCase.order) << testCase.name;
    }
}

TEST(RemovedDevices, TheComputerItselfShowsTheLaptopSymbol) {
    struct Case {
        std::string key;
        std::string name;
        std::string symbol;
    };
    // The key "Mac" wins over the name and has to match in case: "mac" gets the ordinary
    // headphones. The name is matched without regard to case, and anywhere in the text.
    for (const Case& testCase : {Case{"Mac", "AirPods Pro", "laptopcomputer"}, Case{"x", "my AIRPODS PRO", "airpodspro"},
                                 Case{"mac", "Desk", "headphones"}}) {
        EXPECT_EQ(removedDeviceSymbol({testCase.key, {testCase.name, {}}}), testCase.symbol) << testCase.key;
    }
}

struct SheetFixture {
    std::map<std::string, RemovedDeviceDetails> removed{{"k1", {"Pods 2", "0x2014"}}, {"k2", {"Pods 10", {}}}};
    bool restoreFails = false;
    std::vector<std::string> restored;
    // Both callbacks capture this and use the members above, so the sheet is declared last and the
    // fixture must not be moved.
    MacRemovedDevicesSheet sheet{[this] { return removed; },
                                 [this](const std::string& key) -> std::expected<void, std::string> {
                                     // Noted before the refusal is decided, so failed attempts are
                                     // counted too.
                                     restored.push_back(key);
                                     if (restoreFails) return std::unexpected(std::string("store refused"));
                                     removed.erase(key);
                                     return {};
                                 }};
};

TEST(RemovedDevices, AFailedRestoreKeepsTheRowAndAlerts) {
    SheetFixture f;
    f.restoreFails = true;
    f.sheet.restore("k1");
    EXPECT_TRUE(f.sheet.restoreError());
    EXPECT_EQ(f.sheet.rows().size(), 2);
    // Takes the alert away without another attempt to restore.
    f.sheet.acknowledgeRestoreError();
    EXPECT_FALSE(f.sheet.restoreError());

    f.restoreFails = false;
    f.sheet.restore("k1");
    EXPECT_FALSE(f.sheet.restoreError());
    ASSERT_EQ(f.sheet.rows().size(), 1);
    EXPECT_EQ(f.sheet.rows()[0].toMap()["key"], "k2");
    // Both attempts reached the callback: the first failure did not block a second try for the
    // same key.
    EXPECT_EQ(f.restored, (std::vector<std::string>{"k1", "k1"}));
}

TEST(RemovedDevices, RowsShowTheModelLineOnlyWithACode) {
    SheetFixture f;
    // The rows come sorted, "Pods 2" before "Pods 10", so index 0 is the device with a model code.
    const QVariantList rows = f.sheet.rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toMap()["name"], "Pods 2");
    EXPECT_EQ(rows[0].toMap()["modelLine"], "型号 0x2014");
    EXPECT_EQ(rows[1].toMap()["modelLine"], "");
    EXPECT_EQ(rows[1].toMap()["restoreLabel"], "恢复 Pods 10");
}

TEST(RemovedDevices, ReloadReadsTheListAgain) {
    SheetFixture f;
    int changes = 0;
    QObject::connect(&f.sheet, &MacRemovedDevicesSheet::rowsChanged, [&] { ++changes; });
    // Changes the map behind the sheet's back; reload() is what brings the new entry in.
    f.removed["k3"] = {"Arriving through sync", {}};
    f.sheet.reload();
    f.sheet.reload();
    EXPECT_EQ(f.sheet.rows().size(), 3);
    // The second reload finds the same three rows and sends no signal.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(f.sheet.sheetHeight(), 262);
}

}  // namespace
}  // namespace hushtally
