/*
 * Each item here keeps its look in properties that share one `changed` signal, and the
 * constructors tie that signal to `update()`, so writing a property schedules a repaint and
 * nothing is drawn until Qt calls `paint`. A `paint` works in points from the item's top-left
 * corner and lays its parts bottom to top. The wallet face and the card shadow take a detour: they
 * draw into a transparent layer sized in device pixels, pass it through `blurred`, and draw the
 * result back over the item's area.
 */
#include "widgets/WidgetPainters.h"

#include "widgets/RankingWidget.h"
#include "widgets/TunerLevelWidget.h"
#include "widgets/WalletCardWidget.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace hushtally {
namespace {

// Gives the outer stop of a glow or sheen: red, green and blue stay as they are and only the alpha
// drops to zero, so the colour fades out without shifting towards another.
QColor clear(QColor color) {
    color.setAlpha(0);
    return color;
}

// Multiplies the alpha the colour already has instead of replacing it: a colour at 0.5 drawn at
// 0.62 ends at 0.31.
QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

// One box pass along rows (`horizontal`) or columns over premultiplied pixels; edges repeat.
void boxPass(QImage& image, int half, bool horizontal) {
    const int lines = horizontal ? image.height() : image.width();
    const int length = horizontal ? image.width() : image.height();
    if (length == 0) return;
    // The line is copied first because the results overwrite the pixels in place, while the window
    // still needs the unblurred values behind it.
    std::vector<QRgb> source(static_cast<std::size_t>(length));
    const int window = 2 * half + 1;
    for (int line = 0; line < lines; ++line) {
        const auto pixel = [&](int at) -> QRgb& {
            return horizontal ? reinterpret_cast<QRgb*>(image.scanLine(line))[at] : reinterpret_cast<QRgb*>(image.scanLine(at))[line];
        };
        for (int at = 0; at < length; ++at) source[static_cast<std::size_t>(at)] = pixel(at);
        const auto sample = [&](int at) { return source[static_cast<std::size_t>(std::clamp(at, 0, length - 1))]; };
        // Running sums of alpha, red, green and blue over the window, so the cost per pixel does
        // not grow with `half`. With `half` 1 the window is 3, and the first sum takes the edge
        // pixel twice (positions -1 and 0) and its neighbour once.
        std::array<int, 4> sum{};
        for (int at = -half; at <= half; ++at) {
            const QRgb each = sample(at);
            sum[0] += qAlpha(each), sum[1] += qRed(each), sum[2] += qGreen(each), sum[3] += qBlue(each);
        }
        for (int at = 0; at < length; ++at) {
            // Plain averages are right only because the pixels are premultiplied: transparent ones
            // add no colour, and no channel can end above the alpha.
            pixel(at) = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
            // Slides the window one pixel on: the sample at its back leaves and the one just past
            // its front enters. Both are clamped, so the window count stays right at the ends.
            const QRgb out = sample(at - half);
            const QRgb in = sample(at + half + 1);
            sum[0] += qAlpha(in) - qAlpha(out), sum[1] += qRed(in) - qRed(out);
            sum[2] += qGreen(in) - qGreen(out), sum[3] += qBlue(in) - qBlue(out);
        }
    }
}

QPainterPath roundedPath(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

}  // namespace

// `radius` counts the image's own pixels, so callers holding points multiply by the device pixel
// ratio first. The negated test also sends a NaN radius back with the image unchanged.
QImage blurred(const QImage& image, double radius) {
    if (image.isNull() || !(radius > 0)) return image;
    // Small radii are only halved in size, since a quarter-size copy would be too coarse for them.
    // Radius 12 gives factor 4 and `half` 3, a window of 7 small pixels or 28 original ones;
    // radius 7 gives factor 2 and `half` 4, a window of 9 or 18 original ones.
    const int factor = radius >= 8 ? 4 : 2;
    QImage small = image.scaled(std::max(1, image.width() / factor), std::max(1, image.height() / factor), Qt::IgnoreAspectRatio,
                                Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int half = std::max(1, static_cast<int>(std::lround(radius / factor)));
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(small, half, true);
        boxPass(small, half, false);
    }
    return small.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

WidgetPicture::WidgetPicture(QQuickItem* parent) : QQuickPaintedItem(parent) {
    // This runs for a new index as well as a new view, so the connection to the view is made
    // unique; otherwise each index change would add another repaint per model change.
    connect(this, &WidgetPicture::changed, this, [this] {
        // A rebuilt model numbers its pictures anew.
        if (view_) connect(view_, &WidgetViewModel::changed, this, &QQuickItem::update, Qt::UniqueConnection);
        update();
    });
}

void WidgetPicture::paint(QPainter* painter) {
    if (!view_) return;
    const QImage image = view_->picture(index_);
    if (image.isNull()) return;
    // The spare room is split evenly on both sides: a 200×100 picture in a 50×50 item is drawn
    // 50×25 at (0, 12.5).
    const QSizeF fitted = QSizeF(image.size()).scaled(size(), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->drawImage(target, image);
}

MonthGridPainter::MonthGridPainter(QQuickItem* parent) : QQuickPaintedItem(parent) {
    connect(this, &MonthGridPainter::changed, this, [this] { update(); });
}

void MonthGridPainter::paint(QPainter* painter) {
    constexpr double step = 34;
    painter->setPen(QPen(lineColor_, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    // The comparison includes the far edge: a width of 100 gets lines at 0, 34 and 68, and a width
    // of 102 gets a fourth at 102.
    for (double x = 0; x <= width(); x += step) painter->drawLine(QLineF(x, 0, x, height()));
    for (double y = 0; y <= height(); y += step) painter->drawLine(QLineF(0, y, width(), y));
}

WalletFacePainter::WalletFacePainter(QQuickItem* parent) : QQuickPaintedItem(parent) {
    connect(this, &WalletFacePainter::changed, this, [this] { update(); });
}

void WalletFacePainter::paint(QPainter* painter) {
    const QRectF area(0, 0, width(), height());
    painter->setRenderHint(QPainter::Antialiasing);
    if (!fullColor_) {
        // The outline inside the edge: a 1-point line centred half a point in.
        painter->setPen(QPen(outline_, 1));
        // The radius shrinks by the same half point as the rectangle, which keeps the line
        // concentric with the card's corner. No brush is set, so the path is only stroked.
        painter->drawPath(roundedPath(area.adjusted(0.5, 0.5, -0.5, -0.5), std::max(cornerRadius_ - 0.5, 0.0)));
        return;
    }
    // The clip stays on for the rest of the method, and it alone rounds the corners of the face,
    // the glows and the grain, which are painted over the full rectangle.
    painter->setClipPath(roundedPath(area, cornerRadius_));
    QLinearGradient face(area.topLeft(), area.bottomRight());
    face.setColorAt(0, faceStart_);
    face.setColorAt(1, faceEnd_);
    painter->fillRect(area, face);

    // The glows are drawn into a layer of their own, blurred, and laid over the face.
    const qreal ratio = painter->device()->devicePixelRatioF();
    // The layer has one pixel per device pixel, and its ratio lets the code below draw in points:
    // 100×50 points at ratio 2 make 200×100 pixels. A new QImage holds undefined pixels, hence the
    // fill.
    QImage glows((area.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    glows.setDevicePixelRatio(ratio);
    glows.fill(Qt::transparent);
    {
        QPainter layer(&glows);
        // The centre is given as fractions of the item and the radius in points, so glows move
        // with the card's size but do not grow with it. On a 300×160 card (0.84, 0.16) lands at
        // (252, 25.6).
        const auto glow = [&](QPointF unit, double radius, const QColor& color) {
            QRadialGradient gradient(QPointF(unit.x() * width(), unit.y() * height()), radius);
            gradient.setColorAt(0, color);
            gradient.setColorAt(1, clear(color));
            layer.fillRect(area, gradient);
        };
        glow({0.84, 0.16}, 130, glow_);
        glow({0.08, 0.96}, 150, deepGlow_);
    }
    QImage soft = blurred(glows, 12 * ratio);
    soft.setDevicePixelRatio(ratio);
    painter->drawImage(area, soft);

    // The grain: the same dots on every render, blended as an overlay so that they lighten the light
    // parts and darken the dark ones.
    painter->setCompositionMode(QPainter::CompositionMode_Overlay);
    painter->setPen(Qt::NoPen);
    painter->setBrush(grain_);
    for (const QPointF& dot : WalletCardWidget::grainDots(area.size())) {
        // A dot's position is the top-left corner of its box, not its centre.
        painter->drawEllipse(QRectF(dot, QSizeF(WalletCardWidget::grainDotSize, WalletCardWidget::grainDotSize)));
    }
}

TunerDialPainter::TunerDialPainter(QQuickItem* parent) : QQuickPaintedItem(parent) {
    connect(this, &TunerDialPainter::changed, this, [this] { update(); });
}

void TunerDialPainter::paint(QPainter* painter) {
    const TunerDial dial{.level = level_};
    const auto geometry = dial.geometry(size());
    painter->setRenderHint(QPainter::Antialiasing);

    QPen arcPen(withOpacity(text_, 0.1), 0.8, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    arcPen.setMiterLimit(10);
    painter->setPen(arcPen);
    painter->drawPolyline(geometry.arc.data(), static_cast<int>(geometry.arc.size()));

    // Long ticks take the text colour at its full alpha and the widest pen; middle and remaining
    // ticks are both fainter and thinner.
    for (const auto& tick : geometry.ticks) {
        const bool isLong = tick.kind == TunerDial::TickKind::long_;
        const bool isMiddle = tick.kind == TunerDial::TickKind::middle;
        const QColor color = isLong ? text_ : withOpacity(text_, isMiddle ? 0.62 : 0.36);
        painter->setPen(QPen(color, isLong ? 1.3 : isMiddle ? 1.0 : 0.7, Qt::SolidLine, Qt::RoundCap));
        painter->drawLine(QLineF(tick.inner, tick.outer));
    }

    QFont font;
    font.setPointSizeF(labelPointSize_);
    font.setWeight(QFont::Medium);
    painter->setFont(font);
    painter->setPen(withOpacity(label_, 0.85));
    for (const auto& label : geometry.labels) {
        // The 40×16 box is centred on the label's point, so numbers with one digit or three stay
        // centred on it.
        const QRectF box(label.centre.x() - 20, label.centre.y() - 8, 40, 16);
        painter->drawText(box, Qt::AlignCenter, QString::number(label.value));
    }

    painter->setPen(QPen(withOpacity(text_, 0.2), 0.9, Qt::SolidLine, Qt::RoundCap));
    painter->drawLine(geometry.hairline);
    // Without this the hairline's pen would also outline the needle's shapes. The needle is built
    // upwards: shadow, body, then the stripe on the body.
    painter->setPen(Qt::NoPen);
    painter->setBrush(withOpacity(ink_, 0.28));
    painter->drawRoundedRect(geometry.shadow, 2.2, 2.2);
    painter->setBrush(text_);
    painter->drawRoundedRect(geometry.body, 2.2, 2.2);
    painter->setBrush(withOpacity(ink_, 0.18));
    painter->drawRoundedRect(geometry.stripe, 0.6, 0.6);
}

CardShadowPainter::CardShadowPainter(QQuickItem* parent) : QQuickPaintedItem(parent) {
    connect(this, &CardShadowPainter::changed, this, [this] { update(); });
}

void CardShadowPainter::paint(QPainter* painter) {
    if (color_.alpha() == 0) return;
    const qreal ratio = painter->device()->devicePixelRatioF();
    QImage layer((size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter shape(&layer);
        shape.setRenderHint(QPainter::Antialiasing);
        shape.setPen(Qt::NoPen);
        shape.setBrush(color_);
        // A 200×100 item with margin 10 and offset 3 gets a 180×80 card at (10, 13). Blur that
        // would spread past the item's edge is lost, so the margin is the room it has.
        const QRectF card = QRectF(0, 0, width(), height()).adjusted(margin_, margin_, -margin_, -margin_).translated(0, offsetY_);
        shape.drawRoundedRect(card, cornerRadius_, cornerRadius_);
    }
    QImage soft = blurred(layer, blurRadius_ * ratio);
    soft.setDevicePixelRatio(ratio);
    painter->drawImage(QRectF(0, 0, width(), height()), soft);
}

RankingBarPainter::RankingBarPainter(QQuickItem* parent) : QQuickPaintedItem(parent) {
    connect(this, &RankingBarPainter::changed, this, [this] { update(); });
}

void RankingBarPainter::paint(QPainter* painter) {
    const double radius = height() / 2;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(track_);
    painter->drawRoundedRect(QRectF(0, 0, width(), height()), radius, radius);
    const double fill = RankingWidget::barWidth(week_, peak_, width());
    // The gradient ends where the fill ends, so a short bar still shows both colours.
    QLinearGradient gradient(0, 0, fill, 0);
    gradient.setColorAt(0, fillStart_);
    gradient.setColorAt(1, fillEnd_);
    painter->setBrush(gradient);
    // Qt limits a corner radius to half the side, so a fill narrower than the bar's height keeps
    // rounded ends.
    painter->drawRoundedRect(QRectF(0, 0, fill, height()), radius, radius);
}

TunerPanelPainter::TunerPanelPainter(QQuickItem* parent) : QQuickPaintedItem(parent) {
    connect(this, &TunerPanelPainter::changed, this, [this] { update(); });
}

void TunerPanelPainter::paint(QPainter* painter) {
    const QRectF area(0, 0, width(), height());
    painter->setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = roundedPath(area, cornerRadius_);
    if (fullColor_) {
        QLinearGradient face(area.topLeft(), area.bottomRight());
        face.setColorAt(0, faceStart_);
        face.setColorAt(1, faceEnd_);
        painter->fillPath(shape, face);
        // Past 150 points from the corner the last stop continues, which is fully clear, so the
        // rest of the face shows unchanged.
        QRadialGradient sheen(area.topLeft(), 150);
        sheen.setColorAt(0, sheen_);
        sheen.setColorAt(1, clear(sheen_));
        painter->fillPath(shape, sheen);
    }
    painter->setPen(QPen(border_, 1));
    painter->drawPath(roundedPath(area.adjusted(0.5, 0.5, -0.5, -0.5), std::max(cornerRadius_ - 0.5, 0.0)));
}

}  // namespace hushtally
