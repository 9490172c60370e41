/*
 * Keeps the values the aura shader reads and tells its listeners when they change. Tone, size and
 * animation state are set from outside, and `frame` turns them into the current size and time,
 * called by the timer while animating and by the setters otherwise. A tone change calls it in
 * either state.
 */
#include "kit/AuraRenderer.h"

#include "models/AuraToneConstants.h"
#include "platform/Logging.h"

#include <QElapsedTimer>

#include <atomic>
#include <cmath>

namespace hushtally {

namespace {

// Counts from the first call, which starts the timer. Only differences between readings are used,
// so the starting point does not matter.
double uptime() {
    static QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return static_cast<double>(started.nsecsElapsed()) / 1e9;
}

std::atomic<bool>& pipelineFailureReported() {
    static std::atomic<bool> reported{false};
    return reported;
}

std::array<float, 4> paletteColour(AuraTone tone, double hueShift, double saturation, double brightness) {
    const AuraTones::ToneConstants constants = AuraTones::constants(tone);
    const AuraTones::Fractions rgb =
        AuraTones::fractionsFromHSB(constants.hue + hueShift, saturation * constants.saturationScale, brightness);
    return {static_cast<float>(rgb.red), static_cast<float>(rgb.green), static_cast<float>(rgb.blue), 1.0f};
}

}  // namespace

AuraRenderer::AuraRenderer(QObject* parent) : AuraRenderer(uptime, parent) {}

// The palette must match the initial tone here, because `setTone` returns early for the tone
// already set. The interval is whole milliseconds, 1000 / 15 = 66, and the timer stays off until
// `setAnimates(true)`.
AuraRenderer::AuraRenderer(Clock clock, QObject* parent)
    : QObject(parent), clock_(std::move(clock)), uniforms_(paletteUniforms(AuraTone::blue)) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1000 / framesPerSecond);
    connect(&timer_, &QTimer::timeout, this, &AuraRenderer::frame);
}

AuraRenderer::Uniforms AuraRenderer::paletteUniforms(AuraTone tone) {
    Uniforms uniforms;
    uniforms.dark = paletteColour(tone, -0.035, 0.82, 0.14);
    uniforms.mid = paletteColour(tone, -0.02, 0.69, 0.38);
    uniforms.light = paletteColour(tone, 0, 0.47, 0.77);
    uniforms.pale = paletteColour(tone, 0.02, 0.14, 0.97);
    return uniforms;
}

void AuraRenderer::setTone(AuraTone tone) {
    if (tone == tone_) return;
    tone_ = tone;
    uniforms_ = paletteUniforms(tone);
    // The palette shows at once; size and time come back with the frame.
    frame();
}

// An index out of range changes nothing. Reading the tone back gives the enum's value, so
// `allCases` must list the tones in the order of their values.
void AuraRenderer::setToneIndex(int index) {
    if (index < 0 || index >= static_cast<int>(AuraTones::allCases.size())) return;
    setTone(AuraTones::allCases[static_cast<std::size_t>(index)]);
}

void AuraRenderer::setAnimates(bool animates) {
    if (animates == this->animates()) return;
    if (animates) {
        resumedAt_ = clock_();
        timer_.start();
    } else {
        // Banks the stretch just ended: resumed at 10 and paused at 14 adds 4, and one second
        // after the next resume the time is 5. The start must be cleared before `frame`, or that
        // stretch would be counted twice.
        accumulatedTime_ += clock_() - *resumedAt_;
        resumedAt_.reset();
        timer_.stop();
        frame();
    }
    emit animatesChanged();
}

void AuraRenderer::setItemSize(QSizeF size) {
    const QSize before = drawableSize();
    itemSize_ = size;
    // Compares rounded sizes, so going from 100.2 to 100.4 draws nothing. While animating, the
    // next timer tick picks up a new size.
    if (drawableSize() == before) return;
    emit drawableSizeChanged();
    if (!animates()) frame();
}

QSize AuraRenderer::drawableSize(QSizeF itemSize) {
    const auto side = [](double length) {
        // Infinity and NaN become 1, since clamping would let NaN through to the integer cast.
        // Clamping before the cast keeps huge lengths in range: 20000 gives 16384, and 0.4 gives
        // 1.
        const double rounded = std::isfinite(length) ? std::round(length) : 1.0;
        return static_cast<int>(std::clamp(rounded, 1.0, 16384.0));
    };
    return {side(itemSize.width()), side(itemSize.height())};
}

void AuraRenderer::frame() {
    const QSize drawable = drawableSize();
    uniforms_.size = {static_cast<float>(drawable.width()), static_cast<float>(drawable.height())};
    double time = accumulatedTime_;
    if (resumedAt_) time += clock_() - *resumedAt_;
    // Summed in double and narrowed only here, so the stored time keeps its precision.
    uniforms_.time = static_cast<float>(time);
    emit uniformsChanged();
}

void AuraRenderer::reportPipelineFailure(const QString& log) {
    // The exchange sets the flag and returns its old value in one step, so of several threads only
    // one logs.
    if (pipelineFailureReported().exchange(true)) return;
    qCCritical(logAura).noquote() << Log::message("Could not create the Aura pipeline: %{public}s", {log});
}

void AuraRenderer::resetPipelineFailureReport() { pipelineFailureReported() = false; }

}  // namespace hushtally
