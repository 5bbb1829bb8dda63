#pragma once
// Breaking a word too long for a line between its characters, from one shaping of it,
// the way Pango breaks it with PANGO_WRAP_CHAR. Pango shapes a line's text again for every
// place to break near the line's end, which makes a long word cost several shapings per
// character; here the width of a line's text is read from the one shaping wherever
// HarfBuzz says that cutting there shapes both sides as they are shaped whole, and only
// the other places near a line's end are shaped again, as Pango shapes them.

#include <cstddef>
#include <vector>

typedef struct _PangoLayout PangoLayout;

// The ends (byte offsets) of the lines but the last that Pango makes of the text of the
// unwrapped layout when it is wrapped at width (Pango units) between characters. False,
// with nothing found, where one shaping cannot tell Pango's lines (more than one font,
// script or direction; tabs; white space; glyphs that HarfBuzz alone shapes otherwise
// than Pango): the caller asks Pango.
bool LBreakLongWord(PangoLayout* unwrapped, int width, std::vector<size_t>& lineEnds);
