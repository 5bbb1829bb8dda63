#pragma once
// The paper-size table: every printed and PDF page takes its physical size from here, by
// paper id, by the older paper code that the business options keep, or by the paper name
// a printer reports.

#include <cstdint>

// The row of a paper size in the table; ids 1 to 26 have a size.
using LPaperSizeID = int;

inline constexpr LPaperSizeID kLPaperSizeInvalid = 0;
inline constexpr LPaperSizeID kLPaperSizeA4 = 5;
inline constexpr LPaperSizeID kLPaperSizeA5 = 6;
inline constexpr LPaperSizeID kLPaperSizeA6 = 7;
inline constexpr LPaperSizeID kLPaperSizeA7 = 8;
inline constexpr LPaperSizeID kLPaperSizeUSStatement = 17;
inline constexpr LPaperSizeID kLPaperSizeUSLetter = 18;
inline constexpr LPaperSizeID kLPaperSizeUSLegal = 19;
inline constexpr LPaperSizeID kLPaperSizeUSLedger = 20;
inline constexpr LPaperSizeID kLPaperSizeUSTabloid = 21;
inline constexpr LPaperSizeID kLPaperSizeMax = 27;
// What a paper name that names no row answers; every lookup gives it no size.
inline constexpr LPaperSizeID kLPaperSizeUnknownName = 28;

enum LPaperSizeGroup : int {
    kLPaperGroupNone = 0,
    kLPaperGroupA = 1,
    kLPaperGroupB = 2,
    kLPaperGroupUS = 3,
    kLPaperGroupManual = 4,
    kLPaperGroupThermal = 5,
};

// 1 exchanges width and height; anything else is portrait.
using LPaperSizeOrientation = int;
inline constexpr LPaperSizeOrientation kLPaperPortrait = 0;
inline constexpr LPaperSizeOrientation kLPaperLandscape = 1;

struct LPaperSizeRow {
    LPaperSizeID id;
    double widthMm;
    double heightMm;
    LPaperSizeGroup group;
    const char* key;
    const char* label;
};

inline constexpr int kLPaperSizeRowCount = 28;
extern const LPaperSizeRow LPaperSizeArray[kLPaperSizeRowCount];

// The id of a paper name, compared exactly: the English names ("A4", "Letter",
// "US Legal", ...) and the self-describing media names printers report
// ("iso_a4_210x297mm", "na_letter_8.5x11in", ...). Any other name answers 28.
LPaperSizeID LPaperSizeGetIDFromName(const char* name);
// Millimetres of ids 1 to 26; false with 0 x 0 for any other id.
bool LPaperSizeGetPhysicalDimensionsMm(LPaperSizeID id, double& width, double& height);
// Pixels at ppi of ids 1 to 26, each side mm / 25.4 x ppi truncated; 0 x 0 for any
// other id or when a side comes to 0.
void LPaperSizeGetPhysicalDimensionsInPixels(LPaperSizeID id, uint64_t ppi, uint64_t& width,
                                             uint64_t& height);
// A length in millimetres as the whole points (72 an inch) a page is made of.
double LPaperSizeMillimetresToPoints(double millimetres);

namespace LPrint {

// The older paper code kept in the business options: a paper, an orientation and the
// resolution the PDF writer uses for it.
enum PaperSize : int {
    kPaperA4 = 0,
    kPaperLetter = 1,
    kPaperLegal = 2,
    kPaperLetter150 = 3,
    kPaperLetter150Landscape = 4,
    kPaperLetter600 = 5,
    kPaperLetter600Landscape = 6,
    kPaperB6 = 7,
    kPaperManual = 8,
    kPaperA4At96 = 9,
    kPaperLetterAt96 = 10,
    kPaperLegalAt96 = 11,
    kPaperA4Landscape = 12,
    kPaperLetterLandscape = 13,
    kPaperLegalLandscape = 14,
    kPaperA7 = 15,
    kPaperA0 = 16,
    kPaperA0Landscape = 17,
    kPaperA1 = 18,
    kPaperA1Landscape = 19,
    kPaperA2 = 20,
    kPaperA2Landscape = 21,
    kPaperA3 = 22,
    kPaperA3Landscape = 23,
    kPaperA5 = 24,
    kPaperA6 = 25,
    kPaperThermal56 = 26,
    kPaperThermal57 = 27,
    kPaperThermal58 = 28,
    kPaperThermal80 = 29,
};

inline constexpr int kPaperSizeCodeCount = 30;

// The paper id and orientation of a code; false for a code outside 0 to 29.
bool PaperSizeGetPaper(PaperSize code, LPaperSizeID& id, LPaperSizeOrientation& orientation);
// Millimetres of the code's paper, exchanged for landscape; false with 0 x 0 for a code
// without a size.
bool PaperSizeGetDimensionsMillimetres(PaperSize code, double& width, double& height);
// The resolution the PDF writer draws the code's pages at; 72 for a code without a size.
int PaperSizeGetPixelsPerInch(PaperSize code);

} // namespace LPrint
