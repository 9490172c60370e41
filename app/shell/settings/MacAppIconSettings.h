#pragma once

#include <QObject>
#include <QQuickImageProvider>
#include <QVariantList>
#include <QVariantMap>

namespace hushtally {

class AppIconTarget;
class UserDefaults;

// The app-icon choice row: one option per style, the stored one selected. Showing the row applies
// the stored style; choosing an option stores it and applies it (again, when it was already chosen),
// and so does any change of the setting while the row is shown. A choice the settings did not store
// leaves the stored style selected and applied, and the row says so until a choice is stored.
class MacAppIconSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList options READ options NOTIFY changed)
    Q_PROPERTY(QString caption READ caption NOTIFY changed)
    // Empty unless the last choice was not stored.
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    MacAppIconSettings(UserDefaults& defaults, AppIconTarget& target, QObject* parent = nullptr);

    QVariantList options() const;
    QString caption() const;
    QString error() const;

    Q_INVOKABLE void appeared();
    Q_INVOKABLE void select(const QString& rawValue);
    Q_INVOKABLE void retranslate() { emit changed(); }

signals:
    void changed();

private:
    void applyStored();
    void setRefused(bool refused);

    UserDefaults& defaults_;
    AppIconTarget& target_;
    bool shown_ = false;
    bool refused_ = false;
};

// "image://appicon/<raw value>": a style's artwork, at the size asked (58 points by default).
class AppIconArtworkProvider final : public QQuickImageProvider {
public:
    AppIconArtworkProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

}  // namespace hushtally
