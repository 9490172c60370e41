/*
 * Checks the catalog picker's search, titles, marking, choices and refresh without any network.
 * ScriptedCatalog supplies the index and holds back the refresh callback until a test answers it,
 * while Picks records what the picker reports. Queries go in through setQuery and are judged by
 * the ids of filteredRows. A refresh starts with shown, is parked in the scripted catalog and ends
 * with answer. Each test declares the catalog and the picks before the picker, so both outlive it.
 */
#include "artwork/RecognitionCatalog.h"
#include "pages/HeadphoneArtworkCatalogPicker.h"
#include "platform/L10n.h"
#include "platform/support/LanguageFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hushtally {
namespace {

using std::nullopt;
using Ids = std::vector<std::optional<std::string>>;

// The index belongs to RecognitionCatalog, so the shared pointer gets a deleter that does nothing;
// the default one would delete an object it does not own.
std::shared_ptr<const ArtworkCatalogIndex> recognition() {
    return {&RecognitionCatalog::index(), [](const ArtworkCatalogIndex*) {}};
}

// A catalog whose refresh answers when the test says so, with the catalog the test installs.
class ScriptedCatalog final : public ArtworkCatalogAccess {
public:
    std::shared_ptr<const ArtworkCatalogIndex> current = recognition();
    // Holds one callback: a second refresh before the answer would replace the first.
    std::function<void(bool)> pending;
    int refreshes = 0;

    std::shared_ptr<const ArtworkCatalogIndex> catalog() const override { return current; }
    // Returns without answering, so a test can act between the request and the answer, for
    // instance by closing the picker.
    void refreshCatalog(std::function<void(bool)> done) override {
        ++refreshes;
        pending = std::move(done);
    }
    // The new catalog is in place before the callback runs, so a picker that reads catalog() from
    // it gets the new one. The callback is taken out of pending first, so a refresh started inside
    // it would not be wiped. A refresh must be pending, as calling an empty std::function throws.
    void answer(bool replaced, std::shared_ptr<const ArtworkCatalogIndex> catalog = nullptr) {
        if (catalog) current = std::move(catalog);
        auto done = std::move(pending);
        pending = nullptr;
        done(replaced);
    }
};

// "Newcomer" matches the query "new", and its id lacks the prefix of the built-in models, so
// catalogRows keeps it.
std::shared_ptr<const ArtworkCatalogIndex> oneProductCatalog() {
    HeadphoneArtworkCatalog catalog{2, {{"new-one", "Acme", "Newcomer", {}, "https://img.test/img/new.png"}}};
    return std::make_shared<const ArtworkCatalogIndex>(std::move(catalog));
}

// The actions capture this object's address, so it must stay in place and outlive the picker.
struct Picks {
    // An empty entry records that the automatic row was picked.
    std::vector<std::optional<std::string>> selected;
    int cancels = 0;

    HeadphoneArtworkCatalogPicker::Actions actions() {
        return {[this](std::optional<std::string> id) { selected.push_back(std::move(id)); }, [this] { ++cancels; }};
    }
};

// Keeps the order of the rows, with the automatic row as an empty id.
Ids rowIDs(const HeadphoneArtworkCatalogPicker& picker) {
    Ids ids;
    for (const auto& row : picker.filteredRows()) ids.push_back(row.id);
    return ids;
}

// Leaves out the automatic row and the built-in Apple models, so an expectation names catalog
// products only and still holds when a query also matches an Apple model.
Ids catalogRows(const HeadphoneArtworkCatalogPicker& picker) {
    Ids ids;
    for (const auto& row : picker.filteredRows()) {
        if (row.id && !row.id->starts_with("bundled-apple-")) ids.push_back(row.id);
    }
    return ids;
}

TEST(CatalogPickerSearch, Queries) {
    ScriptedCatalog catalog;
    Picks picks;
    HeadphoneArtworkCatalogPicker picker(nullopt, picks.actions(), catalog);
    // choices() does not count the automatic row, hence the one more.
    const std::size_t everything = picker.choices().size() + 1;
    struct Case {
        QString query;
        Ids rows;  // the catalog's rows only; none means every row, the automatic one first
    };
    const Ids wf{"sony-wf1000xm5"};
    // Case, hyphens, spaces and full-width forms make no difference: the first four spellings all
    // give the same single family. A plus sign and the word "plus" find the same product as well.
    const std::vector<Case> cases{
        {QStringLiteral("wf-1000xm5"), wf},
        {QStringLiteral("WF1000XM5"), wf},
        {QStringLiteral("ｗｆ－１０００ｘｍ５"), wf},
        {QStringLiteral("wf 1000 xm5"), wf},
        {QStringLiteral("银色"), wf},  // a variant's name finds its family
        {QStringLiteral("W820NB+"), {"edifier-w820nb-plus"}},
        {QStringLiteral("w820nb plus"), {"edifier-w820nb-plus"}},
        {QStringLiteral("索尼 mdr"), {}},  // "SONY" is written otherwise: no alias, no match
        {QStringLiteral("sony mdr"), {"sony-mdr7506"}},
    };
    for (const Case& test : cases) {
        picker.setQuery(test.query);
        EXPECT_EQ(catalogRows(picker), test.rows) << test.query.toStdString();
        // Checked for every query, even the one without matches: the automatic row is not offered
        // as a way out of an empty search.
        const Ids ids = rowIDs(picker);
        EXPECT_EQ(std::ranges::find(ids, std::optional<std::string>()), ids.end()) << test.query.toStdString() << ": no automatic row";
    }
    // A query that holds only spaces or hyphens, such as " - ", has nothing left to search for and
    // counts as no query.
    for (const QString& empty : {QString(), QStringLiteral("   "), QStringLiteral(" - ")}) {
        picker.setQuery(empty);
        const Ids ids = rowIDs(picker);
        EXPECT_EQ(ids.size(), everything) << empty.toStdString();
        EXPECT_EQ(ids.front(), nullopt) << empty.toStdString() << ": the automatic row first";
        EXPECT_FALSE(picker.showsNoResults());
    }
    picker.setQuery(QStringLiteral("nothing like it"));
    EXPECT_TRUE(picker.filteredRows().empty());
    EXPECT_TRUE(picker.showsNoResults());
}

// Written with Chinese words between full-width brackets.
bool readsChinese(const QString& text) {
    // One such character is enough. The brackets are tested by themselves because Unicode files
    // them under the common script, not under Han.
    return std::ranges::any_of(text, [](QChar c) {
        return c.script() == QChar::Script_Han || c == u'（' || c == u'）';
    });
}

// The built-in Apple models are listed under their names in the user's language, and found by what
// the row shows; the catalog's products keep the names the catalog gives them.
TEST(CatalogPickerNames, TheBuiltInModelsReadInTheUsersLanguage) {
    struct Case {
        const char* language;
        const char* lightning;  // the query that finds the Lightning AirPods Max
    };
    const std::vector<Case> cases{{"en", "lightning"}, {"de", "Lightning"}, {"fr", "lightning"}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.language);
        const testing::LanguageFixture language(test.language, "US", test.language);
        ScriptedCatalog catalog;
        Picks picks;
        HeadphoneArtworkCatalogPicker picker(nullopt, picks.actions(), catalog);
        for (const auto& row : picker.filteredRows()) {
            if (!row.id || !row.id->starts_with("bundled-apple-")) continue;
            EXPECT_FALSE(readsChinese(row.title)) << *row.id << ": " << row.title.toStdString();
        }
        // A missing row gives an empty title, so it shows up as a failed comparison instead of
        // reading past the end.
        const auto titleOf = [&](std::string_view id) {
            const auto rows = picker.filteredRows();
            const auto found = std::ranges::find(rows, std::optional<std::string>(id), &HeadphoneArtworkCatalogPicker::Row::id);
            return found == rows.end() ? QString() : found->title;
        };
        // The Chinese name is the key of the translation. The id keeps its Chinese part in every
        // language; only the title changes.
        EXPECT_EQ(titleOf("bundled-apple-airpods5配无线充电盒"), L10n::string("AirPods 5（配无线充电盒）"));
        EXPECT_EQ(titleOf("sony-wf1000xm5"), QStringLiteral("WF-1000XM5"));
        picker.setQuery(QString::fromLatin1(test.lightning));
        const Ids found = rowIDs(picker);
        // Only asks that the model is among the rows, since other rows may match the word too. The
        // Chinese query further down must give this one row alone.
        EXPECT_NE(std::ranges::find(found, std::optional<std::string>("bundled-apple-airpodsmax1闪电")), found.end());
    }
    // In the tables' own language the names stand as written.
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    ScriptedCatalog catalog;
    Picks picks;
    HeadphoneArtworkCatalogPicker picker(nullopt, picks.actions(), catalog);
    picker.setQuery(QStringLiteral("闪电"));
    EXPECT_EQ(rowIDs(picker), (Ids{"bundled-apple-airpodsmax1闪电"}));
}

TEST(CatalogPickerSearch, Marking) {
    struct Case {
        std::optional<std::string> selection;
        // Three outcomes: a product's id, an empty string for the automatic row, and no value when
        // no row at all is marked.
        std::optional<std::string> marked;  // "" for the automatic row
    };
    // A variant marks its family: "sony-wf1000xm5-pink" marks "sony-wf1000xm5". An unknown id
    // marks nothing and does not fall back to the automatic row.
    const std::vector<Case> cases{
        {nullopt, ""},
        {"sony-wh1000xm5", "sony-wh1000xm5"},
        {"sony-wf1000xm5-pink", "sony-wf1000xm5"},
        {"unknown-id", nullopt},
    };
    for (const Case& test : cases) {
        ScriptedCatalog catalog;
        Picks picks;
        HeadphoneArtworkCatalogPicker picker(test.selection, picks.actions(), catalog);
        // Gathers every marked row, so two marks at once fail as surely as a wrong one.
        std::vector<std::string> marked;
        for (const auto& row : picker.filteredRows()) {
            if (row.selected) marked.push_back(row.id.value_or(""));
        }
        const std::vector<std::string> expected = test.marked ? std::vector{*test.marked} : std::vector<std::string>{};
        EXPECT_EQ(marked, expected) << test.selection.value_or("none");
    }
}

TEST(CatalogPickerActions, SelectAndCancel) {
    ScriptedCatalog catalog;
    Picks picks;
    HeadphoneArtworkCatalogPicker picker("sony-wh1000xm5", picks.actions(), catalog);
    picker.pick(QStringLiteral("sony-mdr7506"));
    // A null string stands for the automatic row and is reported as an empty selection. Cancelling
    // adds no third entry to the list.
    picker.pick(QString());
    picker.cancel();
    EXPECT_EQ(picks.selected, (Ids{"sony-mdr7506", nullopt}));
    EXPECT_EQ(picks.cancels, 1);

    const QVariantMap automatic = picker.rows().front().toMap();
    EXPECT_TRUE(automatic[QStringLiteral("automatic")].toBool());
    EXPECT_EQ(automatic[QStringLiteral("title")].toString(), L10n::string("自动匹配"));
}

// Three separate rounds, each with its own catalog: a newer catalog, no newer catalog, and an
// answer that comes after the picker has closed.
TEST(CatalogPickerRefresh, Answers) {
    {
        ScriptedCatalog catalog;
        Picks picks;
        HeadphoneArtworkCatalogPicker picker(nullopt, picks.actions(), catalog);
        picker.setQuery(QStringLiteral("new"));
        picker.shown();
        picker.shown();
        EXPECT_TRUE(picker.searchFocused());
        EXPECT_EQ(catalog.refreshes, 1) << "one refresh while shown";
        catalog.answer(true, oneProductCatalog());
        EXPECT_EQ(catalogRows(picker), (Ids{"new-one"})) << "the new catalog, the query kept";
        EXPECT_EQ(picker.query(), QStringLiteral("new"));
    }
    {
        ScriptedCatalog catalog;
        Picks picks;
        HeadphoneArtworkCatalogPicker picker(nullopt, picks.actions(), catalog);
        const auto before = picker.choices();
        picker.shown();
        // The catalog is exchanged behind the picker's back and the answer is false. A picker that
        // reread the catalog regardless would now list the newcomer.
        catalog.current = oneProductCatalog();
        catalog.answer(false);
        EXPECT_EQ(picker.choices(), before) << "no newer catalog: the list as it was";
    }
    {
        ScriptedCatalog catalog;
        Picks picks;
        auto picker = std::make_unique<HeadphoneArtworkCatalogPicker>(nullopt, picks.actions(), catalog);
        picker->shown();
        // Destroys the picker while the scripted catalog still holds its callback, so the answer
        // below must not reach into the freed object.
        picker.reset();
        catalog.answer(true, oneProductCatalog());  // after closing: nothing is updated, nothing crashes
        SUCCEED();
    }
}

}  // namespace
}  // namespace hushtally
