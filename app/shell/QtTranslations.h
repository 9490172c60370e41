#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <memory>
#include <string_view>
#include <vector>

class QTranslator;

namespace hushtally {
class DialogTexts;
}

namespace hushtally {

// The name Qt gives its translation files for one of our shipped language codes ("zh-Hans" is
// "zh_CN", "zh-Hant" "zh_TW", the others their code), as in "qtbase_zh_CN.qm".
QString qtTranslationSuffix(std::string_view languageCode);

// The locale Qt's own dialogs write dates and sizes in for the program's locale: the same, except
// where Qt's data for it writes a time Qt cannot fill.
QLocale qtDefaultLocale(const QLocale& chosen);

// Qt's own texts in the program's language: the standard buttons ("OK", "Cancel", "Open") and the
// texts of Qt Quick's file and colour dialogs, which would otherwise be English in every language.
// They come from Qt's translation files (Debian's qt6-translations-l10n); the few dialog texts those
// leave untranslated ("Filter", "Hex") come from our own tables. Qt's dates and sizes (the file
// dialog's "Date Modified" column) follow Qt's default locale, which is set to L10n's locale with
// them, and given back when this goes. Lives on the main thread while the application object does.
class QtTranslations {
public:
    // `folder` holds Qt's qtbase_*.qm and qtdeclarative_*.qm (Qt's installed translations by default).
    explicit QtTranslations(QString folder = {});
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;
    ~QtTranslations();

    // Replaces the installed files and our dialog texts with those of `languageCode` (the language
    // L10n looks up in now) and makes L10n's locale Qt's default; returns the files it found.
    QStringList apply(std::string_view languageCode);

private:
    void removeInstalled();

    QString folder_;
    QLocale systemDefault_;
    std::unique_ptr<DialogTexts> dialogTexts_;
    std::vector<std::unique_ptr<QTranslator>> installed_;
};

}  // namespace hushtally
