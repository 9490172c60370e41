/*
 * Checks how the application's language is chosen and how texts, plurals, durations and dates are
 * then looked up in it. The language comes from a stored value, or from the system's preferred
 * languages when none applies, while the region comes from the system. The fixture builds
 * preferences over two in-memory stores and installs them for the static look-ups, which read the
 * stored value afresh, so a test can switch language by writing to the store. Tests of the pure
 * parts, such as matching codes and filling placeholders, need no fixture.
 */
#include "base/Calendar.h"
#include "platform/EventHub.h"
#include "platform/L10n.h"
#include "platform/LanguagePreferences.h"
#include "platform/Translations.h"
#include "platform/defaults/UserDefaults.h"
#include "support/PlatformTestSupport.h"

#include <QSignalSpy>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include <array>

namespace hushtally {
namespace {

// Seconds since the start of 2001 in UTC: 9135 days of 86400 seconds reach 5 January 2026, and
// 52200 more make it 14:30.
constexpr Date jan5th2026At1430UTC = Date{789316200.0};

// The application's language state over in-memory defaults, a given system locale and the shipped
// tables, installed for look-ups while the fixture lives.
class L10nTest : public ::testing::Test {
protected:
    // Swaps the system locale in mid-test. The old installation goes first because it was made
    // over the preferences being replaced. The stores and the hub stay, so a stored language and
    // any signal spies carry over.
    void useSystem(QStringList preferredLanguages, QString region) {
        installation_.reset();
        preferences_ = std::make_unique<LanguagePreferences>(*standard_, suite_.get(), hub_,
                                                             SystemLocale{std::move(preferredLanguages), std::move(region)});
        installation_ = L10n::install(*preferences_, translations_);
    }
    // Writes straight to the standard store, past `setLanguage`, so nothing is mirrored to the
    // suite and no event is posted. A failed assertion leaves only this helper, not the calling
    // test.
    void store(const DefaultsValue& value) { ASSERT_TRUE(standard_->set(LanguagePreferences::storageKey, value)); }

    // German comes first and is shipped, so "de" is the expected language wherever nothing valid
    // is stored, and DE is the region in the locale identifiers.
    void SetUp() override { useSystem({QStringLiteral("de-DE"), QStringLiteral("en-US")}, QStringLiteral("DE")); }

    // Order matters from here on: members are destroyed in reverse, so the installation ends
    // before the preferences, and these before the stores and hub they were built over.
    std::unique_ptr<UserDefaults> standard_ = UserDefaults::inMemory();
    std::unique_ptr<UserDefaults> suite_ = UserDefaults::inMemory();
    EventHub hub_;
    ShippedTranslations translations_;
    std::unique_ptr<LanguagePreferences> preferences_;
    std::unique_ptr<L10n::Installation> installation_;
};

TEST(AppLanguages, RawValuesAndTitles) {
    EXPECT_EQ(AppLanguages::allCases.size(), 7u);
    for (const AppLanguage language : AppLanguages::allCases) {
        EXPECT_EQ(AppLanguages::fromRawValue(AppLanguages::rawValue(language)), language);
    }
    // Raw values match exactly: another case, an underscore, an added region or a missing script
    // gives no language.
    for (const char* other : {"", "zh", "zh-hans", "EN", "en-US", "System", "zh_Hans"}) {
        EXPECT_EQ(AppLanguages::fromRawValue(other), std::nullopt) << other;
    }
    EXPECT_EQ(AppLanguages::title(AppLanguage::traditionalChinese), QStringLiteral("繁體中文"));
    EXPECT_EQ(AppLanguages::title(AppLanguage::french), QStringLiteral("Français"));
}

TEST(AppLanguages, PicksTheFirstShippedLanguageTheSystemPrefers) {
    struct Case {
        QStringList preferred;
        std::optional<std::string> expected;
    };
    // The first entry that maps to a shipped language wins, so Spanish is passed over for the
    // French behind it. Region and encoding suffixes are ignored, as in "de_AT.UTF-8". For Chinese
    // an explicit script decides, so "zh-Hant-CN" is traditional despite its region; without one
    // the region does, CN and SG giving simplified, TW and HK traditional.
    const std::vector<Case> cases{
        {{QStringLiteral("de-DE"), QStringLiteral("de")}, "de"},
        {{QStringLiteral("de_AT.UTF-8")}, "de"},
        {{QStringLiteral("es-ES"), QStringLiteral("fr-CA")}, "fr"},
        {{QStringLiteral("zh-CN")}, "zh-Hans"},
        {{QStringLiteral("zh_SG")}, "zh-Hans"},
        {{QStringLiteral("zh-TW")}, "zh-Hant"},
        {{QStringLiteral("zh_HK.UTF-8")}, "zh-Hant"},
        {{QStringLiteral("zh-Hant-CN")}, "zh-Hant"},
        {{QStringLiteral("zh-Hans-HK")}, "zh-Hans"},
        {{QStringLiteral("ja-JP")}, "ja"},
        {{QStringLiteral("en")}, "en"},
        {{QStringLiteral("C"), QStringLiteral("POSIX")}, std::nullopt},
        {{QStringLiteral("es"), QStringLiteral("pt-BR")}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppLanguages::preferredShippedCode(c.preferred), c.expected) << c.preferred.join(u',').toStdString();
    }
}

TEST_F(L10nTest, FollowsTheSystemWhenNothingOrSystemIsStored) {
    // The first round leaves the store empty and the second writes "system"; both must give the
    // same answers.
    for (const auto& stored : {std::optional<DefaultsValue>(), std::optional<DefaultsValue>("system")}) {
        if (stored) store(*stored);
        EXPECT_EQ(preferences_->storedLanguage(), AppLanguage::system);
        EXPECT_EQ(preferences_->effectiveLanguageCode(), "de");
        EXPECT_EQ(L10n::string("跟随系统"), QStringLiteral("Wie System"));
        // The effective language code, an underscore and the system's region.
        EXPECT_EQ(L10n::localeIdentifier(), "de_DE");
        EXPECT_EQ(L10n::locale().language(), QLocale::German);
    }
}

TEST_F(L10nTest, AnythingButALanguageCodeReadsAsSystem) {
    // Covers values of the wrong type as well as unknown strings. An array holding "en" is not
    // unwrapped, and "zh" fails for want of a script.
    for (const DefaultsValue& junk : std::vector<DefaultsValue>{"klingon", "", "zh", std::int64_t{3}, true, DefaultsArray{"en"}}) {
        store(junk);
        EXPECT_EQ(preferences_->storedLanguage(), AppLanguage::system);
        EXPECT_EQ(preferences_->effectiveLanguageCode(), "de");
    }
    store("ja");
    EXPECT_EQ(preferences_->storedLanguage(), AppLanguage::japanese);
    EXPECT_EQ(L10n::string("跟随系统"), QStringLiteral("システムに従う"));
    // Only the language follows the store; the region is still the system's DE.
    EXPECT_EQ(L10n::localeIdentifier(), "ja_DE");
}

TEST_F(L10nTest, WithoutASystemChoiceTheSourceLanguageApplies) {
    // Spanish is not shipped and the region is empty, so both fallbacks apply: zh-Hans as the
    // language and US as the region.
    useSystem({QStringLiteral("es-ES")}, QString());
    EXPECT_EQ(preferences_->effectiveLanguageCode(), "zh-Hans");
    EXPECT_EQ(L10n::string("跟随系统"), QStringLiteral("跟随系统"));
    EXPECT_EQ(L10n::localeIdentifier(), "zh-Hans_US");
    EXPECT_EQ(L10n::locale().script(), QLocale::SimplifiedHanScript);
}

TEST_F(L10nTest, SettingTheStoredLanguageAgainWritesAndPostsNothing) {
    store("fr");
    // The spies are created after `store`, so its own write is not counted.
    QSignalSpy standardWrites(standard_.get(), &UserDefaults::valueChanged);
    QSignalSpy suiteWrites(suite_.get(), &UserDefaults::valueChanged);
    QSignalSpy posts(&hub_, &EventHub::posted);
    ASSERT_TRUE(preferences_->setLanguage(AppLanguage::french));
    EXPECT_EQ(standardWrites.count(), 0);
    EXPECT_EQ(suiteWrites.count(), 0);
    EXPECT_EQ(posts.count(), 0);
    // Choosing the language already stored succeeds without mirroring either: the suite stays
    // empty although the standard store holds "fr".
    EXPECT_EQ(suite_->value(LanguagePreferences::storageKey), std::nullopt);
}

TEST_F(L10nTest, AChangeWritesBothStoresAndPostsOnce) {
    QSignalSpy posts(&hub_, &EventHub::posted);
    ASSERT_TRUE(preferences_->setLanguage(AppLanguage::traditionalChinese));
    EXPECT_EQ(standard_->stringValue(LanguagePreferences::storageKey), "zh-Hant");
    EXPECT_EQ(suite_->stringValue(LanguagePreferences::storageKey), "zh-Hant");
    ASSERT_EQ(posts.count(), 1);
    // The signal's first argument carries the notification inside a QVariant.
    const auto notification = posts.front().front().value<Notification>();
    EXPECT_EQ(notification.name, QStringLiteral("Hushtally.languageChanged"));
    EXPECT_EQ(notification.object, nullptr);
    // The new language applies to look-ups at once, without another installation.
    EXPECT_EQ(L10n::string("不足 1 分钟"), QStringLiteral("不足 1 分鐘"));

    // Back to following the system mirrors the system's language, never "system".
    useSystem({QStringLiteral("en-GB")}, QStringLiteral("GB"));
    ASSERT_TRUE(preferences_->setLanguage(AppLanguage::system));
    EXPECT_EQ(standard_->stringValue(LanguagePreferences::storageKey), "system");
    EXPECT_EQ(suite_->stringValue(LanguagePreferences::storageKey), "en");
    // The spy has counted since the start of the test, as the hub outlives `useSystem`: one post
    // for each `setLanguage`, none for the rebuild.
    EXPECT_EQ(posts.count(), 2);
}

TEST_F(L10nTest, MirroringWithoutASuiteWritesNothing) {
    // The preferences take a raw pointer to the suite, so they are rebuilt right after it is gone,
    // now with null.
    suite_.reset();
    useSystem({QStringLiteral("ja")}, QStringLiteral("JP"));
    QSignalSpy posts(&hub_, &EventHub::posted);
    preferences_->mirrorToAppGroup();
    ASSERT_TRUE(preferences_->setLanguage(AppLanguage::english));
    EXPECT_EQ(standard_->stringValue(LanguagePreferences::storageKey), "en");
    EXPECT_EQ(posts.count(), 1);
}

TEST_F(L10nTest, FillsPlaceholdersWithItsOwnCode) {
    // A small table made to separate the cases: numbered placeholders that swap the arguments, and
    // a doubled percent sign in a translation.
    const FixedTranslations translations({{"en",
                                           {{"第 %lld 副，共 %lld 副耳机", "Headphones %2$lld of %1$lld"},
                                            {"%@ · 总时长 %@", "Total %2$@ · %1$@"},
                                            {"正在记录 · %@", "Recording · %@ (%%)"}}}});
    installation_.reset();
    store("en");
    installation_ = L10n::install(*preferences_, translations);
    // The numbers refer to argument positions: `%2$lld` takes the 5 and `%1$lld` the 2, whatever
    // their order in the translation.
    EXPECT_EQ(L10n::format("第 %lld 副，共 %lld 副耳机", 2, 5), QStringLiteral("Headphones 5 of 2"));
    EXPECT_EQ(L10n::format("%@ · 总时长 %@", "3 sessions", "1 h"), QStringLiteral("Total 1 h · 3 sessions"));
    // Inserted text is not scanned again, so the `%d`, `%@` and percent sign within the argument
    // survive, while the translation's own `%%` becomes one sign.
    EXPECT_EQ(L10n::format("正在记录 · %@", "Pods %d %@ 100%"), QStringLiteral("Recording · Pods %d %@ 100% (%)"));
    // A missing argument gives empty text; a key without translation is its own format.
    EXPECT_EQ(L10n::format("%@ · 总时长 %@", "3 sessions"), QStringLiteral("Total  · 3 sessions"));
    EXPECT_EQ(L10n::format("今日 %lld 次 · 最长 %@", std::int64_t{4}, "5 min"), QStringLiteral("今日 4 次 · 最长 5 min"));
}

TEST(L10nFilled, PlaceholderForms) {
    struct Case {
        const char* format;
        QString expected;
    };
    // All cases get the arguments a, 1, -2, 3 and 4. Unnumbered placeholders take them in turn
    // whatever their letter, so the sixth in the first case finds none and gives empty text.
    // Numbers count from 1, which makes `%0$@` and `%9$@` empty too. Unsupported forms such as
    // `%f`, and a lone percent sign at the end, are copied as they stand.
    const std::vector<Case> cases{
        {"%@|%d|%i|%u|%ld|%lld", QStringLiteral("a|1|-2|3|4|")},
        {"%3$@ %1$@ %1$@", QStringLiteral("-2 a a")},
        {"%0$@|%9$@|%2$d", QStringLiteral("||1")},
        {"%02d:%02d", QStringLiteral("a:01")},  // only numbers are padded
        {"%%d %% 100%", QStringLiteral("%d % 100%")},
        {"%f %x %s %", QStringLiteral("%f %x %s %")},
        {"无占位符", QStringLiteral("无占位符")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(L10n::filled(QString::fromUtf8(c.format), {"a", 1, -2, 3, 4}), c.expected) << c.format;
    }
    // The width counts digits without the sign: -5 in `%03d` gives -005, where printf would give
    // -05. A longer number is not cut.
    EXPECT_EQ(L10n::filled(QStringLiteral("%02d:%03d|%02d"), {7, -5, 123}), QStringLiteral("07:-005|123"));
}

// Each language's plural rule over the compiled tables: French takes the singular for 0 and 1, English
// and German only for 1; Chinese and Japanese have one form.
TEST_F(L10nTest, CountsTakeTheLanguagesPluralForms) {
    struct Case {
        const char* code;
        const char* key;
        // Indexed by the count itself, so the loop below must stay within 0 to 2.
        std::array<QString, 3> forZeroOneAndTwo;
    };
    const std::vector<Case> cases{
        {"zh-Hans", "%lld 副耳机", {QStringLiteral("0 副耳机"), QStringLiteral("1 副耳机"), QStringLiteral("2 副耳机")}},
        {"zh-Hant", "%lld 副耳机", {QStringLiteral("0 副耳機"), QStringLiteral("1 副耳機"), QStringLiteral("2 副耳機")}},
        {"ja", "%lld 副耳机", {QStringLiteral("ヘッドフォン 0 台"), QStringLiteral("ヘッドフォン 1 台"), QStringLiteral("ヘッドフォン 2 台")}},
        {"en", "%lld 副耳机",
         {QStringLiteral("0 pairs of headphones"), QStringLiteral("1 pair of headphones"), QStringLiteral("2 pairs of headphones")}},
        {"de", "%lld 副耳机", {QStringLiteral("0 Kopfhörer"), QStringLiteral("1 Kopfhörer"), QStringLiteral("2 Kopfhörer")}},
        {"fr", "%lld 副耳机", {QStringLiteral("0 casque"), QStringLiteral("1 casque"), QStringLiteral("2 casques")}},
        {"en", "%lld 个有记录日",
         {QStringLiteral("0 days with records"), QStringLiteral("1 day with records"), QStringLiteral("2 days with records")}},
        {"de", "%lld 个有记录日",
         {QStringLiteral("0 Tage mit Aufzeichnungen"), QStringLiteral("1 Tag mit Aufzeichnungen"),
          QStringLiteral("2 Tage mit Aufzeichnungen")}},
        {"fr", "%lld 个有记录日",
         {QStringLiteral("0 jour enregistré"), QStringLiteral("1 jour enregistré"), QStringLiteral("2 jours enregistrés")}},
        // A unit beside a figure shown apart from it.
        {"en", "天", {QStringLiteral("days"), QStringLiteral("day"), QStringLiteral("days")}},
        {"de", "天", {QStringLiteral("Tage"), QStringLiteral("Tag"), QStringLiteral("Tage")}},
        {"fr", "天", {QStringLiteral("jour"), QStringLiteral("jour"), QStringLiteral("jours")}},
        {"ja", "天", {QStringLiteral("日"), QStringLiteral("日"), QStringLiteral("日")}},
    };
    for (const auto& c : cases) {
        store(c.code);
        for (std::int64_t count = 0; count < 3; ++count) {
            EXPECT_EQ(L10n::plural(c.key, count), c.forZeroOneAndTwo[static_cast<std::size_t>(count)])
                << c.code << " " << c.key << " " << count;
        }
    }
    // The count fills the first placeholder, the arguments the others.
    store("en");
    // The count 1 picks the singular "time" and also fills `%lld`; "5 min" goes to `%@`.
    EXPECT_EQ(L10n::plural("佩戴 %lld 次 · 最长 %@", 1, "5 min"), QStringLiteral("Worn 1 time · longest 5 min"));
    store("de");
    EXPECT_EQ(L10n::plural("今日 %lld 次 · 最长 %@", 1, "5 Min."), QStringLiteral("Heute 1 Sitzung · längste 5 Min."));
    // Counts beyond an int are not read as a small one.
    store("en");
    // This is 2^32 + 1. Cut to 32 bits it would be 1 and wrongly select "pair".
    EXPECT_EQ(L10n::plural("%lld 副耳机", std::int64_t{4294967297}), QStringLiteral("4294967297 pairs of headphones"));
}

TEST_F(L10nTest, DurationsInWords) {
    struct Case {
        const char* code;
        double seconds;
        QString expected;
    };
    // Seconds are cut to whole minutes: 3899 is 64 full minutes, so 1 hour, 4 minutes, and only
    // 3900 gives 5. Anything above zero but under a minute has its own phrase, while zero and
    // negative values read as 0 minutes. Full hours keep their zero minutes, as 7200 shows.
    const std::vector<Case> cases{
        {"en", 30, QStringLiteral("Less than 1 minute")},
        {"zh-Hans", 0.5, QStringLiteral("不足 1 分钟")},
        {"en", 0, QStringLiteral("0 minutes")},
        {"en", -90, QStringLiteral("0 minutes")},
        {"en", 60, QStringLiteral("1 minute")},
        {"en", 3899, QStringLiteral("1 hour, 4 minutes")},
        {"en", 7200, QStringLiteral("2 hours, 0 minutes")},
        {"de", 3900, QStringLiteral("1 Stunde, 5 Minuten")},
        {"zh-Hans", 3900, QStringLiteral("1小时5分钟")},
        {"ja", 300, QStringLiteral("5 分")},
    };
    for (const auto& c : cases) {
        store(c.code);
        EXPECT_EQ(L10n::durationText(c.seconds), c.expected) << c.code << " " << c.seconds;
    }
}

TEST_F(L10nTest, DatesInTheApplicationsLocale) {
    store("en");
    // The stored "en" outlives this call, so language and region together make US English.
    useSystem({}, QStringLiteral("US"));
    EXPECT_EQ(L10n::dateText(jan5th2026At1430UTC), QStringLiteral("Jan 5, 2026"));
    // With both the date and the time left out, the text is empty.
    EXPECT_EQ(L10n::dateText(jan5th2026At1430UTC, L10n::DateStyle::omitted, L10n::TimeStyle::omitted), QString());
    const auto tokyo = Calendar::gregorian("Asia/Tokyo").value();
    // Tokyo is nine hours ahead of UTC, so 14:30 becomes 23:30 on the same day. The template only
    // names the fields; their order and punctuation come from the locale.
    EXPECT_EQ(L10n::dateFormatter("MMMdHm", tokyo).string(jan5th2026At1430UTC), QStringLiteral("Jan 5, 23:30"));
    store("de");
    EXPECT_EQ(L10n::dateFormatter("MMMd", Calendar::gregorianUTC()).string(jan5th2026At1430UTC), QStringLiteral("5. Jan."));
    store("zh-Hans");
    // Compares the pattern itself, which shows the literal characters placed between the fields.
    EXPECT_EQ(L10n::dateFormatter("MMMd", Calendar::gregorianUTC()).pattern(), QStringLiteral("M月d日"));
}

TEST_F(L10nTest, LooksUpFromWorkerThreads) {
    store("fr");
    std::vector<QFuture<bool>> workers;
    // Eight workers with 500 rounds each share the one installation. A worker stops looking up
    // after its first mismatch, since the conditions short-circuit.
    for (int worker = 0; worker < 8; ++worker) {
        workers.push_back(QtConcurrent::run([] {
            bool allRight = true;
            for (int round = 0; round < 500; ++round) {
                allRight = allRight && L10n::string("跟随系统") == QStringLiteral("Suivre le système") &&
                           L10n::durationText(10) == QStringLiteral("Moins d’une minute");
            }
            return allRight;
        }));
    }
    // `result` blocks until the worker has finished, so none is still looking up when the fixture
    // removes the installation.
    for (auto& worker : workers) EXPECT_TRUE(worker.result());
}

TEST(L10nWithoutInstallation, AnswersInTheSourceLanguage) {
    // Uses no fixture, so nothing is installed here. This also depends on earlier tests having
    // ended their installations, as the look-ups are static.
    EXPECT_EQ(L10n::string("跟随系统"), QStringLiteral("跟随系统"));
    EXPECT_EQ(L10n::localeIdentifier(), "zh-Hans_US");
}

}  // namespace
}  // namespace hushtally
