#pragma once

#include "base/Uuid.h"

#include <QMetaType>
#include <QString>

namespace hushtally {

// What one page's photo wallpaper shows. It is the identity of the loading task: the photo's path
// never changes for a page, so the revision tells a newly imported photo from the previous one.
struct MacWallpaperRequest {
    QString path;
    UUID revision;
    double strength = 0;  // fixed blur, 0…100; 0 is none
    bool followsScroll = false;

    friend bool operator==(const MacWallpaperRequest&, const MacWallpaperRequest&) = default;
};

}  // namespace hushtally

Q_DECLARE_METATYPE(hushtally::MacWallpaperRequest)
