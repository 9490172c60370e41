#pragma once

#include <string>
#include <vector>

namespace hushtally::testing {

// Two spellings of one text. `equivalent` says whether they are canonically equivalent (one key) or
// only look alike (two keys: compatibility forms and case are not canonical equivalence).
struct TextSpellings {
    const char* what;
    std::string first;
    std::string second;
    bool equivalent;
};

inline const std::vector<TextSpellings>& textSpellings() {
    static const std::vector<TextSpellings> spellings{
        {"é composed and decomposed", "Caf\u00e9", "Cafe\u0301", true},
        {"Hangul syllable and its jamo", "\ud55c\uad6d", "\u1112\u1161\u11ab\u1100\u116e\u11a8", true},
        {"angstrom sign and Å", "\u212b 1", "\u00c5 1", true},
        {"angstrom sign and A with ring", "\u212b 1", "A\u030a 1", true},
        {"ohm sign and omega", "\u2126", "\u03a9", true},
        {"combining marks in either order", "q\u0307\u0323", "q\u0323\u0307", true},
        {"ligature and its letters", "\ufb01ne", "fine", false},
        {"letter case", "Caf\u00e9", "CAF\u00c9", false},
    };
    return spellings;
}

}  // namespace hushtally::testing
