#include "widgets/WidgetSymbolProvider.h"

#include "platform/SymbolNames.h"

#include <QIcon>
#include <QPainter>
#include <QUrlQuery>

namespace hushtally {
namespace {

constexpr int defaultSide = 32;
constexpr int largestSide = 512;

}  // namespace

WidgetSymbolProvider::WidgetSymbolProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage WidgetSymbolProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    const qsizetype question = id.indexOf(u'?');
    const QString name = id.left(question);
    const QUrlQuery query(question < 0 ? QString() : id.mid(question + 1));
    // "#" would start a fragment of the image address: the colour comes as its hex digits alone.
    const QColor tint(u'#' + query.queryItemValue(QStringLiteral("color")));
    const int side = std::clamp(requestedSize.isValid() ? std::max(requestedSize.width(), requestedSize.height()) : defaultSide, 1,
                                largestSide);
    const QImage image = draw(name, tint, side);
    if (size) *size = image.size();
    return image;
}

QImage WidgetSymbolProvider::draw(const QString& iconName, const QColor& tint, int side) {
    // Only names of the table are drawn: anything else is the table's "missing" icon.
    const QString icon = SymbolNames::allIconNames().contains(iconName) ? iconName : SymbolNames::iconName("");
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QIcon(SymbolNames::fallbackIconFolder() + u'/' + icon + QStringLiteral(".svg")).paint(&painter, image.rect());
    if (tint.isValid()) {
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), tint);
    }
    painter.end();
    return image;
}

}  // namespace hushtally
