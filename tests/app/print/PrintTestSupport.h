#pragma once
// Helpers of the layout engine's tests: invoice styles made from fields, style pictures
// in the templates folder, and real PDF pages rendered with poppler and read back pixel
// by pixel.

#include "app/print/LInvoiceStyleOptions.h"
#include "llib/gen/LRecord.h"
#include "tests/llib/graphics/PaintTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace print_test {

using Fields = std::vector<std::pair<std::string, std::string>>;

void SetFields(LRecord& record, const Fields& fields);

// A style of the fields, its images loaded and, when the fields give colours, its
// palette (a style loaded without colours would take the default template's fields).
void MakeStyle(LInvoiceStyleOptions& style, const Fields& fields);

// A PNG of one colour in the style templates' folder, for the style's image fields.
void WriteStylePicture(const std::string& name, int width, int height, LGuiColor colour);

using paint_test::PdfInfo;
// The words of a page with their boxes in points (pdftotext -bbox).
struct PdfWord {
    std::string text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};
std::vector<PdfWord> PdfWords(const std::string& path, int page);
std::string PdfText(const std::string& path);
// Whether anything (file, folder) is at the path.
bool FileExists(const std::string& path);

// One page of a PDF rendered at 72 dots per inch in colour.
struct RenderedPage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    LGuiColor At(int x, int y) const;
};
RenderedPage RenderPdfPage(const std::string& path, int page);

::testing::AssertionResult SameColour(LGuiColor actual, LGuiColor expected, int tolerance = 8);

inline const LGuiColor kWhite(255, 255, 255);
inline const LGuiColor kBlack(0, 0, 0);
inline const LGuiColor kRed(200, 0, 0);
inline const LGuiColor kBlue(0, 0, 200);
inline const LGuiColor kGreen(0, 160, 0);
// A style palette of two colours: 1 is kRed, 2 is kBlue.
inline const Fields kTwoColours = {{"Color1Red", "200"}, {"Color1Green", "0"},
                                   {"Color1Blue", "0"},  {"Color2Red", "0"},
                                   {"Color2Green", "0"}, {"Color2Blue", "200"}};

} // namespace print_test
