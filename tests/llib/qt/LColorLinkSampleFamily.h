#pragma once
// Two command links with Japanese captions and a colour swatch for a sample window.

class LMacWindow;

// Places them from (x, y) in pixels of the window's content, one under the other.
void AddColorLinkSampleFamily(LMacWindow& w, int x, int y);
