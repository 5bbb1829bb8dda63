#pragma once
// Cell texts of imported files turned into record values. A number is read as the
// spreadsheet shows it, or refused: blanks around it, one sign ("-", "+", their full-width
// forms, "−", or the "▲" and "△" of Japanese accounts), the business's currency sign before
// or after it (every form of the yen sign, "\" of code page 932 among them, and a trailing
// "円" for a yen business), digits (full-width too) that may be grouped in threes by the
// business's grouping separator or a comma, and one decimal point. Amounts are made from
// that decimal text by the business's own price reading, never through a binary fraction.
// Texts are cut at a whole character.

#include "llib/gen/LString.h"

#include <cstddef>
#include <string>

class LProfile;

// How a cell's number was read. An empty cell reads as 0.
enum class LImportNumberRead {
    kRead,
    kNotANumber,
    kTooManyDigits,   // more whole digits than an amount or a record number holds
    kTooManyDecimals, // more decimals than the currency, or a unit price, holds
};

// What is wrong with a cell read so, after its name ("は数値ではありません"); "" when it was
// read.
const char* LImportNumberReadText(LImportNumberRead read);

// A number read from a cell: its text as records store it ("." the point, no trailing
// zeros, "0" when nothing was read) and its whole part truncated toward zero.
struct LImportNumber {
    char szText[48] = "0";
    long long whole = 0;
    bool zero = true;
    bool negative = false;
};

// A number of at most 13 whole digits and 6 decimals (what records keep).
LImportNumberRead LImportReadNumber(const LProfile& profile, const char* text,
                                    LImportNumber& number);
// The same for a percentage, which may end in "%" or "％" as a spreadsheet writes a
// percent cell ("10%" reads as 10).
LImportNumberRead LImportReadPercent(const LProfile& profile, const char* text,
                                     LImportNumber& number);
// An amount in minor units of the business's currency.
LImportNumberRead LImportReadAmount(const LProfile& profile, const char* text, long long& amount);
// A unit price: up to kLMaxTypedFractionDigits decimals, kept in units of 10^-digits (digits
// at least the currency's).
LImportNumberRead LImportReadPrice(const LProfile& profile, const char* text, long long& amount,
                                   int& digits);
// The cell trimmed of leading and trailing spaces and cut to maxBytes at a whole character;
// out holds maxBytes + 1 bytes.
void LImportCutText(char* out, size_t maxBytes, const char* text);
// The whole cell trimmed of leading and trailing spaces.
void LImportTrimText(LStringLongTemplate<char>& out, const char* text);
// What refuses a key too long to name a record (LRecordKeyFits): cell, the cell as the
// refusal shows it, then the limit and how characters count; out holds kLFixedBufferSize * 2
// bytes.
void LImportDescribeLongKey(char* out, const char* cell);
// A failure's text followed by the system's error (errno) that caused it, when there is one.
std::string LImportWithSystemError(const char* text, int error);
// Today's local date as records store it ("%.4d-%.2d-%.2d"); out holds kLFixedBufferSize.
void LImportToday(char* out);
