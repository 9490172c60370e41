/*
 * Paints a widget's pictures, its tilted band and its colour gradients as Qt Quick items. The two
 * picture painters hold no image: at each paint they look it up in the view model's content, so
 * new content needs only a repaint. Every constructor ties its own change signal to an update, and
 * the picture painters also follow the view model's signal.
 */
#include "widgets/PicturePainters.h"

#include "platform/SymbolNames.h"
#include "widgets/TodayBandModel.h"
#include "widgets/WidgetViewModel.h"
#include "widgets/WidgetSymbolProvider.h"

#include <QPainter>

#include <algorithm>
#include <vector>

namespace hushtally {
namespace {

// A null view, or one that is not a WidgetViewModel, gives an invalid QVariant, which the painters
// read as a null image or an empty list and then draw nothing.
QVariant contentValue(QObject* view, const QString& key) {
    const auto* model = qobject_cast<WidgetViewModel*>(view);
    return model ? model->content().value(key) : QVariant();
}

// The result shares the frame's centre and may be larger than the frame. A 200 × 100 picture in a
// 50 × 50 frame becomes 50 × 25 at y 12.5 when kept inside, or 100 × 50 at x −25 when expanding.
QRectF fitted(QSizeF picture, const QRectF& frame, Qt::AspectRatioMode mode) {
    const QSizeF size = picture.scaled(frame.size(), mode);
    return QRectF(frame.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

// Repaints the item when its properties change and whenever its view's content does: a new entry
// brings new pictures under the same key.
void repaintWithView(QQuickPaintedItem* item, QObject* view) {
    if (auto* model = qobject_cast<WidgetViewModel*>(view)) {
        // This runs after every property change, so the unique connection keeps one content change
        // from calling update several times.
        QObject::connect(model, &WidgetViewModel::changed, item, &QQuickItem::update, Qt::UniqueConnection);
    }
    item->update();
}

}  // namespace

PicturePainter::PicturePainter(QQuickItem* parent) : QQuickPaintedItem(parent) {
    connect(this, &PicturePainter::changed, this, [this] { repaintWithView(this, view_); });
}

void PicturePainter::paint(QPainter* painter) {
    const QImage image = contentValue(view_, key_).value<QImage>();
    if (image.isNull()) return;
    const QRectF frame(0, 0, width(), height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::Antialiasing);
    // An expanding picture reaches past the item, and the clip crops it to the frame.
    painter->setClipRect(frame);
    painter->drawImage(fitted(image.size(), frame, aspectFill_ ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio), image);
}

BandPainter::BandPainter(QQuickItem* parent) : QQuickPaintedItem(parent) {
    connect(this, &BandPainter::changed, this, [this] { repaintWithView(this, view_); });
}

void BandPainter::paint(QPainter* painter) {
    const QVariantList pictures = contentValue(view_, QStringLiteral("pictures")).toList();
    if (pictures.isEmpty()) return;
    // The early return above also keeps the slot's remainder below from dividing by zero.
    const auto band = BandSlots::forDevices(static_cast<int>(pictures.size()));
    // The design is 170 × 65 points: scaled to the item.
    painter->scale(width() / 170.0, height() / 65.0);
    // Set after the scaling, so the clip is in design points and covers exactly the item.
    painter->setClipRect(QRectF(0, 0, 170, 65));
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::Antialiasing);
    const QSizeF frame(68 * band.scale, 46 * band.scale);
    QImage symbol;
    // Each headphone's shadow is made once, however many slots repeat it.
    std::vector<QImage> shades(static_cast<std::size_t>(pictures.size()));
    for (int slot = 0; slot < band.count; ++slot) {
        // Slots cycle through the pictures: with two pictures, slots 0 to 3 take 0, 1, 0, 1.
        const auto index = static_cast<std::size_t>(slot % pictures.size());
        const QImage picture = pictures[static_cast<qsizetype>(index)].value<QImage>();
        const QRectF place(QPointF(band.x(slot), (65 - frame.height()) / 2), frame);
        painter->save();
        // The two translations make the slot turn about its own centre; a bare rotation would
        // swing it around the band's top-left corner.
        painter->translate(place.center());
        painter->rotate(-15);
        painter->translate(-place.center());
        if (picture.isNull()) {
            if (symbol.isNull()) symbol = WidgetSymbolProvider::draw(SymbolNames::iconName("headphones"), symbolColor_, 96);
            const QRectF inset = place.adjusted(7, 7, -7, -7);
            painter->drawImage(fitted(symbol.size(), inset, Qt::KeepAspectRatio), symbol);
        } else {
            const QRectF target = fitted(picture.size(), place, Qt::KeepAspectRatio);
            // The shadow: the picture's outline in ink, one point lower.
            QImage& shade = shades[index];
            if (shade.isNull()) {
                shade = QImage(picture.size(), QImage::Format_ARGB32_Premultiplied);
                // A new QImage holds undefined pixels, and the compositing below depends on the
                // alpha already there.
                shade.fill(Qt::transparent);
                QPainter shadePainter(&shade);
                shadePainter.drawImage(0, 0, picture);
                // SourceIn keeps the fill only in proportion to the alpha already drawn, which
                // turns the picture into a flat silhouette.
                shadePainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
                shadePainter.fillRect(shade.rect(), shadowColor_);
            }
            painter->drawImage(target.translated(0, 1), shade);
            painter->drawImage(target, picture);
        }
        painter->restore();
    }
}

RadialGlow::RadialGlow(QQuickItem* parent) : QQuickPaintedItem(parent) {
    connect(this, &RadialGlow::changed, this, [this] { update(); });
}

void RadialGlow::paint(QPainter* painter) {
    // Also guards the division by the end radius below.
    if (endRadius_ <= 0) return;
    const QPointF centre(center_.x() * width(), center_.y() * height());
    QRadialGradient gradient(centre, endRadius_);
    QColor clear = color_;
    // The same colour at zero alpha, so only the opacity changes along the fade.
    clear.setAlpha(0);
    // Gradient stops are fractions of the end radius: radii 20 and 100 give 0.2, with solid colour
    // up to there and the fade beyond.
    const double start = std::clamp(startRadius_ / endRadius_, 0.0, 1.0);
    gradient.setColorAt(0, color_);
    gradient.setColorAt(start, color_);
    gradient.setColorAt(1, clear);
    painter->fillRect(QRectF(0, 0, width(), height()), gradient);
}

DiagonalGradient::DiagonalGradient(QQuickItem* parent) : QQuickPaintedItem(parent) {
    connect(this, &DiagonalGradient::changed, this, [this] { update(); });
}

void DiagonalGradient::paint(QPainter* painter) {
    QLinearGradient gradient(QPointF(0, 0), QPointF(width(), height()));
    gradient.setColorAt(0, from_);
    gradient.setColorAt(1, to_);
    painter->fillRect(QRectF(0, 0, width(), height()), gradient);
}

}  // namespace hushtally
