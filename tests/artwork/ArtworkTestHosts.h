#pragma once

#include "artwork/ArtworkImageHosts.h"

// The picture servers of the artwork tests: a host with two folders and a host whose marker admits
// any folder. The catalog's own host is "catalog.test".
namespace hushtally::ArtworkTestHosts {

inline constexpr std::string_view catalogHost = "catalog.test";
inline constexpr std::string_view marker = "pics-v2-cdn";

inline const ArtworkImageHosts& table() {
    static const ArtworkImageHosts hosts = ArtworkImageHosts::parse(
                                               "# test servers\n"
                                               "img.test /img/ /media/products/\n"
                                               "marks.test /only/\n"
                                               "marker marks.test pics-v2-cdn\n")
                                               .value();
    return hosts;
}

}  // namespace hushtally::ArtworkTestHosts
