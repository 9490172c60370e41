#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantMap>

namespace hushtally {

class SoftwareUpdater;

// The two automatic-update switches. They show the updater's own values and follow them, changes
// made elsewhere included; a switch writes the updater's setting and nothing else.
class MacUpdateSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool checksAutomatically READ checksAutomatically NOTIFY changed)
    Q_PROPERTY(bool installsAutomatically READ installsAutomatically NOTIFY changed)
    Q_PROPERTY(bool installsAutomaticallyEnabled READ checksAutomatically NOTIFY changed)
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY changed)

public:
    explicit MacUpdateSettings(SoftwareUpdater& updater, QObject* parent = nullptr);

    bool checksAutomatically() const;
    bool installsAutomatically() const;
    QVariantMap texts() const;
    Q_INVOKABLE void retranslate() { emit changed(); }
    Q_INVOKABLE void setChecksAutomatically(bool on);
    Q_INVOKABLE void setInstallsAutomatically(bool on);

signals:
    void changed();

private:
    QPointer<SoftwareUpdater> updater_;
};

}  // namespace hushtally
