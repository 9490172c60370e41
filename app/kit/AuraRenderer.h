#pragma once

#include "models/AuraTone.h"

#include <QObject>
#include <QSize>
#include <QTimer>
#include <QVector2D>
#include <QVector4D>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>

namespace hushtally {

// The aura's shader parameters and its clock. The shader's uniform block declares these fields in
// this order after Qt's own matrix and opacity. Time runs only while the surface animates, from an
// injected steady clock; pausing keeps it, resuming continues from it, and a tone change rewrites
// the palette without touching it. While animating, a precise timer asks for 15 frames a second;
// while paused nothing is drawn except one frame after each change.
class AuraRenderer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int tone READ toneIndex WRITE setToneIndex NOTIFY uniformsChanged)
    Q_PROPERTY(bool animates READ animates WRITE setAnimates NOTIFY animatesChanged)
    Q_PROPERTY(QSizeF itemSize READ itemSize WRITE setItemSize NOTIFY drawableSizeChanged)
    Q_PROPERTY(QSize drawableSize READ drawableSize NOTIFY drawableSizeChanged)
    Q_PROPERTY(QVector2D size READ sizeVector NOTIFY uniformsChanged)
    Q_PROPERTY(double time READ time NOTIFY uniformsChanged)
    Q_PROPERTY(QVector4D dark READ dark NOTIFY uniformsChanged)
    Q_PROPERTY(QVector4D mid READ mid NOTIFY uniformsChanged)
    Q_PROPERTY(QVector4D light READ light NOTIFY uniformsChanged)
    Q_PROPERTY(QVector4D pale READ pale NOTIFY uniformsChanged)

public:
    struct Uniforms {
        std::array<float, 2> size{1, 1};  // drawable width and height in pixels
        float time = 0;                   // animation time in seconds
        float padding = 0;
        std::array<float, 4> dark{};      // sRGB palette colours, alpha 1
        std::array<float, 4> mid{};
        std::array<float, 4> light{};
        std::array<float, 4> pale{};
    };

    // Seconds of a steady clock.
    using Clock = std::function<double()>;
    static inline constexpr int framesPerSecond = 15;

    explicit AuraRenderer(QObject* parent = nullptr);
    AuraRenderer(Clock clock, QObject* parent = nullptr);

    AuraTone tone() const { return tone_; }
    void setTone(AuraTone tone);
    bool animates() const { return resumedAt_.has_value(); }
    void setAnimates(bool animates);
    QSizeF itemSize() const { return itemSize_; }
    void setItemSize(QSizeF size);
    QSize drawableSize() const { return drawableSize(itemSize_); }
    const Uniforms& uniforms() const { return uniforms_; }
    // Takes the drawable size and the time for the next frame, as drawing does.
    void frame();

    // One pixel per point: the item's size rounded (halves away from zero), at least 1 × 1.
    static QSize drawableSize(QSizeF itemSize);
    static Uniforms paletteUniforms(AuraTone tone);
    // The shaders could not be made: said once for the whole program, with the compiler's log.
    Q_INVOKABLE static void reportPipelineFailure(const QString& log);
    // For tests: forget that the failure was said.
    static void resetPipelineFailureReport();

    double time() const { return uniforms_.time; }

signals:
    void uniformsChanged();
    void animatesChanged();
    void drawableSizeChanged();

private:
    int toneIndex() const { return static_cast<int>(tone_); }
    void setToneIndex(int index);
    QVector2D sizeVector() const { return {uniforms_.size[0], uniforms_.size[1]}; }
    static QVector4D vector(const std::array<float, 4>& colour) { return {colour[0], colour[1], colour[2], colour[3]}; }
    QVector4D dark() const { return vector(uniforms_.dark); }
    QVector4D mid() const { return vector(uniforms_.mid); }
    QVector4D light() const { return vector(uniforms_.light); }
    QVector4D pale() const { return vector(uniforms_.pale); }

    Clock clock_;
    AuraTone tone_ = AuraTone::blue;
    Uniforms uniforms_;
    double accumulatedTime_ = 0;
    std::optional<double> resumedAt_;
    QSizeF itemSize_;
    QTimer timer_;
};

// The record the shader reads, byte for byte.
static_assert(sizeof(AuraRenderer::Uniforms) == 80);
static_assert(offsetof(AuraRenderer::Uniforms, size) == 0);
static_assert(offsetof(AuraRenderer::Uniforms, time) == 8);
static_assert(offsetof(AuraRenderer::Uniforms, padding) == 12);
static_assert(offsetof(AuraRenderer::Uniforms, dark) == 16);
static_assert(offsetof(AuraRenderer::Uniforms, mid) == 32);
static_assert(offsetof(AuraRenderer::Uniforms, light) == 48);
static_assert(offsetof(AuraRenderer::Uniforms, pale) == 64);

}  // namespace hushtally
