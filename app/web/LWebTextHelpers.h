#pragma once
// Small text helpers of the browser pages: the number inside a list cell (for sorting)
// and the line ends of text areas, which browsers post as bare line feeds.

#include "llib/gen/LString.h"

// The sign (a leading "+" or "-" after blanks) and every decimal digit of the text in
// order, everything else skipped: "  -1 234" gives -1234, "¥1,234" 1234; null, empty or
// blank texts give 0. Digits beyond what fits are ignored.
long long StringToNumber(const char* text);

// Every line feed not already preceded by a carriage return gets one; text without line
// feeds is left as it is.
void LWebDialogMultilineConvert(LStringLongTemplate<char>& text);
// result = the converted source (empty for an empty source).
void QVStringFormatNewLine(const LStringLongTemplate<char>& source,
                           LStringLongTemplate<char>& result);
