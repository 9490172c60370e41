import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The two automatic-update switches over MacUpdateSettings.
ColumnLayout {
    id: card
    required property QtObject settings

    Layout.fillWidth: true
    spacing: 8

    SettingsToggle {
        objectName: "automaticChecks"
        title: card.settings.texts.automaticChecks
        checked: card.settings.checksAutomatically
        onToggledTo: on => card.settings.setChecksAutomatically(on)
    }
    Caption {
        objectName: "automaticChecksError"
        warns: true
        visible: text !== ""
        text: card.settings.settingErrors.automaticChecks || ""
    }
    SettingsToggle {
        objectName: "automaticInstalls"
        title: card.settings.texts.automaticInstalls
        checked: card.settings.installsAutomatically
        switchEnabled: card.settings.installsAutomaticallyEnabled
        onToggledTo: on => card.settings.setInstallsAutomatically(on)
    }
    Caption {
        objectName: "automaticInstallsError"
        warns: true
        visible: text !== ""
        text: card.settings.settingErrors.automaticInstalls || ""
    }
}
