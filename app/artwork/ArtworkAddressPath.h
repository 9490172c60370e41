#pragma once

#include <optional>
#include <string>
#include <string_view>

// How the image-address rule reads the path of an address. Servers differ in the order in which they
// decode, resolve dot segments, strip ";" parameters and merge slashes; a path is admitted only when
// every such reading reaches the same place, the one compared with the table's prefixes.
namespace hushtally::ArtworkAddressPath {

// Dot segments removed from a path by the steps of RFC 3986 §5.2.4 ("/a/b/../c" → "/a/c"). Empty
// segments stay.
std::string removingDotSegments(std::string_view path);

// The path as compared with prefixes and markers: dot segments removed from the encoded path, then
// fully decoded, then one trailing "/" dropped. None when some reading could leave the folder the
// result names: an empty segment before resolving, a ";" (parameters, encoded or not), a "%" without
// two hex digits, an encoded "/" or "\", a "." or ".." component or an encoded "%2e", "%2f", "%5c" left after decoding (double
// encoding), a control character, or bytes that are not UTF-8.
std::optional<std::string> confinedPath(std::string_view encodedPath);

}  // namespace hushtally::ArtworkAddressPath
