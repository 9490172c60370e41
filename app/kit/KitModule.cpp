#include "kit/KitModule.h"

#include "kit/KitSettings.h"
#include "kit/L10nSingleton.h"
#include "platform/Accessibility.h"
#include "platform/SymbolNames.h"
#include "platform/defaults/UserDefaults.h"

#include <QIcon>
#include <QQmlEngine>

void qml_register_types_Hushtally_Kit();

namespace hushtally::Kit {
namespace {

KitSettings*& chosenSettings() {
    static KitSettings* settings = nullptr;
    return settings;
}

KitSettings& defaultSettings() {
    static const auto defaults = UserDefaults::inMemory();
    static FixedAccessibilitySettings accessibility;
    static KitSettings settings(*defaults, accessibility);
    return settings;
}

QObject* settingsSingleton(QQmlEngine*, QJSEngine*) {
    KitSettings* settings = chosenSettings() ? chosenSettings() : &defaultSettings();
    QJSEngine::setObjectOwnership(settings, QJSEngine::CppOwnership);
    return settings;
}

// Qt looks an icon name up in the theme, then in the fallback folders; without a theme name (no
// desktop session, the offscreen platform) it looks up nothing at all. The freedesktop base theme,
// which every theme inherits from, is named then.
void installSymbolIcons() {
    if (const QString folder = SymbolNames::fallbackIconFolder(); !QIcon::fallbackSearchPaths().contains(folder)) {
        QIcon::setFallbackSearchPaths(QIcon::fallbackSearchPaths() << folder);
    }
    if (QIcon::themeName().isEmpty()) QIcon::setThemeName(QStringLiteral("hicolor"));
}

}  // namespace

void useSettings(KitSettings& settings) { chosenSettings() = &settings; }

void registerModule(QQmlEngine& engine) {
    static const bool registered = [] {
        qml_register_types_Hushtally_Kit();
        installSymbolIcons();
        qmlRegisterSingletonType<KitSettings>("Hushtally.Kit", 1, 0, "KitSettings", settingsSingleton);
        return true;
    }();
    (void)registered;
    engine.addImportPath(QStringLiteral("qrc:/"));
}

void retranslate(QQmlEngine& engine) {
    engine.retranslate();
    const int type = qmlTypeId("Hushtally.Kit", 1, 0, "L10n");
    if (type < 0) return;
    if (auto* texts = engine.singletonInstance<L10nSingleton*>(type)) emit texts->languageChanged();
}

}  // namespace hushtally::Kit
