#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace hushtally {

namespace MacPageLayout {
inline constexpr double maximumColumnWidth = 1220;
inline constexpr double sidePadding = 27;
inline constexpr double topPadding = 23;
inline constexpr double bottomPadding = 34;
// The column fills the width less the side padding, up to the maximum, centred.
double columnWidth(double availableWidth);
double columnX(double availableWidth);
}  // namespace MacPageLayout

// The backdrops' rules for QML as the singleton `BackdropRules`.
class BackdropRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qreal pageTopPadding READ pageTopPadding CONSTANT)
    Q_PROPERTY(qreal pageBottomPadding READ pageBottomPadding CONSTANT)

public:
    using QObject::QObject;

    qreal pageTopPadding() const { return MacPageLayout::topPadding; }
    qreal pageBottomPadding() const { return MacPageLayout::bottomPadding; }
    Q_INVOKABLE qreal pageColumnWidth(qreal availableWidth) const { return MacPageLayout::columnWidth(availableWidth); }
    Q_INVOKABLE qreal pageColumnX(qreal availableWidth) const { return MacPageLayout::columnX(availableWidth); }
    Q_INVOKABLE qreal scrollProgress(qreal offset, qreal viewportHeight) const;
    Q_INVOKABLE bool showsScrolledLayer(bool reduceMotion, bool reduceTransparency) const;
    Q_INVOKABLE qreal scrimOpacity(bool reduceTransparency) const;
    // The aura's glow: the tone's accent colour at 40 %.
    Q_INVOKABLE QColor glowColor(int tone) const;
    // The aura moves only where it is animated, motion is not reduced, the scene is drawn by a GPU
    // (a software rasterizer would spend most of a core on its steps) and its window can be seen
    // (`windowVisibility`, a QWindow::Visibility) in the active application; otherwise it stands
    // still, as with reduced motion, and asks for no frames.
    Q_INVOKABLE bool auraAnimates(bool animates, bool reduceMotion, bool drawnInSoftware, int windowVisibility,
                                  bool applicationActive) const;
};

}  // namespace hushtally
