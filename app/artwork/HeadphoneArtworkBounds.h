#pragma once

#include <QImage>

#include <optional>

namespace hushtally {

// The transparent margins of a picture.
namespace HeadphoneArtworkBounds {

// The picture cropped to its pixels with alpha above 0; the picture itself when nothing would be cut
// or it is wholly transparent; none when it has no alpha channel or is wholly opaque.
[[nodiscard]] std::optional<QImage> trimmed(const QImage& picture);

}  // namespace HeadphoneArtworkBounds

}  // namespace hushtally
