#pragma once
// The tables of the IDNA mapping that LIDNA.cpp applies (scripts/make-idna-mapping).

#include <cstddef>

// A code point and its compatibility form, in the order of the code points.
struct LIDNAMapping {
    char32_t from;
    char32_t to;
};
// Two code points and their canonical composition, in the order of the pairs.
struct LIDNAComposition {
    char32_t first;
    char32_t second;
    char32_t composed;
};

extern const LIDNAMapping kLIDNAHalfwidth[];
extern const size_t kLIDNAHalfwidthCount;
extern const LIDNAComposition kLIDNACompositions[];
extern const size_t kLIDNACompositionCount;
