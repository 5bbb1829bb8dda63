#pragma once
// Cell texts of imported files turned into record values. Numbers and amounts are read from
// their decimal text, never through a binary fraction: a number is plain decimal text (a
// sign, digits, one decimal point) read from its leading numeric part, so "nan" and "inf"
// read as 0 and "1e999" as 1. Texts are cut at a whole character.

#include "llib/gen/LString.h"

#include <cstddef>

class LProfile;

// A number read from a cell: its text as records store it ("." the point, no trailing
// zeros, "0" when nothing was read) and its whole part truncated toward zero.
struct LImportNumber {
    char szText[48] = "0";
    long long whole = 0;
    bool zero = true;
    bool negative = false;
};

// Reads the leading numeric part of text with the business's decimal separator; at most
// 13 whole and 6 decimal digits are read (the rest of the digits end it).
LImportNumber LImportReadNumber(const LProfile& profile, const char* text);
// An amount in minor units with the business's currency format.
long long LImportReadMoney(const LProfile& profile, const char* text);
// The cell trimmed of leading and trailing spaces and cut to maxBytes at a whole character;
// out holds maxBytes + 1 bytes.
void LImportCutText(char* out, size_t maxBytes, const char* text);
// The whole cell trimmed of leading and trailing spaces.
void LImportTrimText(LStringLongTemplate<char>& out, const char* text);
// Today's local date as records store it ("%.4d-%.2d-%.2d"); out holds kLFixedBufferSize.
void LImportToday(char* out);
