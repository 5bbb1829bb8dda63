/*
 * Sets up the input of a print test and turns the printed PDF back into values to compare. On the
 * way in, fields go into a record one by one, and MakeStyle loads images at once, so a picture
 * that a style names has to be written first. On the way out, pdftotext and pdftoppm run through
 * paint_test::ToolOutput, and their output is parsed into word boxes or pixels. Nothing is kept in
 * memory between calls, but a render leaves its image file beside the PDF.
 */
#include "tests/app/print/PrintTestSupport.h"

#include "app/print/LInvoiceTemplateList.h"
#include "llib/gen/LFile.h"
#include "llib/graphics/LCairoImageBridge.h"
#include "tests/llib/graphics/ImageTestSupport.h"
#include "tests/llib/graphics/PaintTestSupport.h"

#include <cairo.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace print_test {

void SetFields(LRecord& record, const Fields& fields) {
    for (const auto& [name, value] : fields)
        record.SetString(name.c_str(), value.c_str());
}

void MakeStyle(LInvoiceStyleOptions& style, const Fields& fields) {
    SetFields(style, fields);
    bool colours = false;
    // The prefix match is case-sensitive: "Color1Red" counts as a colour, "color1Red" does not.
    for (const auto& field : fields)
        colours = colours || field.first.compare(0, 5, "Color") == 0;
    if (colours)
        style.LoadColors();
    style.LoadImages();
}

void WriteStylePicture(const std::string& name, int width, int height, LGuiColor colour) {
    char folder[kLFixedBufferSize];
    LFile::GetSharedDataFolderAppSubFolder(kLTemplatesListName, folder);
    LFile::CreateFolderTree(folder);
    LImageBuffer buffer;
    buffer.AllocateNewBuffer(LImageFormat(kLPixelFormatB8G8R8A8, width, height, false));
    // Blue goes first, matching the buffer's B8G8R8A8 format; kRed is passed as 0, 0, 200, 255.
    buffer.Clear(LPixelColour(colour.GetBlue8(), colour.GetGreen8(), colour.GetRed8(), 255));
    cairo_surface_t* surface = LCairoImageBridge::CreateSurfaceFromImageBuffer(buffer, false);
    ASSERT_EQ(cairo_surface_write_to_png(surface, (std::string(folder) + "/" + name).c_str()),
              CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);
}

bool FileExists(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

namespace {

double Attribute(const std::string& element, const std::string& name) {
    size_t at = element.find(name + "=\"");
    // The 2 skips the equals sign and opening quote, and atof stops at the closing quote:
    // xMin="72.5" gives 72.5. A missing attribute gives 0, the same as a real zero.
    return at == std::string::npos ? 0 : atof(element.c_str() + at + name.size() + 2);
}

} // namespace

std::vector<PdfWord> PdfWords(const std::string& path, int page) {
    std::string number = std::to_string(page);
    std::string html = paint_test::ToolOutput(
        {"pdftotext", "-bbox", "-enc", "UTF-8", "-f", number, "-l", number, path, "-"});
    std::vector<PdfWord> words;
    for (size_t at = html.find("<word "); at != std::string::npos;
         at = html.find("<word ", at + 1)) {
        size_t close = html.find('>', at);
        size_t end = html.find("</word>", close);
        // An unfinished element ends the scan, keeping the words already read.
        if (close == std::string::npos || end == std::string::npos)
            break;
        std::string element = html.substr(at, close - at);
        PdfWord word;
        // The text stays as pdftotext escapes it, so a printed "&" reads as "&amp;".
        word.text = html.substr(close + 1, end - close - 1);
        word.xMin = Attribute(element, "xMin");
        word.yMin = Attribute(element, "yMin");
        word.xMax = Attribute(element, "xMax");
        word.yMax = Attribute(element, "yMax");
        words.push_back(word);
    }
    return words;
}

std::string PdfText(const std::string& path) {
    return paint_test::ToolOutput({"pdftotext", "-enc", "UTF-8", path, "-"});
}

LGuiColor RenderedPage::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return LGuiColor();
    // Rows are packed three bytes to a pixel: at width 600, pixel (2, 1) starts at byte 1806.
    const unsigned char* p = rgb.data() + (size_t(y) * width + x) * 3;
    return LGuiColor(p[0], p[1], p[2]);
}

RenderedPage RenderPdfPage(const std::string& path, int page) {
    RenderedPage rendered;
    std::string prefix = path + ".render";
    std::string number = std::to_string(page);
    // At 72 dots per inch a pixel is one point, so PdfWords boxes can serve as pixel positions.
    // With -singlefile the output name carries no page number, which the open below relies on.
    paint_test::ToolOutput(
        {"pdftoppm", "-r", "72", "-singlefile", "-f", number, "-l", number, path, prefix});
    std::ifstream file(prefix + ".ppm", std::ios::binary);
    std::string magic;
    int maximum = 0;
    file >> magic >> rendered.width >> rendered.height >> maximum;
    // Takes the single whitespace byte after the header; left in, it would shift every colour
    // channel by one.
    file.get();
    // A file that could not be opened leaves the magic empty and ends here too, as a page of size
    // 0.
    if (magic != "P6" || rendered.width <= 0 || rendered.height <= 0)
        return RenderedPage();
    rendered.rgb.resize(size_t(rendered.width) * rendered.height * 3);
    file.read(reinterpret_cast<char*>(rendered.rgb.data()), std::streamsize(rendered.rgb.size()));
    return rendered;
}

::testing::AssertionResult SameColour(LGuiColor actual, LGuiColor expected, int tolerance) {
    // The limit is inclusive and per channel: with 8, 200 matches 208 but not 209.
    auto off = [tolerance](int a, int b) { return std::abs(a - b) > tolerance; };
    if (off(actual.GetRed8(), expected.GetRed8()) ||
        off(actual.GetGreen8(), expected.GetGreen8()) ||
        off(actual.GetBlue8(), expected.GetBlue8()))
        return ::testing::AssertionFailure()
               << "rgb(" << int(actual.GetRed8()) << ", " << int(actual.GetGreen8()) << ", "
               << int(actual.GetBlue8()) << ") is not rgb(" << int(expected.GetRed8()) << ", "
               << int(expected.GetGreen8()) << ", " << int(expected.GetBlue8()) << ")";
    return ::testing::AssertionSuccess();
}

} // namespace print_test
