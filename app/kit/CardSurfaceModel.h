/*
 * Lets QML set a card's inputs one by one and read back the finished layers. Each setter goes
 * through one helper that stores the value and emits the single change signal, on which QML reads
 * the results again. The results are computed from the inputs at each read, so there is no cached
 * copy that could fall out of step.
 */
#pragma once

#include "kit/CardSurface.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace hushtally {

// The card surface's layers for QML: the inputs as properties, the layers as read-only results.
class CardSurfaceModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString style READ style WRITE setStyle NOTIFY changed)
    Q_PROPERTY(QColor tint READ tint WRITE setTint NOTIFY changed)
    Q_PROPERTY(bool selected READ selected WRITE setSelected NOTIFY changed)
    Q_PROPERTY(bool usesLiveBackdrop READ usesLiveBackdrop WRITE setUsesLiveBackdrop NOTIFY changed)
    Q_PROPERTY(QString glass READ glass WRITE setGlass NOTIFY changed)
    Q_PROPERTY(bool reduceTransparency READ reduceTransparency WRITE setReduceTransparency NOTIFY changed)
    Q_PROPERTY(bool increasedContrast READ increasedContrast WRITE setIncreasedContrast NOTIFY changed)

    Q_PROPERTY(qreal cornerRadius READ cornerRadius NOTIFY changed)
    Q_PROPERTY(QColor materialFill READ materialFill NOTIFY changed)
    Q_PROPERTY(QColor fill READ fill NOTIFY changed)
    Q_PROPERTY(bool hasGlow READ hasGlow NOTIFY changed)
    Q_PROPERTY(QColor glowTint READ glowTint NOTIFY changed)
    Q_PROPERTY(QColor glowHighlight READ glowHighlight NOTIFY changed)
    Q_PROPERTY(bool hasBorder READ hasBorder NOTIFY changed)
    Q_PROPERTY(QColor borderColor READ borderColor NOTIFY changed)

public:
    using QObject::QObject;

    QString style() const;
    void setStyle(const QString& style);
    QColor tint() const { return input_.tint; }
    void setTint(const QColor& tint) { set(input_.tint, tint); }
    bool selected() const { return input_.selected; }
    void setSelected(bool selected) { set(input_.selected, selected); }
    bool usesLiveBackdrop() const { return input_.usesLiveBackdrop; }
    void setUsesLiveBackdrop(bool live) { set(input_.usesLiveBackdrop, live); }
    QString glass() const { return QString::fromUtf8(MacGlasses::rawValue(input_.glass)); }
    // The text is converted before it is compared, so an unknown name counts as clear and signals
    // nothing if the glass is already clear.
    void setGlass(const QString& glass) { set(input_.glass, MacGlasses::fromStoredValue(glass.toStdString())); }
    bool reduceTransparency() const { return input_.reduceTransparency; }
    void setReduceTransparency(bool reduce) { set(input_.reduceTransparency, reduce); }
    bool increasedContrast() const { return input_.increasedContrast; }
    void setIncreasedContrast(bool increased) { set(input_.increasedContrast, increased); }

    qreal cornerRadius() const { return layers().cornerRadius; }
    QColor materialFill() const { return layers().materialFill; }
    QColor fill() const { return layers().fill; }
    bool hasGlow() const { return layers().glow.has_value(); }
    // The optional must be tested before it is read; cards without a glow, such as panels, give
    // transparent instead. The test and the read compute the layers separately, but from the same
    // inputs.
    QColor glowTint() const { return hasGlow() ? layers().glow->tint : QColor(Qt::transparent); }
    QColor glowHighlight() const { return hasGlow() ? layers().glow->highlight : QColor(Qt::transparent); }
    bool hasBorder() const { return layers().border.has_value(); }
    QColor borderColor() const { return hasBorder() ? layers().border->color : QColor(Qt::transparent); }

signals:
    void changed();

private:
    // Returns a fresh value, so callers copy out what they need and must not keep references into
    // it.
    CardSurfaceLayers layers() const { return cardSurfaceLayers(input_); }
    template <class T>
    void set(T& field, const T& value) {
        // Writing an unchanged value stays silent, which spares the bindings a new evaluation and
        // stops two-way bindings from looping.
        if (field == value) return;
        field = value;
        // Emitted after the store, as handlers read the new layers straight away. One input can
        // change several results, so all properties share this signal.
        emit changed();
    }

    // Inputs not named here keep the defaults of their struct: clear glass on a live backdrop,
    // unselected. The background material has no setter, so this model does not yield the custom
    // material.
    CardSurfaceInput input_{.style = MacCardStyle::panel, .tint = QColor(217, 234, 248)};
};

}  // namespace hushtally
