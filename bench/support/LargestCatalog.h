#pragma once

#include <string>

namespace hushtally::bench {

// A catalog filled to exactly the largest size accepted, with products like the shipped catalog's:
// about one in four a colour variant, a few aliases each, pictures under "img.example/products/".
std::string largestCatalog();

}  // namespace hushtally::bench
