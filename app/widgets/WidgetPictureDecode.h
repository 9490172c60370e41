#pragma once

#include "base/Base64.h"

#include <QImage>
#include <QSizeF>

namespace hushtally {

// A PNG from the archive decoded at the size it is drawn (points × device pixel ratio, keeping its
// aspect ratio), never larger than it is stored. A null image for data that is not a picture, or
// whose stored size exceeds the pixel limit: a hostile file costs bounded time and memory.
QImage decodePictureAtDrawnSize(const Bytes& png, QSizeF drawnPoints, double devicePixelRatio);

}  // namespace hushtally
