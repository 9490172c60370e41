/*
 * Drives the headphone editor's model without any QML: a test builds a headphone, wraps it in an
 * EditorSheet, calls the editor as the sheet would and then looks at the editor's state and at
 * what the fakes recorded. The save, remove and dismiss callbacks write into the EditorSheet, and
 * its two failure flags make the store refuse. Picture jobs run inside the call by default, so
 * results can be checked on the next line; a DeferredJobs runner holds them back, and an empty
 * runner sends them to the thread pool. Expected dates are built with the same calendar the editor
 * gets, because the history start is kept as an instant but picked and saved by day.
 */
#include "artwork/RecognitionCatalog.h"
#include "pages/HeadphoneEditorRules.h"
#include "pages/support/EditorFixtures.h"
#include "platform/L10n.h"
#include "platform/support/LanguageFixture.h"

#include <QColor>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hushtally {
namespace {

using std::nullopt;
using testing::DeferredJobs;
using testing::ScriptedSegmenter;

// Built on first use and kept to the end of the program, so the reference may be used as a default
// argument and held freely.
const Calendar& utc() {
    static const Calendar calendar = Calendar::gregorianUTC();
    return calendar;
}

// Dereferences the calendar's answer unchecked, so the parts must name a date the calendar can
// build. Without an hour it gives midnight in that calendar: day(2026, 3, 10, 9) is 09:00 UTC on
// 10 March.
Date day(int year, int month, int dayOfMonth, int hour = 0, const Calendar& calendar = utc()) {
    return *calendar.date(DateComponents{.year = year, .month = month, .day = dayOfMonth, .hour = hour});
}

const HeadphoneDevice sonyBuds{"WF-1000XM5", std::string("Sony"), nullopt};

// The id is the same for all headphones made here, and it ends the settings key
// "mac.headphoneBatteryStyle.hp-1" that the battery style tests read and write.
PreviewHeadphone headphoneNamed(std::string modelName, std::optional<HeadphoneDevice> device = nullopt) {
    PreviewHeadphone headphone{"hp-1", std::move(modelName)};
    headphone.batteryDeviceInfo = std::move(device);
    return headphone;
}

// One editor sheet with fakes around it: the recognition catalog, a scripted cut-out, in-memory
// defaults, recorded save and remove calls.
class EditorSheet {
public:
    // The callbacks capture this, so an EditorSheet has to stay where it was built; tests keep it
    // as a local or behind a unique_ptr. An empty JobRunner in place of the default puts picture
    // jobs on the thread pool.
    explicit EditorSheet(PreviewHeadphone headphone, HeadphoneEditor::JobRunner runner = testing::inPlace(),
                         DateInterval dates = DateInterval::between(day(2026, 1, 1), day(2026, 12, 1)),
                         Calendar calendar = utc(), std::optional<AirPodsMaxColor> defaultColor = nullopt)
        : editor(HeadphoneEditor::Inputs{std::move(headphone), defaultColor, dates, std::move(calendar)},
                 HeadphoneEditor::Services{
                     [this](const HeadphonePreferences& preferences) -> std::expected<void, StoreError> {
                         // Recorded before the failure is returned, so saved counts refused saves
                         // too. A test therefore tells failure by saveError() and dismissals, not
                         // by the size of saved.
                         saved.push_back(preferences);
                         if (failsSave) return std::unexpected(StoreError{StoreError::Kind::unreadableJournal, "journal"});
                         return {};
                     },
                     [this]() -> std::expected<void, StoreError> {
                         // Counted before the failure check, as with saves: a refused removal
                         // still adds one.
                         ++removals;
                         if (failsRemoval) return std::unexpected(StoreError{StoreError::Kind::unreadableJournal, "journal"});
                         return {};
                     },
                     [this] { ++dismissals; }, battery, events, *defaults, catalog, artwork, segmenter,
                     std::move(runner)}) {}

    // Both flags are read on each call, so a test can let one attempt fail and the next succeed on
    // the same sheet.
    bool failsSave = false;
    bool failsRemoval = false;
    std::vector<HeadphonePreferences> saved;
    int removals = 0;
    int dismissals = 0;
    testing::FakeBatteryStates battery;
    EventHub events;
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    // The deleter does nothing because the index belongs to RecognitionCatalog; the shared pointer
    // merely refers to it, and the default deleter would free something it does not own.
    FixedCatalogAccess catalog{std::shared_ptr<const ArtworkCatalogIndex>(&RecognitionCatalog::index(),
                                                                          [](const ArtworkCatalogIndex*) {})};
    NoArtworkCatalog artwork;
    std::shared_ptr<ScriptedSegmenter> segmenter = std::make_shared<ScriptedSegmenter>();
    // Must stay the last member. The editor takes references to the fakes above, which have to be
    // built before it and destroyed after it.
    HeadphoneEditor editor;
};

TEST(HeadphoneEditorSeeding, HistoryStartAndLimit) {
    const DateInterval dates = DateInterval::between(day(2026, 3, 1), day(2026, 6, 1));
    struct Case {
        const char* label;
        std::optional<Date> stored;
        Date start;
        bool limits;
    };
    // The limit depends on whether a date is stored, not on whether it fits. 24 December 2025 is
    // pulled up to 1 March and 9 September 2026 down to 1 June, and both still count as limited;
    // with none stored the start also shows 1 March, but the limit is off.
    const std::vector<Case> cases{
        {"before the range", day(2025, 12, 24), dates.start, true},
        {"after the range", day(2026, 9, 9), dates.end(), true},
        {"inside the range", day(2026, 4, 2), day(2026, 4, 2), true},
        {"none stored", nullopt, dates.start, false},
    };
    for (const Case& test : cases) {
        PreviewHeadphone headphone = headphoneNamed("AirPods Pro");
        headphone.preferences.historyStart = test.stored;
        EditorSheet sheet(headphone, testing::inPlace(), dates);
        EXPECT_EQ(sheet.editor.historyStart(), test.start) << test.label;
        EXPECT_EQ(sheet.editor.limitsHistory(), test.limits) << test.label;
    }
}

TEST(HeadphoneEditorSeeding, StatesFromTheHeadphoneAndTheStyleKey) {
    PreviewHeadphone headphone = headphoneNamed("AirPods Pro");
    headphone.preferences.displayName = "Mine";
    headphone.preferences.cardColor = 0x336699;
    headphone.preferences.artworkSelectionID = "sony-wh1000xm5";
    EditorSheet sheet(headphone);
    EXPECT_EQ(sheet.editor.displayName(), QStringLiteral("Mine"));
    EXPECT_TRUE(sheet.editor.usesCustomColor());
    // 0x336699 is split from the top byte down: red 0x33, green 0x66, blue 0x99.
    EXPECT_EQ(sheet.editor.displayedCardColor(), QColor(0x33, 0x66, 0x99));
    EXPECT_EQ(sheet.editor.artworkSelectionID(), "sony-wh1000xm5");
    // Nothing is stored under the style key here, so capsules is the style the editor falls back
    // to.
    EXPECT_EQ(sheet.editor.batteryStyle(), HeadphoneBatteryDisplay::Style::capsules);

    EditorSheet withStyle(headphoneNamed("AirPods Pro"));
    // withStyle's own editor was built before this write. A second editor on the same inputs and
    // settings is needed to show that the style is read when an editor is made.
    ASSERT_TRUE(withStyle.defaults->set("mac.headphoneBatteryStyle.hp-1", std::string("rings")));
    // The three callbacks are empty functions, so this editor may be read but must not be saved,
    // removed or dismissed.
    const HeadphoneEditor reopened(withStyle.editor.inputs(),
                                   HeadphoneEditor::Services{{}, {}, {}, withStyle.battery, withStyle.events,
                                                             *withStyle.defaults, withStyle.catalog, withStyle.artwork,
                                                             withStyle.segmenter, testing::inPlace()});
    EXPECT_EQ(reopened.batteryStyle(), HeadphoneBatteryDisplay::Style::rings);
}

TEST(HeadphoneEditorHistoryPicker, MonthGridWithinTheDates) {
    // Starting at 09:00 and ending at 18:00 makes whole days differ from instants: midnight on 10
    // March lies before the range, yet the 10th has to be pickable.
    const DateInterval dates = DateInterval::between(day(2026, 3, 10, 9), day(2026, 5, 20, 18));
    PreviewHeadphone headphone = headphoneNamed("AirPods Pro");
    headphone.preferences.historyStart = day(2026, 3, 15, 12);
    EditorSheet sheet(headphone, testing::inPlace(), dates);
    HeadphoneEditor& editor = sheet.editor;

    const QVariantList march = editor.historyDays();
    ASSERT_EQ(march.size(), 6 + 31) << "1 March 2026 is a Sunday: six blanks before it, Monday first";
    // Six blanks put day 1 at index 6, so day n is at 5 + n: the 10th is cell 15 and the 31st is
    // cell 36, the last of the 37.
    const auto cell = [&](int number) { return march[5 + number].toMap(); };
    EXPECT_FALSE(cell(9)[QStringLiteral("enabled")].toBool());
    EXPECT_TRUE(cell(10)[QStringLiteral("enabled")].toBool()) << "the range's first day, though it starts at 09:00";
    EXPECT_TRUE(cell(15)[QStringLiteral("selected")].toBool());
    EXPECT_EQ(editor.historyWeekdays().size(), 7);
    // March holds the start of the range, so there is no earlier month to go to.
    EXPECT_FALSE(editor.canShowPreviousMonth());

    editor.pickHistoryDay(cell(10)[QStringLiteral("value")].toDouble());
    EXPECT_EQ(editor.historyStart(), dates.start) << "pulled into the range";
    // The 9th is shown disabled, but the call can still be made. The start must not leave the
    // range; as it is already at dates.start, the check holds whether the pick is ignored or
    // pulled in.
    editor.pickHistoryDay(cell(9)[QStringLiteral("value")].toDouble());
    EXPECT_EQ(editor.historyStart(), dates.start);

    // Two steps lead from March to May, the month in which the range ends. The third call below
    // finds no month to go to and must leave May shown.
    editor.showNextMonth();
    editor.showNextMonth();
    EXPECT_EQ(editor.shownMonth(), day(2026, 5, 1));
    EXPECT_FALSE(editor.canShowNextMonth());
    editor.showNextMonth();
    EXPECT_EQ(editor.shownMonth(), day(2026, 5, 1));
    const QVariantList may = editor.historyDays();
    // The grid has no blanks after the month's last day, as the 37 cells of March show, so the
    // last entry is the 31st.
    EXPECT_FALSE(may.back().toMap()[QStringLiteral("enabled")].toBool()) << "31 May is after the range";
}

// Where the picker's arrow keys take the keys from a day: a day or a week on, the month shown
// following a day that lies in another, and nowhere (the month left as it is) for a day outside the
// range.
TEST(HeadphoneEditorHistoryPicker, ArrowKeysStepWithinTheDates) {
    const DateInterval dates = DateInterval::between(day(2026, 3, 10, 9), day(2026, 5, 20, 18));
    struct Case {
        Date from;
        int days;
        int number;  // 0: no day
        Date shownMonth;
    };
    // 29 March and seven days is 5 April, so the month moves on to April; 3 April less seven is 27
    // March, back in March. 20 May and one day is 21 May, past the end, so the answer is 0 and the
    // month shown stays March, where the sheet opened, not the May of the day stepped from.
    const Case cases[] = {
        {day(2026, 3, 15), 1, 16, day(2026, 3, 1)},
        {day(2026, 3, 15), -5, 10, day(2026, 3, 1)},  // the range's first day, though it starts at 09:00
        {day(2026, 3, 15), -6, 0, day(2026, 3, 1)},
        {day(2026, 3, 29), 7, 5, day(2026, 4, 1)},
        {day(2026, 4, 3), -7, 27, day(2026, 3, 1)},
        {day(2026, 5, 13), 7, 20, day(2026, 5, 1)},  // the last, though it ends at 18:00
        {day(2026, 5, 20), 1, 0, day(2026, 3, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from.timeIntervalSinceReferenceDate << " by " << c.days);
        PreviewHeadphone headphone = headphoneNamed("AirPods Pro");
        headphone.preferences.historyStart = day(2026, 3, 15, 12);
        // A new sheet for each case, so the month shown starts at the stored start's March and no
        // earlier step carries over.
        EditorSheet sheet(headphone, testing::inPlace(), dates);
        EXPECT_EQ(sheet.editor.stepHistoryDay(c.from.timeIntervalSinceReferenceDate, c.days), c.number);
        EXPECT_EQ(sheet.editor.shownMonth(), c.shownMonth);
        // The stored start keeps its 12:00 as well as its day, so a step moves the keys and leaves
        // the edit alone.
        EXPECT_EQ(sheet.editor.historyStart(), day(2026, 3, 15, 12)) << "nothing is picked";
    }
}

TEST(HeadphoneEditorSave, Names) {
    struct Case {
        QString edited;
        std::optional<std::string> saved;
    };
    // nullopt means that no name of its own is saved. White space is trimmed before the
    // comparison, so " AirPods Pro " equals the model name and saves nothing, while "  Anna's pair
    // \n" loses its ends and keeps the space inside.
    const std::vector<Case> cases{
        {QString(), nullopt},
        {QStringLiteral("   \n"), nullopt},
        {QStringLiteral("AirPods Pro"), nullopt},
        {QStringLiteral(" AirPods Pro "), nullopt},
        {QStringLiteral("  Anna's pair \n"), "Anna's pair"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(HeadphoneEditorRules::savedDisplayName(test.edited, "AirPods Pro"), test.saved)
            << test.edited.toStdString();
    }
}

TEST(HeadphoneEditorSave, CardColorBytes) {
    struct Case {
        double component;
        std::uint8_t byte;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The component is scaled by 255 and rounded to the nearest: 0.5 gives 127.5 and so 128, 127.4
    // / 255 gives 127. Values outside 0 to 1 end at the nearer limit. NaN needs a case of its own,
    // since comparisons with it are false and converting it to an integer is undefined; it has to
    // give 0.
    const std::vector<Case> cases{
        {0, 0}, {1, 255}, {0.5, 128}, {127.4 / 255, 127}, {-0.2, 0}, {1.7, 255}, {nan, 0},
        {-std::numeric_limits<double>::infinity(), 0}, {std::numeric_limits<double>::infinity(), 255},
    };
    for (const Case& test : cases) EXPECT_EQ(HeadphoneEditorRules::colorByte(test.component), test.byte) << test.component;

    EXPECT_EQ(HeadphoneEditorRules::packedCardColor(QColor::fromRgbF(1, 0.5f, 0)), 0xFF8000u);
    EXPECT_EQ(HeadphoneEditorRules::packedCardColor(QColor::fromRgbF(1, 0, 0)), 0xFF0000u);
    // Components beyond the range are limited one by one before packing: 1.4 becomes FF, -0.3
    // becomes 00, and 0.2 times 255 is 51, which is 33 in hex.
    EXPECT_EQ(HeadphoneEditorRules::packedCardColor(QColor::fromRgbF(1.4f, -0.3f, 0.2f)), 0xFF0033u);
    // A colour given as hue, saturation and value has to be turned into red, green and blue first;
    // hue 0 at full strength is pure red.
    EXPECT_EQ(HeadphoneEditorRules::packedCardColor(QColor::fromHsvF(0, 1, 1)), 0xFF0000u);
    // A default QColor is invalid, which must give no value at all and not black, since 0x000000
    // is a colour a user can pick.
    EXPECT_EQ(HeadphoneEditorRules::packedCardColor(QColor()), nullopt);
}

TEST(HeadphoneEditorSave, PreferencesFromTheEdits) {
    EditorSheet sheet(headphoneNamed("AirPods Pro"));
    sheet.editor.setDisplayName(QStringLiteral(" Desk "));
    // The start can be edited while the limit is off. The editor takes the value, but the save
    // leaves it out, as the nullopt below shows.
    sheet.editor.setHistoryStart(day(2026, 5, 5, 17));
    sheet.editor.saveChanges();
    ASSERT_EQ(sheet.saved.size(), 1u);
    EXPECT_EQ(sheet.saved[0].displayName, "Desk");
    EXPECT_EQ(sheet.saved[0].cardColor, nullopt) << "no card colour while it is not customised";
    EXPECT_EQ(sheet.saved[0].historyStart, nullopt) << "the limit is off";
    EXPECT_EQ(sheet.dismissals, 1);

    EditorSheet limited(headphoneNamed("AirPods Pro"));
    limited.editor.setLimitsHistory(true);
    limited.editor.setHistoryStart(day(2026, 5, 5, 17));
    // Setting a colour is enough to make the card customised; no separate switch is turned on
    // before the save.
    limited.editor.setCardColor(QColor::fromRgbF(1, 0.5f, 0));
    limited.editor.saveChanges();
    ASSERT_EQ(limited.saved.size(), 1u);
    // The edit was 17:00 on 5 May, and what is saved is the start of that day, 00:00 in the
    // editor's calendar.
    EXPECT_EQ(limited.saved[0].historyStart, day(2026, 5, 5));
    EXPECT_EQ(limited.saved[0].cardColor, 0xFF8000u);
}

TEST(HeadphoneEditorSave, HistoryStartOnADaylightSavingDay) {
    // São Paulo skipped midnight on 4 November 2018: that day began at 01:00.
    const Calendar saoPaulo = *Calendar::gregorian("America/Sao_Paulo");
    const DateInterval dates = DateInterval::between(day(2018, 10, 1, 12, saoPaulo), day(2018, 12, 1, 12, saoPaulo));
    EditorSheet sheet(headphoneNamed("AirPods Pro"), testing::inPlace(), dates, saoPaulo);
    sheet.editor.setLimitsHistory(true);
    sheet.editor.setHistoryStart(day(2018, 11, 4, 15, saoPaulo));
    sheet.editor.saveChanges();
    ASSERT_EQ(sheet.saved.size(), 1u);
    // The start of the day has to come from the calendar: 15:00 goes back fourteen hours to 01:00.
    // Setting the hour to 0 would name a time that did not exist on that day.
    EXPECT_EQ(sheet.saved[0].historyStart, day(2018, 11, 4, 1, saoPaulo));
}

TEST(HeadphoneEditorSave, ProductColours) {
    const auto palette = AirPodsMaxPalettes::detect("AirPods Max");
    ASSERT_TRUE(palette);
    const auto inPalette = AirPodsMaxPalettes::colors(*palette);
    // A colour outside the palette is searched for instead of named, so the test holds when the
    // palettes change. The ASSERT below stops the test if the palette has all colours, as there
    // would then be nothing to correct.
    std::optional<AirPodsMaxColor> foreign;
    for (const auto color : AirPodsMaxColors::allCases) {
        if (std::ranges::find(inPalette, color) == inPalette.end()) foreign = color;
    }
    ASSERT_TRUE(foreign);

    PreviewHeadphone max = headphoneNamed("AirPods Max");
    max.preferences.productColor = foreign;
    EditorSheet maxSheet(max);
    maxSheet.editor.saveChanges();
    ASSERT_EQ(maxSheet.saved.size(), 1u);
    ASSERT_TRUE(maxSheet.saved[0].productColor);
    // The check asks for some colour of the palette and leaves open which one the editor puts in
    // place of the foreign one.
    EXPECT_NE(std::ranges::find(inPalette, *maxSheet.saved[0].productColor), inPalette.end())
        << "an AirPods Max saves a colour of its palette";

    // Both a colour and none are tried, so a model that is no AirPods Max neither loses a stored
    // colour nor gains a default.
    for (const auto kept : {std::optional(AirPodsMaxColor::pink), std::optional<AirPodsMaxColor>()}) {
        PreviewHeadphone sony = headphoneNamed("WH-1000XM5");
        sony.preferences.productColor = kept;
        EditorSheet sheet(sony);
        sheet.editor.saveChanges();
        ASSERT_EQ(sheet.saved.size(), 1u);
        EXPECT_EQ(sheet.saved[0].productColor, kept) << "no AirPods Max: the edited colour as it is";
    }
}

TEST(HeadphoneEditorSave, BatteryStyleOnlyAfterASuccessfulSave) {
    const std::string key = "mac.headphoneBatteryStyle.hp-1";
    EditorSheet failing(headphoneNamed("AirPods Pro"));
    // The store is asked first, and the style goes to the settings only once it has agreed. A
    // refused save therefore leaves the style key unset, and the edits stay in the sheet for
    // another try.
    failing.failsSave = true;
    failing.editor.setBatteryStyle(HeadphoneBatteryDisplay::Style::rings);
    failing.editor.setDisplayName(QStringLiteral("Edited"));
    failing.editor.saveChanges();
    EXPECT_EQ(failing.saved.size(), 1u) << "one call per press";
    EXPECT_TRUE(failing.editor.saveError());
    EXPECT_EQ(failing.dismissals, 0);
    EXPECT_EQ(failing.defaults->value(key), nullopt);
    EXPECT_EQ(failing.editor.displayName(), QStringLiteral("Edited"));
    EXPECT_EQ(failing.editor.batteryStyle(), HeadphoneBatteryDisplay::Style::rings);

    EditorSheet unchanged(headphoneNamed("AirPods Pro"));
    unchanged.editor.saveChanges();
    // The key stays absent when the style was not touched, so a plain save does not turn the
    // fallback style into a stored choice.
    EXPECT_EQ(unchanged.defaults->value(key), nullopt) << "an unchanged style is not written";
    EXPECT_EQ(unchanged.saved.size(), 1u) << "a save without edits still saves";

    EditorSheet changed(headphoneNamed("AirPods Pro"));
    changed.editor.setBatteryStyle(HeadphoneBatteryDisplay::Style::rings);
    changed.editor.saveChanges();
    EXPECT_EQ(changed.defaults->stringValue(key), "rings");
    EXPECT_EQ(changed.dismissals, 1);
}

// The preferences are saved, and the settings refuse the style at once (another program changed
// their file, say): the sheet stays, back on the stored style, and says it could not save; saved
// again as it shows, it closes.
TEST(HeadphoneEditorSave, ABatteryStyleTheSettingsRefuseGoesBackAndIsTold) {
    EditorSheet sheet(headphoneNamed("AirPods Pro"));
    // The store still accepts the save; the settings alone refuse. That is why saved has one entry
    // although the sheet reports an error and stays open.
    sheet.defaults->setFailsWrites(true);
    sheet.editor.setBatteryStyle(HeadphoneBatteryDisplay::Style::rings);
    sheet.editor.saveChanges();
    EXPECT_EQ(sheet.saved.size(), 1u);
    EXPECT_TRUE(sheet.editor.saveError());
    EXPECT_EQ(sheet.dismissals, 0);
    EXPECT_EQ(sheet.editor.batteryStyle(), HeadphoneBatteryDisplay::Style::capsules);

    sheet.editor.setSaveError(false);
    // Writes to the settings still fail here. The save gets through because the style went back to
    // capsules, which counts as unchanged and is not written.
    sheet.editor.saveChanges();
    EXPECT_FALSE(sheet.editor.saveError());
    EXPECT_EQ(sheet.dismissals, 1);
}

TEST(HeadphoneEditorRemoval, ConfirmAndFailure) {
    PreviewHeadphone headphone = headphoneNamed("AirPods Pro");
    headphone.preferences.displayName = "Stored <b>name</b>";
    EditorSheet sheet(headphone);
    sheet.editor.setDisplayName(QStringLiteral("Edited"));
    // The message names the headphone by its stored name, although the name field already says
    // "Edited", and the angle brackets come through as they were typed.
    EXPECT_TRUE(sheet.editor.removalMessage().startsWith(QStringLiteral("「Stored <b>name</b>」")))
        << sheet.editor.removalMessage().toStdString();

    sheet.failsRemoval = true;
    // Asking merely raises the confirmation flag; the store is called from confirmRemoval(), so
    // removals is 1 after both calls and not 2.
    sheet.editor.requestRemoval();
    EXPECT_TRUE(sheet.editor.confirmsRemoval());
    sheet.editor.confirmRemoval();
    EXPECT_EQ(sheet.removals, 1);
    EXPECT_TRUE(sheet.editor.removalError());
    EXPECT_EQ(sheet.dismissals, 0);
    EXPECT_TRUE(sheet.saved.empty()) << "a removal saves nothing";

    sheet.failsRemoval = false;
    // A failed removal can be confirmed again without a new request. The counter goes to 2, and
    // this time the sheet is dismissed.
    sheet.editor.confirmRemoval();
    EXPECT_EQ(sheet.removals, 2);
    EXPECT_EQ(sheet.dismissals, 1);
}

TEST(HeadphoneEditorRows, BatteryStyleNeedsTwoLevels) {
    using Level = HeadphoneBattery::Level;
    using Part = HeadphoneBattery::Part;
    struct Case {
        std::vector<Level> levels;
        bool shows;
    };
    // One level, or none at all, gives the styles nothing to tell apart; the row appears from two
    // levels on, here left and right.
    const std::vector<Case> cases{
        {{}, false},
        {{Level{Part::headset, 80}}, false},
        {{Level{Part::left, 80}, Level{Part::right, 70}}, true},
    };
    for (const Case& test : cases) {
        EditorSheet sheet(headphoneNamed("AirPods Pro"));
        sheet.battery.state.levels = test.levels;
        sheet.editor.shown();
        EXPECT_EQ(sheet.editor.showsBatteryStyle(), test.shows) << test.levels.size();
    }

    EditorSheet sheet(headphoneNamed("AirPods Pro"));
    sheet.editor.shown();
    EXPECT_FALSE(sheet.editor.showsBatteryStyle());
    sheet.battery.state.levels = {Level{Part::left, 80}, Level{Part::right, 70}};
    // No events are processed between the post and the check, so the editor has to react inside
    // post() itself.
    sheet.events.post(QStringLiteral("Hushtally.headphoneBatteryChanged"));
    EXPECT_TRUE(sheet.editor.showsBatteryStyle()) << "a notification updates the preview at once";
}

TEST(HeadphoneEditorRows, CatalogColours) {
    EditorSheet sheet(headphoneNamed("WF-1000XM5", sonyBuds));
    ASSERT_EQ(sheet.editor.productColorRow(), QStringLiteral("catalog"));
    const QVariantList options = sheet.editor.productColorOptions();
    ASSERT_EQ(options.size(), 3);
    EXPECT_EQ(options[0].toMap()[QStringLiteral("value")].toString(), QStringLiteral("sony-wf1000xm5"));
    // With nothing selected the row points at the base product, which is the first of the three
    // options.
    EXPECT_EQ(sheet.editor.productColorIndex(), 0);
    EXPECT_FALSE(sheet.editor.showsProductColorRestore());

    // Choosing what is already shown must not store an id, or the headphone would stop being
    // matched automatically after a mere click on the current colour.
    sheet.editor.setProductColorIndex(0);
    EXPECT_EQ(sheet.editor.artworkSelectionID(), nullopt) << "the current product: automatic stays automatic";

    sheet.editor.setProductColorIndex(1);
    EXPECT_EQ(sheet.editor.artworkSelectionID(), "sony-wf1000xm5-silver");
    EXPECT_TRUE(sheet.editor.showsProductColorRestore());
    // Unlike the click above, restoring starts from a stored variant. It leaves the base product's
    // id as a firm choice and does not go back to automatic.
    sheet.editor.restoreProductColor();
    EXPECT_EQ(sheet.editor.artworkSelectionID(), "sony-wf1000xm5") << "the base product, never none";

    // Each colour's swatch is the card colour the headphone takes in it.
    for (qsizetype index = options.size() - 1; index >= 0; --index) {
        sheet.editor.setProductColorIndex(static_cast<int>(index));
        EXPECT_EQ(options[index].toMap()[QStringLiteral("swatch")].value<QColor>(), sheet.editor.displayedCardColor()) << index;
    }
    EXPECT_FALSE(sheet.editor.showsProductColorRestore());

    EditorSheet withoutVariants(headphoneNamed("QC Ultra", HeadphoneDevice{"QC Ultra", std::string("Bose"), nullopt}));
    // An empty string stands for no colour row: this product has no variants to choose from.
    EXPECT_EQ(withoutVariants.editor.productColorRow(), QString());
}

TEST(HeadphoneEditorRows, PaletteColours) {
    const auto palette = *AirPodsMaxPalettes::detect("AirPods Max");
    const auto colors = AirPodsMaxPalettes::colors(palette);
    const auto fallback = AirPodsMaxPalettes::defaultColor(palette);
    PreviewHeadphone max = headphoneNamed("AirPods Max");
    EditorSheet sheet(max);
    ASSERT_EQ(sheet.editor.productColorRow(), QStringLiteral("palette"));
    EXPECT_EQ(sheet.editor.productColorOptions().size(), static_cast<qsizetype>(colors.size()));
    EXPECT_EQ(sheet.editor.paletteColorSelection(), fallback);
    EXPECT_FALSE(sheet.editor.showsProductColorRestore());

    const QColor toneBefore = sheet.editor.displayedCardColor();
    // Takes a palette colour that is surely not the default, whichever place the default has. It
    // needs a palette of at least two colours.
    const AirPodsMaxColor other = colors[0] == fallback ? colors[1] : colors[0];
    sheet.editor.setPaletteColor(other);
    EXPECT_TRUE(sheet.editor.showsProductColorRestore());
    EXPECT_NE(sheet.editor.displayedCardColor(), toneBefore) << "an uncustomised card colour follows the tone";
    sheet.editor.restoreProductColor();
    EXPECT_EQ(sheet.editor.productColor(), fallback) << "the colour itself, not none";

    sheet.editor.setCardColor(Qt::yellow);
    EXPECT_TRUE(sheet.editor.usesCustomColor());
    // The product colour changes underneath, but a customised card colour wins until
    // restoreDefaultCardColor() drops it; from then on the card follows the product's tone again.
    sheet.editor.setPaletteColor(other);
    EXPECT_EQ(sheet.editor.displayedCardColor(), QColor(Qt::yellow));
    sheet.editor.restoreDefaultCardColor();
    EXPECT_FALSE(sheet.editor.usesCustomColor());
    EXPECT_NE(sheet.editor.displayedCardColor(), QColor(Qt::yellow));
}

// The pictures each artwork path stores.
class HeadphoneEditorArtwork : public ::testing::Test {
protected:
    // The counter gives each file a name of its own, so one test can write several. The helper
    // returns a value and so has to use EXPECT, because ASSERT works only in functions that return
    // nothing.
    QString photoFile(const QImage& picture) {
        const QString path = folder_.filePath(QStringLiteral("photo-%1.png").arg(++files_));
        EXPECT_TRUE(picture.save(path, "PNG"));
        return path;
    }
    // The QFile closes as it goes out of scope, so the bytes are on disk before the caller gets
    // the path.
    QString bytesFile(const QByteArray& bytes) {
        const QString path = folder_.filePath(QStringLiteral("file-%1").arg(++files_));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Removed with all its files when the test ends, so a path from it must not be used after
    // that.
    QTemporaryDir folder_;
    int files_ = 0;
};

TEST_F(HeadphoneEditorArtwork, Import) {
    const QImage picture = testing::markedPicture(200, 100);
    struct Case {
        const char* label;
        std::optional<DeviceArtwork> before;
        ScriptedSegmenter::Mode segmenter;
        bool cutOut;
        std::optional<QString> message;
    };
    // The two earlier pictures share their bytes and differ in the switch alone, so a different
    // outcome of the two re-imports can come from nothing else.
    const DeviceArtwork ownUncut = HeadphoneArtworkJobs::uncut(*HeadphoneCutout::pngData(testing::markedPicture(40, 40)));
    DeviceArtwork ownCut = ownUncut;
    ownCut.removesBackground = true;
    // A first import tries the cut-out by itself; later ones follow the switch the earlier picture
    // had. In the last case the segmenter would find a headphone, so the uncut result comes from
    // the switch. The message belongs to a cut-out that was tried and found nothing.
    const std::vector<Case> cases{
        {"first import is cut out", nullopt, ScriptedSegmenter::Mode::middle, true, nullopt},
        {"first import without a headphone keeps the photo", nullopt, ScriptedSegmenter::Mode::nothing, false,
         L10n::string("未能抠出耳机，已保留原图。")},
        {"re-import with the switch on", ownCut, ScriptedSegmenter::Mode::middle, true, nullopt},
        {"re-import with the switch off is uncut, without a message", ownUncut, ScriptedSegmenter::Mode::middle, false,
         nullopt},
    };
    for (const Case& test : cases) {
        PreviewHeadphone headphone = headphoneNamed("AirPods Pro");
        headphone.preferences.customArtwork = test.before;
        headphone.preferences.artworkSelectionID = "sony-wh1000xm5";
        EditorSheet sheet(headphone);
        // Set before the import, because the whole job runs inside handleImportedPath().
        sheet.segmenter->mode = test.segmenter;
        sheet.editor.handleImportedPath(photoFile(picture));
        const auto& artwork = sheet.editor.customArtwork();
        ASSERT_TRUE(artwork) << test.label;
        EXPECT_EQ(artwork->removesBackground, test.cutOut) << test.label;
        EXPECT_EQ(artwork->cutoutVersion, test.cutOut ? std::optional(HeadphoneCutout::version) : nullopt) << test.label;
        ASSERT_TRUE(artwork->originalPNG) << test.label;
        EXPECT_EQ(testing::decoded(*artwork->originalPNG).size(), picture.size()) << test.label;
        // In this mode the scripted cut-out keeps half of each side, so 200 by 100 becomes 100 by
        // 50, while the original stays at full size. Without a cut-out, picture and original are
        // the same bytes.
        EXPECT_EQ(testing::decoded(artwork->png).size(), test.cutOut ? QSize(100, 50) : picture.size()) << test.label;
        if (!test.cutOut) {
            EXPECT_EQ(artwork->png, *artwork->originalPNG) << test.label;
        }
        EXPECT_EQ(sheet.editor.artworkError(), test.message) << test.label;
        EXPECT_EQ(sheet.editor.artworkSelectionID(), "sony-wh1000xm5") << test.label << ": a job keeps the selection";
        EXPECT_FALSE(sheet.editor.isBusy()) << test.label;
    }
}

TEST_F(HeadphoneEditorArtwork, ImportFailures) {
    struct Case {
        const char* label;
        // nullopt means that the importer had no path to give, which has its own message; a path
        // that leads to nothing readable gets the other one.
        std::optional<QString> path;
        QString message;
    };
    const std::vector<Case> cases{
        {"the importer could not open the choice", nullopt, L10n::string("无法打开所选图片，请重试。")},
        {"bytes that are no picture", bytesFile("not a picture at all"), L10n::string("无法读取这张照片，请重新选取。")},
        {"a missing file", folder_.filePath(QStringLiteral("gone.png")), L10n::string("无法读取这张照片，请重新选取。")},
    };
    for (const Case& test : cases) {
        PreviewHeadphone headphone = headphoneNamed("AirPods Pro");
        const DeviceArtwork before = HeadphoneArtworkJobs::uncut(*HeadphoneCutout::pngData(testing::markedPicture()));
        headphone.preferences.customArtwork = before;
        EditorSheet sheet(headphone);
        sheet.editor.handleImportedPath(test.path);
        EXPECT_EQ(sheet.editor.artworkError(), test.message) << test.label;
        // The artwork is compared as a whole, so a failed import may not touch the picture, its
        // original or the switch.
        EXPECT_EQ(sheet.editor.customArtwork(), before) << test.label;
        sheet.editor.setShowsArtworkError(false);
        EXPECT_EQ(sheet.editor.artworkError(), nullopt) << test.label;
    }
}

TEST_F(HeadphoneEditorArtwork, CutoutSwitch) {
    const Bytes photo = testing::encodedPng(testing::markedPicture(200, 100));
    PreviewHeadphone headphone = headphoneNamed("AirPods Pro");
    // Stored without an original, so the picture itself is the only source a cut-out can start
    // from.
    headphone.preferences.customArtwork = DeviceArtwork{photo, nullopt, false, nullopt};
    EditorSheet sheet(headphone);

    // With nothing found the switch has to fall back to off and the artwork has to stay exactly as
    // stored, without an original being added on the way.
    sheet.segmenter->mode = ScriptedSegmenter::Mode::nothing;
    sheet.editor.setCutout(true);
    EXPECT_EQ(sheet.editor.artworkError(), L10n::string("未能抠出耳机，请换一张主体清晰、背景简单的照片。"));
    EXPECT_EQ(sheet.editor.customArtwork(), (DeviceArtwork{photo, nullopt, false, nullopt})) << "unchanged";
    sheet.editor.setShowsArtworkError(false);

    sheet.segmenter->mode = ScriptedSegmenter::Mode::middle;
    sheet.editor.setCutout(true);
    ASSERT_TRUE(sheet.editor.removesBackground());
    EXPECT_EQ(sheet.editor.artworkError(), nullopt);
    const DeviceArtwork cut = *sheet.editor.customArtwork();
    ASSERT_TRUE(cut.originalPNG) << "the uncut picture is kept, decoded again";
    EXPECT_EQ(testing::decoded(*cut.originalPNG).size(), QSize(200, 100));
    EXPECT_EQ(testing::decoded(cut.png).size(), QSize(100, 50));
    EXPECT_TRUE(sheet.editor.cutoutToggleEnabled());

    sheet.editor.setCutout(false);
    // Switching off puts the original's bytes into both fields and clears the version. Comparing
    // with cut.originalPNG and not with photo is needed because that picture was encoded anew.
    EXPECT_EQ(sheet.editor.customArtwork(), (DeviceArtwork{*cut.originalPNG, *cut.originalPNG, false, nullopt}));
    sheet.editor.setCutout(true);
    // A second cut of the already cut picture would give 50 by 25; 100 by 50 shows that it started
    // from the full 200 by 100 again.
    EXPECT_EQ(testing::decoded(sheet.editor.customArtwork()->png).size(), QSize(100, 50)) << "cut from the uncut picture";

    PreviewHeadphone stored = headphoneNamed("AirPods Pro");
    // The switch is on but there is no uncut picture to go back to, so it must not be offered.
    stored.preferences.customArtwork = DeviceArtwork{photo, nullopt, true, 1};
    EditorSheet withoutOriginal(stored);
    EXPECT_FALSE(withoutOriginal.editor.cutoutToggleEnabled()) << "a cut-out without its uncut picture";
}

TEST_F(HeadphoneEditorArtwork, Rotation) {
    const Bytes wide = testing::encodedPng(testing::markedPicture(120, 80));
    const Bytes other = testing::encodedPng(testing::markedPicture(60, 20));
    struct Case {
        const char* label;
        std::optional<Bytes> original;
    };
    // The original may equal the picture, differ from it or be missing, and a turn has to keep
    // that relation: equal bytes stay equal, a different original is turned by itself, and a
    // missing one is not made up.
    const std::vector<Case> cases{{"same bytes", wide}, {"another uncut picture", other}, {"none", nullopt}};
    for (const Case& test : cases) {
        PreviewHeadphone headphone = headphoneNamed("AirPods Pro");
        headphone.preferences.customArtwork = DeviceArtwork{wide, test.original, true, 1};
        EditorSheet sheet(headphone);
        sheet.editor.rotateArtworkRight();
        const DeviceArtwork& turned = *sheet.editor.customArtwork();
        const QImage png = testing::decoded(turned.png);
        EXPECT_EQ(png.size(), QSize(80, 120)) << test.label;
        // The marked picture is red on its left and blue on its right. After a turn to the right,
        // 120 by 80 is 80 by 120 with red on top, and (40, 5) lies in the middle of the top edge;
        // a turn to the left would show blue there.
        EXPECT_EQ(QColor(png.pixel(40, 5)), QColor(Qt::red)) << test.label << ": clockwise puts the left half on top";
        EXPECT_TRUE(turned.removesBackground) << test.label;
        // Turning keeps the cut-out and its version: the picture is rotated as it is and not cut
        // again.
        EXPECT_EQ(turned.cutoutVersion, 1) << test.label;
        if (!test.original) {
            EXPECT_EQ(turned.originalPNG, nullopt) << test.label;
        } else if (*test.original == wide) {
            EXPECT_EQ(turned.originalPNG, turned.png) << test.label;
        } else {
            ASSERT_TRUE(turned.originalPNG) << test.label;
            EXPECT_EQ(testing::decoded(*turned.originalPNG).size(), QSize(20, 60)) << test.label;
        }
    }
}

TEST_F(HeadphoneEditorArtwork, FourTurnsGiveTheStart) {
    // Larger than the limit of 1600 on purpose. The long side comes down from 2400 to 1600 and the
    // short one with it from 1200 to 800, and the remaining turns must not shrink the picture any
    // further.
    const QImage start = testing::markedPicture(2400, 1200);
    PreviewHeadphone headphone = headphoneNamed("AirPods Pro");
    headphone.preferences.customArtwork = HeadphoneArtworkJobs::uncut(*HeadphoneCutout::pngData(start));
    EditorSheet sheet(headphone);
    for (int turn = 0; turn < 4; ++turn) {
        sheet.editor.rotateArtworkLeft();
        const QImage now = testing::decoded(sheet.editor.customArtwork()->png);
        EXPECT_LE(std::max(now.width(), now.height()), 1600) << turn;
    }
    const QImage end = testing::decoded(sheet.editor.customArtwork()->png);
    EXPECT_EQ(end.size(), QSize(1600, 800));
    // Sampled ten pixels in from either end on the middle row. Red on the left and blue on the
    // right mean that the four turns add up to a full circle and not to a half turn.
    EXPECT_EQ(QColor(end.pixel(10, 400)), QColor(Qt::red));
    EXPECT_EQ(QColor(end.pixel(1590, 400)), QColor(Qt::blue));
    EXPECT_EQ(sheet.editor.customArtwork()->originalPNG, sheet.editor.customArtwork()->png);
}

TEST_F(HeadphoneEditorArtwork, OneJobAtATime) {
    DeferredJobs jobs;
    PreviewHeadphone headphone = headphoneNamed("AirPods Pro");
    headphone.preferences.customArtwork = HeadphoneArtworkJobs::uncut(*HeadphoneCutout::pngData(testing::markedPicture()));
    EditorSheet sheet(headphone, jobs.runner());
    sheet.editor.rotateArtworkRight();
    EXPECT_TRUE(sheet.editor.isBusy());
    sheet.editor.rotateArtworkRight();
    sheet.editor.handleImportedPath(photoFile(testing::markedPicture()));
    // The second turn and the import are dropped, not queued: there is one pending job, and no
    // more appear when it finishes.
    EXPECT_EQ(jobs.pending.size(), 1u) << "requests while a job runs are dropped";

    sheet.editor.saveChanges();
    sheet.editor.confirmRemoval();
    EXPECT_TRUE(sheet.saved.empty());
    EXPECT_EQ(sheet.removals, 0) << "saving and removal wait for the job";

    jobs.finishAll();
    EXPECT_FALSE(sheet.editor.isBusy());
    // The marked picture starts at 120 by 80, so one turn gives 80 by 120; a second turn would
    // have brought back 120 by 80.
    EXPECT_EQ(testing::decoded(sheet.editor.customArtwork()->png).size(), QSize(80, 120)) << "turned once";
}

TEST_F(HeadphoneEditorArtwork, ClosingMidJobAppliesNothing) {
    DeferredJobs jobs;
    EditorSheet sheet(headphoneNamed("AirPods Pro"), jobs.runner());
    // An import that finds nothing would normally leave both the photo and a message. This mode
    // therefore makes both checks below fail if the late result were applied after all.
    sheet.segmenter->mode = ScriptedSegmenter::Mode::nothing;
    sheet.editor.handleImportedPath(photoFile(testing::markedPicture()));
    sheet.editor.sheetClosed();
    jobs.finishAll();
    EXPECT_EQ(sheet.editor.customArtwork(), nullopt);
    EXPECT_EQ(sheet.editor.artworkError(), nullopt) << "a cancelled job shows nothing";
    EXPECT_FALSE(sheet.editor.isBusy());
}

TEST_F(HeadphoneEditorArtwork, DestroyedEditorReceivesNothing) {
    // On the thread pool: the cut-out holds until the editor is gone, and its stop ends it.
    auto sheet = std::make_unique<EditorSheet>(headphoneNamed("AirPods Pro"), HeadphoneEditor::JobRunner());
    // A pointer of its own, since the test still has to release the segmenter after the sheet and
    // the sheet's pointer are gone.
    const auto segmenter = sheet->segmenter;
    segmenter->mode = ScriptedSegmenter::Mode::held;
    sheet->editor.handleImportedPath(photoFile(testing::markedPicture()));
    // Without this wait the sheet could be destroyed before the job had begun, and the case of a
    // job in the middle of its work would not be tested.
    ASSERT_TRUE(testing::spinUntil([&] { return segmenter->entered.load(); }));
    sheet.reset();
    segmenter->released = true;
    // The pool has to finish first, so that whatever the job queued is there when processEvents()
    // delivers it. Reaching the end without a crash is the check.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    SUCCEED();
}

TEST_F(HeadphoneEditorArtwork, PoolJobApplies) {
    EditorSheet sheet(headphoneNamed("AirPods Pro"), HeadphoneEditor::JobRunner());
    sheet.editor.handleImportedPath(photoFile(testing::markedPicture(200, 100)));
    EXPECT_TRUE(sheet.editor.isBusy());
    // The result comes from another thread, so the editor is still busy right after the import,
    // and the test waits for it instead of checking at once.
    ASSERT_TRUE(testing::spinUntil([&] { return !sheet.editor.isBusy(); }));
    ASSERT_TRUE(sheet.editor.customArtwork());
    EXPECT_TRUE(sheet.editor.customArtwork()->removesBackground);
}

TEST(HeadphoneEditorArtworkState, RestoreAndCatalogSelection) {
    PreviewHeadphone headphone = headphoneNamed("AirPods Pro");
    EditorSheet sheet(headphone);
    EXPECT_FALSE(sheet.editor.canRestoreArtwork());
    EXPECT_EQ(sheet.editor.artworkChoiceName(), L10n::string("自动匹配"));

    // A variant's id is stored as it is, while the name shown is that of its family. Picking the
    // family's base afterwards must not lose the colour, so the id stays on pink; a product of
    // another family does replace it.
    sheet.editor.selectCatalogArtwork("sony-wf1000xm5-pink");
    EXPECT_TRUE(sheet.editor.canRestoreArtwork());
    EXPECT_EQ(sheet.editor.artworkChoiceName(), QStringLiteral("WF-1000XM5")) << "a variant names its family";
    sheet.editor.selectCatalogArtwork("sony-wf1000xm5");
    EXPECT_EQ(sheet.editor.artworkSelectionID(), "sony-wf1000xm5-pink") << "picking the variant's base keeps it";
    sheet.editor.selectCatalogArtwork("sony-wh1000xm5");
    EXPECT_EQ(sheet.editor.artworkSelectionID(), "sony-wh1000xm5");
    {
        // A built-in model under its name in the user's language.
        const testing::LanguageFixture english("en", "US", "en");
        // The English language lasts to the end of this block. The expected names after it go
        // through L10n again, in whichever language the test runs.
        sheet.editor.selectCatalogArtwork("bundled-apple-airpodsmax1闪电");
        EXPECT_EQ(sheet.editor.artworkChoiceName(), QStringLiteral("AirPods Max 1 (Lightning)"));
    }
    // An unknown id is no error: the name shown falls back to that of automatic matching.
    sheet.editor.selectCatalogArtwork("gone-product");
    EXPECT_EQ(sheet.editor.artworkChoiceName(), L10n::string("自动匹配")) << "an id the store does not know";
    sheet.editor.selectCatalogArtwork(nullopt);
    EXPECT_EQ(sheet.editor.artworkSelectionID(), nullopt);

    headphone.preferences.customArtwork = HeadphoneArtworkJobs::uncut(*HeadphoneCutout::pngData(testing::markedPicture()));
    EditorSheet own(headphone);
    EXPECT_TRUE(own.editor.canRestoreArtwork());
    // An own picture and a catalog pick exclude each other, so picking removes the picture.
    // Restoring then clears the pick as well, and with neither left there is nothing to restore.
    own.editor.selectCatalogArtwork("sony-wh1000xm5");
    EXPECT_EQ(own.editor.customArtwork(), nullopt) << "any pick clears the own picture";
    own.editor.restoreDefaultArtwork();
    EXPECT_EQ(own.editor.artworkSelectionID(), nullopt);
    EXPECT_FALSE(own.editor.canRestoreArtwork());
}

}  // namespace
}  // namespace hushtally
