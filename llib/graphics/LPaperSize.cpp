/*
 * Looks up paper sizes by name, by id and by the print code that callers in LPrint use. Names and
 * codes both lead to an id, which is the index of a row in LPaperSizeArray, and the dimensions are
 * then read from that row in millimetres. Pixel and point values are derived from those
 * millimetres. The tables are constant, so the lookups share no changing state.
 */
#include "llib/graphics/LPaperSize.h"

#include <cmath>
#include <cstring>

// A row's position must equal its id, because the rows are indexed by id; a new row in the middle
// would shift the ones after it and the ids in the tables below. Sizes are upright, with the width
// no greater than the height, and landscape is made by swapping. The first and last rows have no
// size.
const LPaperSizeRow LPaperSizeArray[kLPaperSizeRowCount] = {
    {0, 0, 0, kLPaperGroupNone, "invalid", "Invalid"},
    {1, 841, 1189, kLPaperGroupA, "a0", "A0"},
    {2, 594, 841, kLPaperGroupA, "a1", "A1"},
    {3, 420, 594, kLPaperGroupA, "a2", "A2"},
    {4, 297, 420, kLPaperGroupA, "a3", "A3"},
    {5, 210, 297, kLPaperGroupA, "a4", "A4"},
    {6, 148, 210, kLPaperGroupA, "a5", "A5"},
    {7, 105, 148, kLPaperGroupA, "a6", "A6"},
    {8, 74, 105, kLPaperGroupA, "a7", "A7"},
    {9, 1000, 1414, kLPaperGroupB, "b0", "B0"},
    {10, 707, 1000, kLPaperGroupB, "b1", "B1"},
    {11, 500, 707, kLPaperGroupB, "b2", "B2"},
    {12, 353, 500, kLPaperGroupB, "b3", "B3"},
    {13, 250, 353, kLPaperGroupB, "b4", "B4"},
    {14, 176, 250, kLPaperGroupB, "b5", "B5"},
    {15, 125, 176, kLPaperGroupB, "b6", "B6"},
    {16, 88, 125, kLPaperGroupB, "b7", "B7"},
    {17, 140, 216, kLPaperGroupUS, "usstatement", "ステートメント"},
    {18, 216, 279, kLPaperGroupUS, "usletter", "レター"},
    {19, 216, 356, kLPaperGroupUS, "uslegal", "リーガル"},
    {20, 279, 432, kLPaperGroupUS, "usledger", "レジャー"},
    {21, 279, 432, kLPaperGroupUS, "ustabloid", "タブロイド"},
    {22, 127.54, 178.54, kLPaperGroupManual, "tevmanual", "手動"},
    {23, 56, 5000, kLPaperGroupThermal, "thermal56", "感熱紙 - 56mm"},
    {24, 57, 5000, kLPaperGroupThermal, "thermal57", "感熱紙 - 57mm"},
    {25, 58, 5000, kLPaperGroupThermal, "thermal58", "感熱紙 - 58mm"},
    {26, 80, 5000, kLPaperGroupThermal, "thermal80", "感熱紙 - 80mm"},
    {27, 0, 0, kLPaperGroupNone, "max", "Max"},
};

namespace {

// The range of ids with real dimensions; it leaves out the first and last rows. It has to grow
// with the table when a sized row is added.
constexpr LPaperSizeID kFirstSizedID = 1;
constexpr LPaperSizeID kLastSizedID = 26;
constexpr double kMillimetresPerInch = 25.4;
constexpr double kPointsPerInch = 72;

// Several names may share an id. These spellings are separate from the names in LPaperSizeArray,
// which the lookup by name does not search.
struct PaperName {
    const char* name;
    LPaperSizeID id;
};

// The English names, then the media names of printers (PWG 5101.1) for the same sizes.
constexpr PaperName kPaperNames[] = {
    {"Statement", 17},
    {"US Statement", 17},
    {"Letter", 18},
    {"US Letter", 18},
    {"Tabloid", 21},
    {"US Tabloid", 21},
    {"Ledger", 20},
    {"US Ledger", 20},
    {"Legal", 19},
    {"US Legal", 19},
    {"A0", 1},
    {"A1", 2},
    {"A2", 3},
    {"A3", 4},
    {"A4", 5},
    {"A5", 6},
    {"A6", 7},
    {"A7", 8},
    {"B0", 9},
    {"B1", 10},
    {"B2", 11},
    {"B3", 12},
    {"B4", 13},
    {"B5", 14},
    {"B6", 15},
    {"B7", 16},
    {"na_invoice_5.5x8.5in", 17},
    {"na_letter_8.5x11in", 18},
    {"na_legal_8.5x14in", 19},
    {"na_ledger_11x17in", 20},
    {"iso_a0_841x1189mm", 1},
    {"iso_a1_594x841mm", 2},
    {"iso_a2_420x594mm", 3},
    {"iso_a3_297x420mm", 4},
    {"iso_a4_210x297mm", 5},
    {"iso_a5_148x210mm", 6},
    {"iso_a6_105x148mm", 7},
    {"iso_a7_74x105mm", 8},
    {"iso_b0_1000x1414mm", 9},
    {"iso_b1_707x1000mm", 10},
    {"iso_b2_500x707mm", 11},
    {"iso_b3_353x500mm", 12},
    {"iso_b4_250x353mm", 13},
    {"iso_b5_176x250mm", 14},
    {"iso_b6_125x176mm", 15},
    {"iso_b7_88x125mm", 16},
};

// What one print code stands for: a paper, which way it is turned, and a resolution. The same
// paper appears under several codes, such as id 18 at 72, 96, 150 and 600 pixels per inch.
struct PaperCode {
    LPaperSizeID id;
    LPaperSizeOrientation orientation;
    int pixelsPerInch;
};

// The answer for a code outside the table.
constexpr int kDefaultPixelsPerInch = 72;

// Indexed by the code. Codes 24 and 25 are the A5 and A6 pages the printer path prints
// for them.
constexpr PaperCode kPaperCodes[LPrint::kPaperSizeCodeCount] = {
    {5, kLPaperPortrait, 72},    {18, kLPaperPortrait, 72},   {19, kLPaperPortrait, 72},
    {18, kLPaperPortrait, 150},  {18, kLPaperLandscape, 150}, {18, kLPaperPortrait, 600},
    {18, kLPaperLandscape, 600}, {15, kLPaperPortrait, 72},   {22, kLPaperPortrait, 72},
    {5, kLPaperPortrait, 96},    {18, kLPaperPortrait, 96},   {19, kLPaperPortrait, 96},
    {5, kLPaperLandscape, 72},   {18, kLPaperLandscape, 72},  {19, kLPaperLandscape, 72},
    {8, kLPaperPortrait, 72},    {1, kLPaperPortrait, 72},    {1, kLPaperLandscape, 72},
    {2, kLPaperPortrait, 72},    {2, kLPaperLandscape, 72},   {3, kLPaperPortrait, 72},
    {3, kLPaperLandscape, 72},   {4, kLPaperPortrait, 72},    {4, kLPaperLandscape, 72},
    {6, kLPaperPortrait, 72},    {7, kLPaperPortrait, 72},    {23, kLPaperPortrait, 96},
    {24, kLPaperPortrait, 96},   {25, kLPaperPortrait, 96},   {26, kLPaperPortrait, 96},
};

// Returns an entry of the constant table, or null for a code below 0 or past the end, so the
// callers decide what to report.
const PaperCode* FindPaperCode(LPrint::PaperSize code) {
    if (code < 0 || code >= LPrint::kPaperSizeCodeCount)
        return nullptr;
    return &kPaperCodes[code];
}

} // namespace

// Compares exactly, including case: "A4" and "iso_a4_210x297mm" both give 5, while "a4" is not
// found. A null name gives the same result as an unknown one.
LPaperSizeID LPaperSizeGetIDFromName(const char* name) {
    if (name) {
        for (const PaperName& entry : kPaperNames)
            if (strcmp(entry.name, name) == 0)
                return entry.id;
    }
    return kLPaperSizeUnknownName;
}

bool LPaperSizeGetPhysicalDimensionsMm(LPaperSizeID id, double& width, double& height) {
    // Cleared first, so a failed call leaves 0 x 0 and not the caller's old values.
    width = height = 0;
    // The range is tested before the row is read; the last test then refuses a row that is out of
    // step with its index.
    if (id < kFirstSizedID || id > kLastSizedID || LPaperSizeArray[id].id != id)
        return false;
    width = LPaperSizeArray[id].widthMm;
    height = LPaperSizeArray[id].heightMm;
    return true;
}

void LPaperSizeGetPhysicalDimensionsInPixels(LPaperSizeID id, uint64_t ppi, uint64_t& width,
                                             uint64_t& height) {
    width = height = 0;
    double widthMm, heightMm;
    if (!LPaperSizeGetPhysicalDimensionsMm(id, widthMm, heightMm))
        return;
    // The fraction is cut off, not rounded: A4 at 72 pixels per inch is 595.28 x 841.89 and gives
    // 595 x 841.
    uint64_t w = uint64_t(widthMm / kMillimetresPerInch * double(ppi));
    uint64_t h = uint64_t(heightMm / kMillimetresPerInch * double(ppi));
    // The result is both extents or neither. A resolution of 0, or one too low to give a whole
    // pixel on either side, leaves 0 x 0.
    if (w == 0 || h == 0)
        return;
    width = w;
    height = h;
}

double LPaperSizeMillimetresToPoints(double millimetres) {
    // Rounds to the nearest whole point, so the 297 mm of A4 become 842, one more than the
    // truncated pixel height at 72 per inch.
    return std::round(millimetres / kMillimetresPerInch * kPointsPerInch);
}

namespace LPrint {

// Both outputs are set even on failure, to the invalid id and portrait, so a caller may use them
// without testing the result.
bool PaperSizeGetPaper(PaperSize code, LPaperSizeID& id, LPaperSizeOrientation& orientation) {
    const PaperCode* entry = FindPaperCode(code);
    id = entry ? entry->id : kLPaperSizeInvalid;
    orientation = entry ? entry->orientation : kLPaperPortrait;
    return entry != nullptr;
}

bool PaperSizeGetDimensionsMillimetres(PaperSize code, double& width, double& height) {
    width = height = 0;
    LPaperSizeID id;
    LPaperSizeOrientation orientation;
    // Fails for an unknown code, and also for a code whose paper has no dimensions; the extents
    // are 0 in both cases.
    if (!PaperSizeGetPaper(code, id, orientation) ||
        !LPaperSizeGetPhysicalDimensionsMm(id, width, height))
        return false;
    // Rows hold upright sizes, so landscape swaps them: code 4 is id 18 turned, and 216 x 279
    // becomes 279 x 216.
    if (orientation == kLPaperLandscape) {
        double keep = width;
        width = height;
        height = keep;
    }
    return true;
}

// Gives no sign of an unknown code, as its 72 is also the value of many real ones;
// PaperSizeGetPaper tells them apart.
int PaperSizeGetPixelsPerInch(PaperSize code) {
    const PaperCode* entry = FindPaperCode(code);
    return entry ? entry->pixelsPerInch : kDefaultPixelsPerInch;
}

} // namespace LPrint
