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

#include <map>
#include <set>

namespace hushtally {
namespace {

const std::vector<std::string>& keysInCode() {
    static const std::vector<std::string> keys{
#include "L10nKeys.h"
    };
    return keys;
}

struct TableEntry {
    QString translation;
    QString type;  // "unfinished", "vanished", "obsolete" or empty
};

std::map<std::string, TableEntry> readTable(const std::string& code) {
    QFile file(QStringLiteral(HUSHTALLY_SOURCE_DIR "/app/translations/") + QString::fromStdString(code) + QStringLiteral(".ts"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << code;
    std::map<std::string, TableEntry> entries;
    QXmlStreamReader xml(&file);
    QString context;
    std::string source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"name") {
            context = xml.readElementText();
        } else if (xml.name() == u"source") {
            source = xml.readElementText().toStdString();
        } else if (xml.name() == u"translation" && context == QLatin1String(ShippedTranslations::context)) {
            const QString type = xml.attributes().value(QStringLiteral("type")).toString();
            entries[source] = TableEntry{xml.readElementText(), type};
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
    // The gathering works: keys of this layer are among them.
    const auto& keys = keysInCode();
    EXPECT_NE(std::find(keys.begin(), keys.end(), "跟随系统"), keys.end());
    EXPECT_NE(std::find(keys.begin(), keys.end(), "不足 1 分钟"), keys.end());
}

TEST(TranslationTables, EveryKeyInTheCodeHasAFinishedTranslationInEveryTable) {
    for (const auto& code : translatedCodes()) {
        const auto table = readTable(code);
        for (const auto& key : keysInCode()) {
            const auto entry = table.find(key);
            if (entry == table.end()) {
                ADD_FAILURE() << code << ".ts has no entry for \"" << key << "\" (run the update_translations target)";
                continue;
            }
            EXPECT_TRUE(entry->second.type.isEmpty() && !entry->second.translation.isEmpty())
                << code << ".ts has no finished translation for \"" << key << "\"";
            EXPECT_EQ(argumentsUsed(entry->second.translation), argumentsUsed(QString::fromStdString(key)))
                << code << ".ts: the translation of \"" << key << "\" uses other placeholders";
        }
    }
}

TEST(TranslationTables, TheBuiltInTablesHoldTheTranslations) {
    const ShippedTranslations shipped;
    for (const auto& code : translatedCodes()) {
        const auto table = readTable(code);
        for (const auto& key : keysInCode()) {
            const auto entry = table.find(key);
            if (entry == table.end()) continue;
            EXPECT_EQ(shipped.text(code, key), std::optional(entry->second.translation)) << code << " " << key;
        }
        EXPECT_EQ(shipped.text(code, "没有这个键"), std::nullopt);
    }
    EXPECT_EQ(shipped.text("zh-Hans", "跟随系统"), std::nullopt);
}

}  // namespace
}  // namespace hushtally
