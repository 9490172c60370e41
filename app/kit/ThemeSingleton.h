#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace hushtally {

// The theme for QML: the fixed colours and card metrics, and the font-size helper that keeps
// fractional pixel sizes.
class ThemeSingleton : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON
    Q_PROPERTY(QColor background READ background CONSTANT)
    Q_PROPERTY(QColor cardSurface READ cardSurface CONSTANT)
    Q_PROPERTY(QColor lowLevel READ lowLevel CONSTANT)
    Q_PROPERTY(QColor warning READ warning CONSTANT)
    Q_PROPERTY(QColor frost READ frost CONSTANT)
    Q_PROPERTY(QColor slate READ slate CONSTANT)
    Q_PROPERTY(QColor ice READ ice CONSTANT)
    Q_PROPERTY(QColor secondaryLabel READ secondaryLabel CONSTANT)
    Q_PROPERTY(QString figureFamily READ figureFamily CONSTANT)
    Q_PROPERTY(QString emojiFamily READ emojiFamily CONSTANT)
    Q_PROPERTY(qreal cardSpacing READ cardSpacing CONSTANT)
    Q_PROPERTY(qreal cardPadding READ cardPadding CONSTANT)
    Q_PROPERTY(qreal metricHeight READ metricHeight CONSTANT)
    Q_PROPERTY(qreal minimumColumnWidth READ minimumColumnWidth CONSTANT)
    Q_PROPERTY(QColor divider READ divider CONSTANT)
    Q_PROPERTY(qreal dividerHeight READ dividerHeight CONSTANT)
    Q_PROPERTY(qreal rowHeight READ rowHeight CONSTANT)

public:
    using QObject::QObject;

    QColor background() const;
    QColor cardSurface() const;
    QColor lowLevel() const;
    QColor warning() const;
    QColor frost() const;
    QColor slate() const;
    QColor ice() const;
    QColor secondaryLabel() const;
    QString figureFamily() const;
    QString emojiFamily() const;
    qreal cardSpacing() const;
    qreal cardPadding() const;
    qreal metricHeight() const;
    qreal minimumColumnWidth() const;
    // The faint line between the rows of a card, the room it takes, and the least height of a row:
    // every card keeps one rhythm.
    QColor divider() const { return QColor(255, 255, 255, 26); }
    qreal dividerHeight() const { return 13; }
    qreal rowHeight() const { return 26; }

    // "caption", "subheadline" or "body"; anything else is the body size.
    Q_INVOKABLE qreal pixelSize(const QString& style) const;
    Q_INVOKABLE qreal pointSize(qreal pixels) const;
    // "health", "mac" or "manual".
    Q_INVOKABLE QColor sourceColor(const QString& source) const;
    // The colour of an aura tone by its position in the tone list.
    Q_INVOKABLE QColor auraToneColor(int tone) const;
};

}  // namespace hushtally
