#pragma once

#include "kit/RefusedRows.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>

namespace hushtally {

class SoftwareUpdater;

// The two automatic-update switches. They show the updater's own values and follow them, changes
// made elsewhere included; a switch writes the updater's setting and nothing else. A switch whose
// change the settings did not store says so beside it ("automaticChecks", "automaticInstalls") until
// a change of it is stored.
class MacUpdateSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool checksAutomatically READ checksAutomatically NOTIFY changed)
    Q_PROPERTY(bool installsAutomatically READ installsAutomatically NOTIFY changed)
    Q_PROPERTY(bool installsAutomaticallyEnabled READ checksAutomatically NOTIFY changed)
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY changed)
    Q_PROPERTY(QVariantMap settingErrors READ settingErrors NOTIFY changed)

public:
    explicit MacUpdateSettings(SoftwareUpdater& updater, QObject* parent = nullptr);

    bool checksAutomatically() const;
    bool installsAutomatically() const;
    QVariantMap texts() const;
    QVariantMap settingErrors() const { return refused_.texts(); }
    Q_INVOKABLE void retranslate() { emit changed(); }
    Q_INVOKABLE void setChecksAutomatically(bool on);
    Q_INVOKABLE void setInstallsAutomatically(bool on);

signals:
    void changed();

private:
    void setRefused(std::string_view row, bool refused);

    QPointer<SoftwareUpdater> updater_;
    RefusedRows refused_;
};

}  // namespace hushtally
