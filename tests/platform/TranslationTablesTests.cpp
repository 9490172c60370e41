// Every key that the code hands to L10n must have a finished translation in every table. The keys
// come from the header that the build gathers from the sources (the same one lupdate reads), so a
// new L10n::string("…") without translations fails here until `update_translations` has added it to
// the tables and a translator has filled it in.
#include "platform/AppLanguage.h"
#include "platform/L10n.h"
#include "platform/Translations.h"
#include "support/PlatformTestSupport.h"

#include <QFile>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace hushtally {
namespace {

// A key as the build gathered it: `counted` for one looked up with a count (L10n::plural).
struct GatheredKey {
    std::string key;
    bool counted = false;
};

const std::vector<GatheredKey>& keysInCode() {
#undef QT_TRANSLATE_NOOP
#undef QT_TRANSLATE_N_NOOP
#define QT_TRANSLATE_NOOP(scope, key) GatheredKey{key, false}
#define QT_TRANSLATE_N_NOOP(scope, key) GatheredKey{key, true}
    static const std::vector<GatheredKey> keys{
#include "L10nKeys.h"
    };
    return keys;
}

struct TableEntry {
    // One text, or one for each of the language's plural forms.
    std::vector<QString> forms;
    bool numerus = false;
    QString type;  // "unfinished", "vanished", "obsolete" or empty
};

// How many plural forms each language has in Qt's rules.
std::size_t pluralForms(const std::string& code) { return code == "ja" || code == "zh-Hant" ? 1 : 2; }

std::map<std::string, TableEntry> readTable(const std::string& code) {
    QFile file(QStringLiteral(HUSHTALLY_SOURCE_DIR "/app/translations/") + QString::fromStdString(code) + QStringLiteral(".ts"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << code;
    std::map<std::string, TableEntry> entries;
    QXmlStreamReader xml(&file);
    QString context;
    std::string source;
    bool numerus = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"name") {
            context = xml.readElementText();
        } else if (xml.name() == u"message") {
            numerus = xml.attributes().value(QStringLiteral("numerus")) == u"yes";
        } else if (xml.name() == u"source") {
            source = xml.readElementText().toStdString();
        } else if (xml.name() == u"translation" && context == QLatin1String(ShippedTranslations::context)) {
            TableEntry entry{{}, numerus, xml.attributes().value(QStringLiteral("type")).toString()};
            if (!numerus) {
                entry.forms.push_back(xml.readElementText());
            } else {
                while (xml.readNextStartElement()) entry.forms.push_back(xml.readElementText());
            }
            entries[source] = std::move(entry);
        }
    }
    EXPECT_FALSE(xml.hasError()) << code << ": " << xml.errorString().toStdString();
    return entries;
}

// The arguments a format uses, found by filling it with numbered markers.
std::set<QString> argumentsUsed(const QString& format) {
    std::vector<FormatArgument> markers;
    for (int number = 1; number <= 9; ++number) markers.emplace_back(QStringLiteral("⟦%1⟧").arg(number));
    const QString filled = L10n::filled(format, markers);
    std::set<QString> used;
    for (const auto& marker : markers) {
        if (filled.contains(marker.text)) used.insert(marker.text);
    }
    return used;
}

std::vector<std::string> translatedCodes() {
    std::vector<std::string> codes;
    for (const auto code : AppLanguages::shippedCodes) {
        if (code != AppLanguages::sourceLanguageCode) codes.emplace_back(code);
    }
    return codes;
}

TEST(TranslationTables, TheCodeUsesKeys) {
    // The gathering works: keys of this layer are among them, and keys looked up with a count are
    // told apart.
    const auto& keys = keysInCode();
    const auto gathered = [&keys](const char* key) {
        const auto found = std::ranges::find(keys, std::string(key), &GatheredKey::key);
        return found == keys.end() ? std::optional<bool>() : std::optional(found->counted);
    };
    EXPECT_EQ(gathered("跟随系统"), std::optional(false));
    EXPECT_EQ(gathered("不足 1 分钟"), std::optional(false));
    EXPECT_EQ(gathered("%lld 副耳机"), std::optional(true));
}

TEST(TranslationTables, EveryKeyInTheCodeHasAFinishedTranslationInEveryTable) {
    for (const auto& code : translatedCodes()) {
        const auto table = readTable(code);
        for (const auto& [key, counted] : keysInCode()) {
            const auto entry = table.find(key);
            if (entry == table.end()) {
                ADD_FAILURE() << code << ".ts has no entry for \"" << key << "\" (run the update_translations target)";
                continue;
            }
            const TableEntry& found = entry->second;
            EXPECT_EQ(found.numerus, counted) << code << ".ts: \"" << key << "\" is "
                                              << (counted ? "looked up with a count but has one text"
                                                          : "looked up without a count but has plural forms");
            EXPECT_EQ(found.forms.size(), counted ? pluralForms(code) : 1) << code << ".ts: forms of \"" << key << "\"";
            EXPECT_TRUE(found.type.isEmpty() && std::ranges::none_of(found.forms, &QString::isEmpty))
                << code << ".ts has no finished translation for \"" << key << "\"";
            for (const QString& form : found.forms) {
                EXPECT_EQ(argumentsUsed(form), argumentsUsed(QString::fromStdString(key)))
                    << code << ".ts: the translation of \"" << key << "\" uses other placeholders";
            }
        }
    }
}

TEST(TranslationTables, TheBuiltInTablesHoldTheTranslations) {
    const ShippedTranslations shipped;
    for (const auto& code : translatedCodes()) {
        const auto table = readTable(code);
        for (const auto& [key, counted] : keysInCode()) {
            const auto entry = table.find(key);
            if (entry == table.end()) continue;
            const std::vector<QString>& forms = entry->second.forms;
            if (!counted) {
                EXPECT_EQ(shipped.text(code, key), std::optional(forms.front())) << code << " " << key;
                continue;
            }
            // Small counts reach every form, and only those.
            std::set<QString> shown;
            for (std::int64_t count = 0; count <= 100; ++count) shown.insert(shipped.countedText(code, key, count).value_or(QString()));
            EXPECT_EQ(shown, std::set<QString>(forms.begin(), forms.end())) << code << " " << key;
        }
        EXPECT_EQ(shipped.text(code, "没有这个键"), std::nullopt);
        EXPECT_EQ(shipped.countedText(code, "没有这个键", 2), std::nullopt);
    }
    EXPECT_EQ(shipped.text("zh-Hans", "跟随系统"), std::nullopt);
}

// Apostrophes in one kind throughout: the typographic one, as in “Can’t” beside “couldn’t”.
TEST(TranslationTables, EveryTableWritesItsApostrophesTypographically) {
    for (const auto& code : translatedCodes()) {
        for (const auto& [key, entry] : readTable(code)) {
            for (const QString& form : entry.forms) {
                EXPECT_FALSE(form.contains(u'\'')) << code << ".ts, \"" << key << "\": " << form.toStdString();
            }
        }
    }
}

// One way of writing a thing throughout a table: the ellipsis as its one character, as in "Custom
// Picture…" beside "Remove Headphones…", each language's one word for the headphones, so that the
// pages and the widgets beside them name them alike, and in Japanese and Traditional Chinese the
// full-width brackets of the models' names ("AirPods Max 1（Lightning）") for the USB-C model too.
TEST(TranslationTables, EveryTableWritesEachThingOneWay) {
    struct Rule {
        std::vector<std::string> codes;
        QString avoided;
        const char* instead;
    };
    const std::vector<Rule> rules{
        {translatedCodes(), QStringLiteral("..."), "…"},
        {{"fr"}, QStringLiteral("écouteur"), "casque"},
        {{"ja"}, QStringLiteral("ヘッドホン"), "ヘッドフォン"},
        {{"ja", "zh-Hant"}, QStringLiteral("(USB-C)"), "（USB-C）"},
    };
    for (const Rule& rule : rules) {
        for (const auto& code : rule.codes) {
            for (const auto& [key, entry] : readTable(code)) {
                for (const QString& form : entry.forms) {
                    EXPECT_FALSE(form.contains(rule.avoided, Qt::CaseInsensitive))
                        << code << ".ts, \"" << key << "\": " << form.toStdString() << " (write " << rule.instead << ")";
                }
            }
        }
    }
}

}  // namespace
}  // namespace hushtally
