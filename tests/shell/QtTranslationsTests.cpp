#include "platform/support/LanguageFixture.h"
#include "shell/QtTranslations.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

QString qt(const char* context, const char* text) { return QCoreApplication::translate(context, text); }

// For each shipped language, Qt's own files are installed (Debian's qt6-translations-l10n) and the
// texts of Qt's dialogs and standard buttons come out in it: the buttons from Qt's files, "Filter"
// and "Hex" (which Qt's files leave in English) from ours.
// Qt's dates (the file dialog's "Date Modified") are written in the language too.
TEST(QtTranslations, QtsOwnTextsInTheChosenLanguage) {
    struct Case {
        const char* language;
        const char* suffix;
        const char* cancel;
        const char* open;
        const char* filter;
        const char* hex;
        const char* modified;  // a file's date as Qt's file dialog writes it
    };
    const Case cases[] = {
        {"zh-Hans", "zh_CN", "取消", "打开", "筛选", "十六进制", "2026/3/7 20:05"},
        {"zh-Hant", "zh_TW", "取消", "開啟", "篩選", "十六進位", "2026/3/7 下午8:05"},
        {"de", "de", "Abbrechen", "Öffnen", "Filter", "Hex", "07.03.26 20:05"},
        {"ja", "ja", "キャンセル", "開く", "フィルタ", "16進数", "2026/03/07 20:05"},
        {"fr", "fr", "Annuler", "Ouvrir", "Filtre", "Hex", "07/03/2026 20:05"},
        {"en", "en", "Cancel", "Open", "Filter", "Hex", "3/7/26 8:05 PM"},
    };
    QtTranslations translations;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        const testing::LanguageFixture chosen("zh-Hans-CN", "CN", c.language);
        EXPECT_EQ(qtTranslationSuffix(c.language), QString::fromLatin1(c.suffix));
        const QStringList loaded = translations.apply(c.language);
        QStringList names;
        for (const QString& file : loaded) names.append(QFileInfo(file).fileName());
        const QString suffix = QString::fromLatin1(c.suffix);
        EXPECT_EQ(names, (QStringList{"qtbase_" + suffix + ".qm", "qtdeclarative_" + suffix + ".qm"}))
            << "scripts/install-deps installs qt6-translations-l10n";
        EXPECT_EQ(qt("QPlatformTheme", "Cancel"), QString::fromUtf8(c.cancel));
        EXPECT_EQ(qt("QPlatformTheme", "Open"), QString::fromUtf8(c.open));
        EXPECT_EQ(qt("FileDialog", "Filter"), QString::fromUtf8(c.filter));
        EXPECT_EQ(qt("ColorInputs", "Hex"), QString::fromUtf8(c.hex));
        EXPECT_EQ(qt("ColorInputs", "RGB"), QStringLiteral("RGB")) << "what neither knows stays as Qt wrote it";
        const QDateTime modified(QDate(2026, 3, 7), QTime(20, 5));
        EXPECT_EQ(QLocale().toString(modified, QLocale::ShortFormat), QString::fromUtf8(c.modified));
    }
}

// Going back to a language replaces the files of the one before: nothing of it is left.
TEST(QtTranslations, ASwitchReplacesTheFilesBefore) {
    QtTranslations translations;
    {
        const testing::LanguageFixture german("zh-Hans-CN", "CN", "de");
        translations.apply("de");
        EXPECT_EQ(qt("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
    }
    const testing::LanguageFixture english("zh-Hans-CN", "CN", "en");
    translations.apply("en");
    EXPECT_EQ(qt("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    EXPECT_EQ(qt("FileDialog", "Filter"), QStringLiteral("Filter"));
}

}  // namespace
}  // namespace hushtally
