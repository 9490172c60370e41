#include "shell/QtTranslations.h"

#include "platform/L10n.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

#include <map>
#include <string_view>
#include <utility>

namespace hushtally {

// The texts of Qt Quick's dialogs that Qt's own files leave in English. They are looked up in our
// tables when the language is applied, not when a dialog asks: Qt asks while it holds its list of
// translators, and a first look-up may load (or drop) a table, which needs that list.
class DialogTexts final : public QTranslator {
public:
    void refresh() {
        texts_ = {
            {{"FileDialog", "Filter"}, L10n::string("筛选")},
            {{"FileDialog", "File name"}, L10n::string("文件名")},
            {{"ColorInputs", "Hex"}, L10n::string("十六进制")},
            {{"ColorDialog", "Color"}, L10n::string("颜色")},
        };
    }

    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char* disambiguation, int n) const override {
        (void)disambiguation;
        (void)n;
        if (context == nullptr || sourceText == nullptr) return {};
        const auto found = texts_.find({context, sourceText});
        return found == texts_.end() ? QString() : found->second;
    }

private:
    std::map<std::pair<std::string_view, std::string_view>, QString> texts_;
};

QLocale qtDefaultLocale(const QLocale& chosen) {
    // Qt 6.4's data for Traditional Chinese writes its times with a day-period letter Qt cannot
    // fill ("2026/3/7 B20:05"); the Hong Kong Traditional-script data of Cantonese writes the same
    // dates in the same order with a day period Qt knows ("2026/3/7 下午8:05").
    if (chosen.script() == QLocale::TraditionalChineseScript && chosen.timeFormat(QLocale::ShortFormat).startsWith(u'B')) {
        return QLocale(QLocale::Cantonese, QLocale::TraditionalChineseScript, QLocale::HongKong);
    }
    return chosen;
}

QString qtTranslationSuffix(std::string_view languageCode) {
    if (languageCode == "zh-Hans") return QStringLiteral("zh_CN");
    if (languageCode == "zh-Hant") return QStringLiteral("zh_TW");
    return QString::fromUtf8(languageCode.data(), static_cast<qsizetype>(languageCode.size()));
}

QtTranslations::QtTranslations(QString folder)
    : folder_(folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : std::move(folder)),
      dialogTexts_(std::make_unique<DialogTexts>()) {}

QtTranslations::~QtTranslations() {
    QLocale::setDefault(systemDefault_);
    removeInstalled();
    QCoreApplication::removeTranslator(dialogTexts_.get());
}

void QtTranslations::removeInstalled() {
    for (const auto& translator : installed_) QCoreApplication::removeTranslator(translator.get());
    installed_.clear();
}

QStringList QtTranslations::apply(std::string_view languageCode) {
    removeInstalled();
    // Translators installed later are asked first: ours must stay in front of Qt's files.
    QCoreApplication::removeTranslator(dialogTexts_.get());
    dialogTexts_->refresh();
    QStringList loaded;
    const QString suffix = qtTranslationSuffix(languageCode);
    for (const QString& module : {QStringLiteral("qtbase"), QStringLiteral("qtdeclarative")}) {
        auto translator = std::make_unique<QTranslator>();
        const QString file = module + QLatin1Char('_') + suffix + QStringLiteral(".qm");
        if (!translator->load(file, folder_)) continue;
        QCoreApplication::installTranslator(translator.get());
        loaded.append(QDir(folder_).filePath(file));
        installed_.push_back(std::move(translator));
    }
    QCoreApplication::installTranslator(dialogTexts_.get());
    QLocale::setDefault(qtDefaultLocale(L10n::locale()));
    return loaded;
}

}  // namespace hushtally
