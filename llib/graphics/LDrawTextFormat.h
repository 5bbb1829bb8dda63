#pragma once
// How drawn and measured text sits in its rectangle.

// Other values take the natural alignment of the text's script.
enum LAlignmentX : int {
    kLAlignLeft = 0,
    kLAlignCentreX = 1,
    kLAlignRight = 2,
};

enum LAlignmentY : int {
    kLAlignTop = 0,
    kLAlignCentreY = 1,
    kLAlignBottom = 2,
};

// Non-zero breaks lines at the rectangle's width.
enum LTextWrapping : int {
    kLTextNoWrapping = 0,
    kLTextWrap = 1,
};

// What happens to text that does not fit: cut off, broken between characters, broken
// between words, or ended with an ellipsis.
enum LTextTrimming : int {
    kLTextTrimClip = 0,
    kLTextTrimCharacter = 1,
    kLTextTrimWord = 2,
    kLTextTrimEllipsis = 3,
};

struct LDrawTextFormat {
    int alignmentX = kLAlignLeft;
    int alignmentY = kLAlignTop;
    int wrapping = kLTextNoWrapping;
    int trimming = kLTextTrimClip;

    constexpr LDrawTextFormat() = default;
    constexpr LDrawTextFormat(int x, int y, int wrap, int trim)
        : alignmentX(x), alignmentY(y), wrapping(wrap), trimming(trim) {}
};
