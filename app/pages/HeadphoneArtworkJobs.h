#pragma once

#include "artwork/ForegroundSegmenter.h"
#include "artwork/HeadphoneCutout.h"
#include "models/DeviceArtwork.h"

#include <QByteArray>
#include <QString>

#include <expected>
#include <stop_token>

// The editor's picture jobs: each turns a photo or a stored picture into the artwork the user keeps.
// They run on a worker thread, check `stop` wherever the cut-out does, and never throw.
namespace hushtally::HeadphoneArtworkJobs {

using Result = std::expected<DeviceArtwork, CutoutFailure>;

Bytes bytes(const QByteArray& data);
QByteArray byteArray(const Bytes& bytes);

// A picture that is not cut out: the decoded PNG as both pictures.
DeviceArtwork uncut(const QByteArray& png);

// The decoded picture cut out; its PNG kept as the uncut picture.
[[nodiscard]] Result cutOutDecodedImage(const DeviceCutout& decoded, const ForegroundSegmenter& segmenter,
                                        std::stop_token stop);

// An image file, decoded and, when asked, cut out. Decoding is the only failure: a cut-out that fails
// for any reason gives the uncut picture (a stop is seen by the caller, who drops the result).
[[nodiscard]] Result importArtwork(const QString& path, bool cutsOut, const ForegroundSegmenter& segmenter,
                                   std::stop_token stop);

// Stored picture bytes decoded again and cut out; any failure is passed on.
[[nodiscard]] Result cutOutArtwork(const Bytes& picture, const ForegroundSegmenter& segmenter, std::stop_token stop);

// Both pictures turned a quarter turn. An uncut picture with the same bytes as the shown one is turned
// once and kept as the same bytes; none stays none.
[[nodiscard]] Result rotateArtwork(const DeviceArtwork& artwork, bool clockwise, std::stop_token stop);

}  // namespace hushtally::HeadphoneArtworkJobs
