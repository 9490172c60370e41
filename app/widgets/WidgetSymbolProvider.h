#pragma once

#include <QColor>
#include <QImage>
#include <QQuickImageProvider>

namespace hushtally {

// Our drawings of the symbol table's icons, tinted to the colour a view asks for
// ("image://widgetsymbol/view-refresh?color=ffb9cdd9"): the prompts draw them in the text colour of
// the appearance without a blend effect, which the software renderer would skip.
class WidgetSymbolProvider : public QQuickImageProvider {
public:
    static constexpr const char* providerName = "widgetsymbol";

    WidgetSymbolProvider();
    // The icon of the table (its "missing" icon for any other name) drawn `side` pixels square, tinted
    // when `tint` is valid.
    static QImage draw(const QString& iconName, const QColor& tint, int side);
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

}  // namespace hushtally
