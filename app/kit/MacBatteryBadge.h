#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace hushtally {

// The battery badge: labelled capsules or one ring, drawn with the battery glyphs into the item's own
// transparent texture, so the digits' knockout shows what lies under the badge, never a hole in the
// window. Its implicit size is the badge's natural size.
class MacBatteryBadge : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList levels READ levels WRITE setLevels NOTIFY changed)
    Q_PROPERTY(bool stale READ stale WRITE setStale NOTIFY changed)
    Q_PROPERTY(QString style READ style WRITE setStyle NOTIFY changed)
    Q_PROPERTY(QColor tint READ tint WRITE setTint NOTIFY changed)
    Q_PROPERTY(QString accessibleText READ accessibleText NOTIFY changed)

public:
    explicit MacBatteryBadge(QQuickItem* parent = nullptr);

    QVariantList levels() const { return levels_; }
    void setLevels(const QVariantList& levels);
    bool stale() const { return stale_; }
    void setStale(bool stale);
    QString style() const { return style_; }
    void setStyle(const QString& style);
    QColor tint() const { return tint_; }
    void setTint(const QColor& tint);
    QString accessibleText() const;

    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    void update();

    QVariantList levels_;
    bool stale_ = false;
    QString style_ = QStringLiteral("capsules");
    QColor tint_ = Qt::white;
};

}  // namespace hushtally
