#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

class QTranslator;

namespace hushtally {

// Translation tables by language code, looked up by the Simplified Chinese key. Safe from any thread.
class Translations {
public:
    virtual ~Translations() = default;
    // Absent when the language has no table or its table has no text for the key.
    virtual std::optional<QString> text(std::string_view languageCode, std::string_view key) const = 0;
    // The form of the key's text that the language gives `count` ("%lld 副耳机" in English: "%lld pair
    // of headphones" for 1, "%lld pairs of headphones" for 0 and 2; in French 0 takes the singular). A
    // key with one form answers that form for every count.
    virtual std::optional<QString> countedText(std::string_view languageCode, std::string_view key,
                                               std::int64_t count) const = 0;
};

// The tables built into the program: the compiled Qt Linguist files under ":/translations", one per
// shipped language other than the source language, loaded on first use.
class ShippedTranslations final : public Translations {
public:
    // The context under which every key is stored in the tables.
    static constexpr const char* context = "L10n";

    explicit ShippedTranslations(QString folder = QStringLiteral(":/translations"));
    ~ShippedTranslations() override;

    std::optional<QString> text(std::string_view languageCode, std::string_view key) const override;
    std::optional<QString> countedText(std::string_view languageCode, std::string_view key,
                                       std::int64_t count) const override;

private:
    std::optional<QString> lookUp(std::string_view languageCode, std::string_view key, int count) const;
    const QTranslator* table(const std::string& languageCode) const;

    QString folder_;
    mutable std::mutex mutex_;
    mutable std::map<std::string, std::unique_ptr<QTranslator>> tables_;  // null: no table for that code
};

// Tables given in code, for tests: one form of each text, whatever the count.
class FixedTranslations final : public Translations {
public:
    using Table = std::map<std::string, QString, std::less<>>;

    explicit FixedTranslations(std::map<std::string, Table, std::less<>> tables) : tables_(std::move(tables)) {}

    std::optional<QString> text(std::string_view languageCode, std::string_view key) const override;
    std::optional<QString> countedText(std::string_view languageCode, std::string_view key,
                                       std::int64_t) const override {
        return text(languageCode, key);
    }

private:
    std::map<std::string, Table, std::less<>> tables_;
};

}  // namespace hushtally
