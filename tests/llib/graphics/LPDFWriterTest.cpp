#include "llib/graphics/LPDFWriter.h"
#include "tests/llib/graphics/ImageTestSupport.h"
#include "tests/llib/graphics/PaintTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using paint_test::PdfInfo;
using paint_test::ToolOutput;

namespace {

constexpr const char* kJapanese = "請求書 合計 ¥12,345 お支払い期限";

// "595 x 842" of "595 x 842 pts (A4)".
std::string PageSize(const std::string& path) {
    std::string size = PdfInfo(path, "Page size");
    size_t end = size.find(" pts");
    return end == std::string::npos ? size : size.substr(0, end);
}

bool FileExists(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

void DrawTextPage(LPDFWriter& writer, const char* face, const char* text, float x, float y) {
    writer.StartPage();
    writer.context.font = LGuiFont(12 * kLFontSizeRatio * writer.pixelsPerInch / 72, false, false,
                                   false, face, false);
    LPaintSurface::DrawText(writer.context, text, int(x), int(y), int(writer.pageWidth - x),
                            int(writer.pageHeight - y), 0, 0, 0, 0);
    writer.EndPage();
}

} // namespace

TEST(LPDFWriter, PaperCodesGiveThePixelPageAndThePaperInPoints) {
    struct Case {
        int code;
        float width, height, ppi;
        const char* points;
    } cases[] = {
        {0, 595, 842, 72, "595 x 842"},    {9, 794, 1123, 96, "595 x 842"},
        {3, 1276, 1648, 150, "612 x 791"}, {12, 842, 595, 72, "842 x 595"},
        {6, 6591, 5102, 600, "791 x 612"}, {24, 420, 595, 72, "420 x 595"},
        {25, 298, 420, 72, "298 x 420"},   {26, 212, 18898, 96, "159 x 14173"},
    };
    for (const Case& c : cases) {
        std::string path = image_test::TempPath("code" + std::to_string(c.code) + ".pdf");
        {
            LPDFWriter writer(path.c_str(), static_cast<LPrint::PaperSize>(c.code));
            EXPECT_TRUE(writer.IsOpen()) << c.code;
            EXPECT_EQ(writer.pageWidth, c.width) << c.code;
            EXPECT_EQ(writer.pageHeight, c.height) << c.code;
            EXPECT_EQ(writer.pixelsPerInch, c.ppi) << c.code;
            EXPECT_EQ(writer.width, 0);
            EXPECT_EQ(writer.height, 0);
            writer.StartPage();
            writer.EndPage();
        }
        EXPECT_EQ(PageSize(path), c.points) << c.code;
    }
}

TEST(LPDFWriter, PaperIdsFallBackToA4) {
    struct Case {
        LPaperSizeID id;
        LPaperSizeOrientation orientation;
        float ppi;
        float width, height;
        const char* points;
    } cases[] = {
        {5, kLPaperPortrait, 72, 595, 841, "595 x 842"},
        {0, kLPaperPortrait, 150, 1240, 1753, "595 x 842"},
        {27, kLPaperPortrait, 96, 793, 1122, "595 x 842"},
        {28, kLPaperLandscape, 72, 841, 595, "842 x 595"},
        {6, kLPaperLandscape, 96, 793, 559, "595 x 420"},
        {18, 7, 72, 612, 790, "612 x 791"}, // anything but 1 is portrait
    };
    for (const Case& c : cases) {
        std::string path = image_test::TempPath("id" + std::to_string(c.id) + ".pdf");
        {
            LPDFWriter writer(path.c_str(), c.id, c.orientation, c.ppi);
            EXPECT_EQ(writer.pageWidth, c.width) << c.id;
            EXPECT_EQ(writer.pageHeight, c.height) << c.id;
            EXPECT_EQ(writer.pixelsPerInch, c.ppi) << c.id;
            EXPECT_TRUE(writer.Finish()) << c.id;
        }
        EXPECT_EQ(PageSize(path), c.points) << c.id;
    }
}

TEST(LPDFWriter, WithoutASizeNothingIsWritten) {
    for (int code : {30, -1}) {
        std::string path = image_test::TempPath("nosize.pdf");
        LPDFWriter writer(path.c_str(), static_cast<LPrint::PaperSize>(code));
        EXPECT_FALSE(writer.IsOpen());
        EXPECT_EQ(writer.pageWidth, 0);
        EXPECT_EQ(writer.pageHeight, 0);
        EXPECT_EQ(writer.pixelsPerInch, 72);
        DrawTextPage(writer, "Helvetica", "nothing", 10, 10);
        EXPECT_FALSE(writer.Finish());
        EXPECT_FALSE(FileExists(path));
    }
    // A folder that does not exist: no file, and drawing does nothing.
    LPDFWriter missing(image_test::TempPath("no/such/folder/x.pdf").c_str(), LPrint::kPaperA4);
    EXPECT_FALSE(missing.IsOpen());
    DrawTextPage(missing, "Helvetica", "nothing", 10, 10);
    EXPECT_FALSE(missing.Finish());
}

TEST(LPDFWriter, DocumentInformationAndPages) {
    std::string path = image_test::TempPath("pages.pdf");
    {
        LPDFWriter writer(path.c_str(), LPrint::kPaperA4);
        for (int page = 0; page < 3; ++page) {
            writer.StartPage();
            EXPECT_EQ(writer.openPages, 1);
            writer.SetPenColor(LGuiColor(200, 0, 0));
            LPaintSurface::DrawLine(writer.context, 10, 10, 500, 10);
            writer.EndPage();
            EXPECT_EQ(writer.openPages, 0);
        }
        EXPECT_EQ(writer.context.pen.colour, LGuiColorAlpha(200, 0, 0, 255));
    }
    EXPECT_EQ(PdfInfo(path, "Title"), kLPDFTitle);
    EXPECT_EQ(PdfInfo(path, "Creator"), kLPDFCreator);
    EXPECT_EQ(PdfInfo(path, "Pages"), "3");
    image_test::Bytes out;
    EXPECT_TRUE(image_test::RunTool({"qpdf", "--check", path}, &out))
        << std::string(out.begin(), out.end());
}

TEST(LPDFWriter, JapaneseTextIsEmbeddedAndExtractable) {
    std::string path = image_test::TempPath("japanese.pdf");
    {
        LPDFWriter writer(path.c_str(), LPrint::kPaperA4At96);
        writer.StartPage();
        const char* faces[] = {"MS Gothic", "MS Mincho", "Helvetica", "Times"};
        float y = 40;
        for (const char* face : faces) {
            writer.context.font =
                LGuiFont(12 * kLFontSizeRatio * 96 / 72, false, false, false, face, false);
            LPaintSurface::DrawText(writer.context, (std::string(face) + " " + kJapanese).c_str(),
                                    40, int(y), 700, 60, 0, 0, 1, 0);
            y += 60;
        }
        writer.EndPage();
    }
    std::string fonts = ToolOutput({"pdffonts", path});
    for (const char* embedded : {"IPAGothic", "IPAMincho", "LiberationSans", "LiberationSerif"})
        EXPECT_NE(fonts.find(embedded), std::string::npos) << embedded << "\n" << fonts;
    // Every font is embedded as a subset with a Unicode map.
    std::istringstream lines(fonts);
    std::string line;
    int rows = 0;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '-' || line.compare(0, 4, "name") == 0)
            continue;
        ++rows;
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;)
            words.push_back(word);
        ASSERT_GE(words.size(), 7u) << line;
        // emb sub uni, then the object id and generation.
        EXPECT_EQ(words[words.size() - 5], "yes") << line;
        EXPECT_EQ(words[words.size() - 4], "yes") << line;
        EXPECT_EQ(words[words.size() - 3], "yes") << line;
    }
    EXPECT_GE(rows, 4);
    std::string text = ToolOutput({"pdftotext", "-enc", "UTF-8", path, "-"});
    size_t found = 0;
    for (size_t at = text.find(kJapanese); at != std::string::npos;
         at = text.find(kJapanese, at + 1))
        ++found;
    EXPECT_EQ(found, 4u) << text;
}

TEST(LPDFWriter, DrawingInPixelsLandsOnThePaperInPoints) {
    std::string path = image_test::TempPath("scaled.pdf");
    {
        LPDFWriter writer(path.c_str(), LPrint::kPaperLetter150);
        DrawTextPage(writer, "Helvetica", "Corner", writer.pageWidth - 300,
                     writer.pageHeight - 100);
    }
    // <word xMin="..." yMin="..." xMax="..." yMax="...">Corner</word>
    std::string box = ToolOutput({"pdftotext", "-bbox", path, "-"});
    size_t word = box.find(">Corner<");
    ASSERT_NE(word, std::string::npos) << box;
    size_t start = box.rfind("<word", word);
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    ASSERT_EQ(sscanf(box.c_str() + start,
                     "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &xMin, &yMin,
                     &xMax, &yMax),
              4)
        << box;
    const double pointsPerPixel = 72.0 / 150;
    EXPECT_NEAR(xMin, (1276 - 300 + 0.5) * pointsPerPixel, 2);
    EXPECT_NEAR(yMin, (1648 - 100 + 0.5) * pointsPerPixel, 4);
    EXPECT_LT(yMax, 791);
    // 12 points of text at 150 pixels per inch is still 12 points high on paper.
    EXPECT_NEAR(yMax - yMin, 12 * 17.0 / 13, 6);
}

TEST(LPDFWriter, WritersOnSeveralThreadsAtOnce) {
    std::vector<std::thread> threads;
    for (int i = 0; i < 6; ++i)
        threads.emplace_back([i] {
            std::string path = image_test::TempPath("thread" + std::to_string(i) + ".pdf");
            LPDFWriter writer(path.c_str(), i % 2 ? LPrint::kPaperA4 : LPrint::kPaperLetter150);
            for (int page = 0; page < 3; ++page)
                DrawTextPage(writer, i % 2 ? "MS Gothic" : "Helvetica", kJapanese, 50, 50);
            EXPECT_TRUE(writer.Finish());
        });
    for (std::thread& t : threads)
        t.join();
    for (int i = 0; i < 6; ++i) {
        std::string path = image_test::TempPath("thread" + std::to_string(i) + ".pdf");
        EXPECT_EQ(PdfInfo(path, "Pages"), "3") << i;
        std::string text = ToolOutput({"pdftotext", "-enc", "UTF-8", path, "-"});
        EXPECT_NE(text.find(kJapanese), std::string::npos) << i << text;
    }
}
