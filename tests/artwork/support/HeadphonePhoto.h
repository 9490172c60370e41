#pragma once

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>
#include <QPoint>
#include <QRect>

#include <vector>

// Generated photos for the cut-out: a headphone (a dark headband over two dark cups, a small light
// logo on the left cup) on a light, noisy gradient, as a product photo on a table might look.
namespace hushtally::testing {

struct HeadphonePhoto {
    QImage image;
    QRect drawn;                       // the box of everything drawn, backdrop excluded
    std::vector<QPoint> headphone;     // points well inside the cups and the band
    QPoint logo;                       // the logo's centre
    std::vector<QPoint> gaps;          // backdrop between and under the band
};

// At 1200 × 800 the shapes sit at the sizes the tests name; other sizes scale them.
HeadphonePhoto headphonePhoto(int width = 1200, int height = 800);
// The same backdrop with nothing in front of it.
QImage plainBackdrop(int width, int height);

// The picture in an image format Qt writes, with the orientation recorded in the file.
QByteArray encoded(const QImage& picture, const char* format,
                   QImageIOHandler::Transformations orientation = QImageIOHandler::TransformationNone);

// A HEIC of the picture, made by libheif's own HEVC encoder.
QByteArray heic(const QImage& picture);

}  // namespace hushtally::testing
