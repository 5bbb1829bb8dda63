/*
 * Writes PDF files with LPDFWriter and reads them back with outside tools such as pdffonts,
 * pdftotext, pdfimages, pdftoppm and qpdf. A typical test opens a writer on a path, sets pen or
 * font in writer.context, draws between StartPage and EndPage, and then calls Finish or lets the
 * writer go out of scope, after which the file can be read. Helpers draw a page of text, render a
 * page to pixels or unpack a file for searching. Two tests fix the clock so that whole files can
 * be compared byte for byte, and the last ones call the deflate and font face functions directly.
 */
#include "llib/graphics/LPDFWriter.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LFileUpdateLock.h"
#include "llib/graphics/LGuiImage.h"
#include "llib/graphics/LPDFDocument.h"
#include "llib/graphics/LPDFFont.h"
#include "tests/llib/graphics/ImageTestSupport.h"
#include "tests/llib/graphics/PaintTestSupport.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <libdeflate.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using paint_test::PdfInfo;
using paint_test::ToolOutput;

namespace {

// Drawn and then searched for as one string in extracted text, so its spaces and order have to
// survive too.
constexpr const char* kJapanese = "請求書 合計 ¥12,345 お支払い期限";

// "595 x 842" of "595 x 842 pts (A4)".
std::string PageSize(const std::string& path) {
    std::string size = PdfInfo(path, "Page size");
    size_t end = size.find(" pts");
    return end == std::string::npos ? size : size.substr(0, end);
}

// The descriptor the listing itself holds is counted too; it is in both counts of a comparison and
// cancels out.
size_t OpenDescriptorCount() {
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        static_cast<void>(entry);
        ++count;
    }
    return count;
}

bool FileExists(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

// Adds one whole page. The font size is 12 points in page pixels, so at 150 pixels per inch the
// factor is 150 / 72, and the text box reaches from (x, y) to the right and bottom edges.
void DrawTextPage(LPDFWriter& writer, const char* face, const char* text, float x, float y) {
    writer.StartPage();
    writer.context.font = LGuiFont(12 * kLFontSizeRatio * writer.pixelsPerInch / 72, false, false,
                                   false, face, false);
    LPaintSurface::DrawText(writer.context, text, int(x), int(y), int(writer.pageWidth - x),
                            int(writer.pageHeight - y), 0, 0, 0, 0);
    writer.EndPage();
}

// The first page rendered at 100 pixels per inch.
struct Render {
    int width = 0, height = 0, maximum = 0;
    std::string pixels;
    // Red, green and blue at (x, y).
    std::array<int, 3> At(int x, int y) const {
        // Rows follow each other without padding, three bytes a pixel: in a page 827 wide, (50,
        // 50) starts at (50 * 827 + 50) * 3 = 124200. The point must lie inside the picture.
        size_t at = (size_t(y) * size_t(width) + size_t(x)) * 3;
        return {uint8_t(pixels[at]), uint8_t(pixels[at + 1]), uint8_t(pixels[at + 2])};
    }
};

Render RenderPage(const std::string& path) {
    std::string prefix = path + ".render";
    image_test::RunTool({"pdftoppm", "-r", "100", "-singlefile", path, prefix});
    image_test::Bytes file = image_test::ReadFileBytes(prefix + ".ppm");
    std::string text(file.begin(), file.end());
    std::istringstream header(text);
    std::string magic;
    Render render;
    header >> magic >> render.width >> render.height >> render.maximum;
    // Reading the maximum stops at the single white-space byte after it, and the pixels start one
    // further. They are binary, so formatted reading must not go on into them.
    render.pixels = text.substr(size_t(header.tellg()) + 1);
    return render;
}

// The decompressed content and objects of the file, as qpdf shows them.
std::string Uncompressed(const std::string& path) {
    std::string plain = path + ".qdf";
    // Without object streams the dictionaries stand as plain text that find can search.
    image_test::RunTool({"qpdf", "--qdf", "--object-streams=disable", path, plain});
    image_test::Bytes bytes = image_test::ReadFileBytes(plain);
    return std::string(bytes.begin(), bytes.end());
}

// A picture of w x h pixels: the left half opaque blue, the right half transparent.
void HalfBlue(LImageBuffer& image, int width, int height) {
    image.AllocateNewBuffer(LImageFormat(kLPixelFormatB8G8R8A8, width, height, false));
    for (int y = 0; y < height; ++y) {
        unsigned char* row = image.GetData() + size_t(y) * image.GetFormat().stride;
        for (int x = 0; x < width; ++x) {
            bool blue = x < width / 2;
            // Bytes go blue, green, red, alpha. Opaque blue and all zeros are the same whether or
            // not colours are multiplied by alpha.
            row[x * 4 + 0] = blue ? 255 : 0;
            row[x * 4 + 1] = 0;
            row[x * 4 + 2] = 0;
            row[x * 4 + 3] = blue ? 255 : 0;
        }
    }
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
            // No call to Finish: the end of this block destroys the writer, and the file is
            // complete when PageSize reads it.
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
        // The page is cut to whole pixels while the paper is rounded to whole points: the 841.89
        // points of A4's long side are 841 pixels at 72 and 842 points on paper, and at 150 they
        // are 1753.9 pixels, so 1753.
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
            // No page was started, and the file still has to carry its paper size.
            EXPECT_TRUE(writer.Finish()) << c.id;
        }
        EXPECT_EQ(PageSize(path), c.points) << c.id;
    }
}

TEST(LPDFWriter, WithoutASizeNothingIsWritten) {
    // Neither code has a paper size. The writer still reports 72 pixels per inch, and its drawing
    // calls can be made without a check of IsOpen.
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

// A file already at the path is replaced whole and keeps its permissions; a reader that has
// it open goes on reading the old bytes, and no descriptor of a replaced file stays open.
TEST(LPDFWriter, ReplacingAFileKeepsItsModeAndLeavesNoDescriptorOpen) {
    std::string path = image_test::TempPath("replaced.pdf");
    image_test::WriteFileBytes(path, image_test::Bytes(3, 'x'));
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    // Opened before the first replacement, so it holds on to the file of three bytes. It is also
    // open at both counts.
    int reader = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    // Closes may still be pending from earlier work; waiting here and before the second count
    // keeps them out of the comparison.
    LFileWaitForLaterCloses();
    size_t descriptors = OpenDescriptorCount();
    for (int i = 0; i < 3; ++i) {
        LPDFWriter writer(path.c_str(), LPrint::kPaperA4);
        DrawTextPage(writer, "IPAGothic", kJapanese, 50, 50);
        EXPECT_TRUE(writer.Finish()) << writer.GetError();
    }
    LFileWaitForLaterCloses();
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
    struct stat status;
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(PdfInfo(path, "Pages"), "1");
    // One byte more than the old file, and zeroed: a result of 3 shows its length, and the last
    // zero ends the string for the comparison.
    char old[4] = {};
    EXPECT_EQ(pread(reader, old, sizeof old, 0), 3);
    EXPECT_STREQ(old, "xxx");
    close(reader);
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
        // The pen is state of the context, not of a page, and a colour given without alpha is
        // stored as opaque.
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
    // The names asked for are not the names found: font rules lead MS Gothic to IPAGothic, MS
    // Mincho to IPAMincho, Helvetica to LiberationSans and Times to LiberationSerif.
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
    // One hit for each of the four faces, so the Japanese text must also come out whole where
    // Helvetica or Times was asked for.
    size_t found = 0;
    for (size_t at = text.find(kJapanese); at != std::string::npos;
         at = text.find(kJapanese, at + 1))
        ++found;
    EXPECT_EQ(found, 4u) << text;
}

TEST(LPDFWriter, FacesPreparedInTheBackgroundServeTheFirstDocument) {
    // The first document of the process meets the preparation under way.
    LPDFFontFace::PrepareDocumentFacesInBackground();
    // A second request right behind the first must do no harm, and nothing here waits for either
    // before the document starts.
    LPDFFontFace::PrepareDocumentFacesInBackground();
    std::string path = image_test::TempPath("prepared.pdf");
    {
        LPDFWriter writer(path.c_str(), LPrint::kPaperA4At96);
        writer.StartPage();
        writer.context.font = LGuiFont(12, false, false, false, "MS Gothic", false);
        LPaintSurface::DrawText(writer.context, kJapanese, 40, 40, 700, 60, 0, 0, 1, 0);
        writer.EndPage();
        ASSERT_TRUE(writer.Finish()) << writer.GetError();
    }
    EXPECT_NE(ToolOutput({"pdffonts", path}).find("IPAGothic"), std::string::npos);
    EXPECT_NE(ToolOutput({"pdftotext", "-enc", "UTF-8", path, "-"}).find(kJapanese),
              std::string::npos);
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
    // The match is in the word's content; searching backwards finds the tag that opens it and
    // holds the box.
    size_t start = box.rfind("<word", word);
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    ASSERT_EQ(sscanf(box.c_str() + start,
                     "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &xMin, &yMin,
                     &xMax, &yMax),
              4)
        << box;
    const double pointsPerPixel = 72.0 / 150;
    // x is 976.5 * 0.48 = 468.7 points and y is 1548.5 * 0.48 = 743.3, with more room allowed for
    // y.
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
            // Odd threads write A4 in a Japanese face, even ones Letter in a Latin face, so
            // different faces and scales are in use at the same time.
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

TEST(LPDFWriter, TheSameDrawingAtTheSameTimeGivesTheSameBytes) {
    // The file carries its creation date, so two runs could differ without a fixed clock.
    LClockSetFixedTime(1715299200); // 2024-05-10 00:00 UTC
    std::string paths[] = {image_test::TempPath("same1.pdf"), image_test::TempPath("same2.pdf")};
    // The second file is written after the first in the same process, so nothing kept from the
    // first may show in its bytes, nor may the path.
    for (const std::string& path : paths) {
        LPDFWriter writer(path.c_str(), LPrint::kPaperA4At96);
        DrawTextPage(writer, "MS Gothic", kJapanese, 40, 40);
        DrawTextPage(writer, "Helvetica", "second page", 40, 40);
        ASSERT_TRUE(writer.Finish()) << writer.GetError();
    }
    LClockUseSystemTime();
    EXPECT_EQ(image_test::ReadFileBytes(paths[0]), image_test::ReadFileBytes(paths[1]));
    EXPECT_NE(PdfInfo(paths[0], "CreationDate").find("2024"), std::string::npos)
        << PdfInfo(paths[0], "CreationDate");
}

// The embedded program of a file's one TrueType font.
std::string FontProgram(const std::string& path) {
    image_test::Bytes bytes = image_test::ReadFileBytes(path);
    std::string file(bytes.begin(), bytes.end());
    size_t length = file.find("/Length1 ");
    // A search from npos finds nothing, so a missing /Length1 ends in the empty result as well.
    size_t stream = file.find("stream\n", length);
    if (length == std::string::npos || stream == std::string::npos)
        return {};
    // The program starts after the 7 characters of the stream keyword and its line end, the length
    // after the 9 of "/Length1 ", and stoul stops at the first character that is no digit. The
    // bytes are taken as they are stored in the file.
    return file.substr(stream + 7, std::stoul(file.substr(length + 9)));
}

TEST(LPDFWriter, DocumentsOneAfterAnotherEachEmbedTheirOwnFaceAndText) {
    // The same characters in two faces whose glyph ids are the same; one glyph standing
    // for a letter and for the letter spelt with a combining accent.
    struct Case {
        const char* face;
        const char* text;
    };
    // The order matters: MS Gothic comes back after MS Mincho, so data kept from one document must
    // be told apart by face, and the accented words come in both spellings one after the other.
    const Case cases[] = {{"MS Gothic", kJapanese},
                          {"MS Mincho", kJapanese},
                          {"MS Gothic", kJapanese},
                          {"Helvetica", "caf\u00E9 cr\u00E8me"},
                          {"Helvetica", "cafe\u0301 cre\u0300me"}};
    std::vector<std::string> programs;
    for (const Case& c : cases) {
        std::string path = image_test::TempPath("kept" + std::to_string(programs.size()) + ".pdf");
        LPDFWriter writer(path.c_str(), LPrint::kPaperA4At96);
        DrawTextPage(writer, c.face, c.text, 40, 40);
        ASSERT_TRUE(writer.Finish()) << writer.GetError();
        programs.push_back(FontProgram(path));
        EXPECT_FALSE(programs.back().empty()) << c.face;
        std::string text = ToolOutput({"pdftotext", "-enc", "UTF-8", path, "-"});
        // The search is by bytes: U+00E9 does not match e with U+0301, so the text must come out
        // in the spelling it was drawn in.
        EXPECT_NE(text.find(c.text), std::string::npos) << c.face << ": " << text;
    }
    // With == inside EXPECT_FALSE a failure prints the message; EXPECT_NE would print both font
    // programs.
    EXPECT_FALSE(programs[0] == programs[1]) << "the second face embeds the first's outlines";
    EXPECT_TRUE(programs[0] == programs[2]) << "the same face and text embed another program";
}

// A page's part of a long word is drawn from the layout the fit made of a longer part;
// the file is the one a thread that laid out nothing before writes.
TEST(LPDFWriter, APartCutFromALongWordIsDrawnAsOnItsOwn) {
    std::string word;
    unsigned state = 11;
    while (word.size() < 6000) {
        // A fixed start gives the same letters on each run. The product wraps at 32 bits, and the
        // letter comes from the upper bits, which repeat less soon than the low ones.
        state = state * 1103515245u + 12345;
        word += char('a' + (state >> 16) % 26);
    }
    LClockSetFixedTime(1715299200);
    // With fitFirst the call measures the whole word and sets fits; otherwise it takes fits as the
    // earlier call left it.
    auto write = [&](const std::string& path, bool fitFirst, size_t& fits) {
        LPDFWriter writer(path.c_str(), LPrint::kPaperA4At96);
        writer.StartPage();
        writer.context.font =
            LGuiFont(10 * kLFontSizeRatio, false, false, false, "Helvetica", false);
        if (fitFirst)
            fits = LPaintSurface::MeasureFittingLength(writer.context, word.c_str(), 300, 400);
        std::string part = word.substr(0, fits);
        LPaintSurface::DrawText(writer.context, part.c_str(), 40, 40, 300, 400, kLAlignLeft,
                                kLAlignTop, kLTextWrap, kLTextTrimClip);
        writer.EndPage();
        ASSERT_TRUE(writer.Finish()) << writer.GetError();
    };
    std::string paths[] = {image_test::TempPath("part1.pdf"), image_test::TempPath("part2.pdf")};
    size_t fits = 0;
    write(paths[0], true, fits);
    // The comparison needs a true cut: a part that is neither empty nor the whole word.
    ASSERT_GT(fits, 0u);
    ASSERT_LT(fits, word.size());
    // Joined at once, so the file is complete before it is read and the fixed time still holds
    // while it is written.
    std::thread([&] { write(paths[1], false, fits); }).join();
    LClockUseSystemTime();
    EXPECT_EQ(image_test::ReadFileBytes(paths[0]), image_test::ReadFileBytes(paths[1]));
    std::string text = ToolOutput({"pdftotext", "-enc", "UTF-8", paths[0], "-"});
    // The last 20 letters of the part are in the file and the 20 after the cut are not. The first
    // search needs its letters unbroken on one line of the extracted text.
    EXPECT_NE(text.find(word.substr(fits - 20, 20)), std::string::npos);
    EXPECT_EQ(text.find(word.substr(fits, 20)), std::string::npos);
}

TEST(LPDFWriter, MissingGlyphsBoldAndFallbackTextStayExtractable) {
    // A private-use character no installed font has, synthetic bold of a face without a
    // bold, and a Latin face that falls back to a Japanese one.
    const std::string text = "欠\uE000字 太字 Mixed 日本語";
    std::string path = image_test::TempPath("missing.pdf");
    {
        LPDFWriter writer(path.c_str(), LPrint::kPaperA4At96);
        writer.StartPage();
        writer.context.font =
            LGuiFont(16 * kLFontSizeRatio * 96 / 72, 700, 0, false, false, "MS Gothic", false);
        LPaintSurface::DrawText(writer.context, text.c_str(), 40, 40, 700, 60, 0, 0, 0, 0);
        writer.context.font =
            LGuiFont(16 * kLFontSizeRatio * 96 / 72, false, false, false, "Helvetica", false);
        LPaintSurface::DrawText(writer.context, text.c_str(), 40, 140, 700, 60, 0, 0, 0, 0);
        writer.EndPage();
        ASSERT_TRUE(writer.Finish()) << writer.GetError();
    }
    image_test::Bytes out;
    EXPECT_TRUE(image_test::RunTool({"qpdf", "--check", path}, &out))
        << std::string(out.begin(), out.end());
    std::string extracted = ToolOutput({"pdftotext", "-enc", "UTF-8", path, "-"});
    size_t found = 0;
    for (size_t at = extracted.find(text); at != std::string::npos;
         at = extracted.find(text, at + 1))
        ++found;
    // Both fonts give back the full string, with U+E000 in it, although no glyph stands for that
    // character.
    EXPECT_EQ(found, 2u) << extracted;
    std::string plain = Uncompressed(path);
    // Text rendering mode 2 fills a glyph and strokes its edge, which thickens it.
    EXPECT_NE(plain.find(" 2 Tr"), std::string::npos) << "bold is stroked";
    // ActualText gives a reader the characters to extract in place of what the glyphs would yield.
    EXPECT_NE(plain.find("/ActualText"), std::string::npos) << "the missing glyph keeps its text";
}

TEST(LPDFWriter, FillsImagesAndTransparencyLandWhereDrawn) {
    std::string path = image_test::TempPath("marks.pdf");
    {
        // 100 pixels per inch, so that a drawn pixel is a rendered pixel.
        LPDFWriter writer(path.c_str(), kLPaperSizeA4, kLPaperPortrait, 100);
        ASSERT_TRUE(writer.IsOpen());
        writer.StartPage();
        LPaintSurface::FillRect(writer.context, LGuiSolidBrush(LGuiColorAlpha(255, 0, 0, 255)), 100,
                                100, 100, 100);
        // A watermark's half transparency over the red and over white.
        writer.context.alpha = 0.5f;
        // This square covers 150 to 250 and the red one 100 to 200, so they share 150 to 200. At
        // half alpha 255 and 0 mix to 128: over red (128, 0, 128), over white (128, 128, 255).
        LPaintSurface::FillRect(writer.context, LGuiSolidBrush(LGuiColorAlpha(0, 0, 255, 255)), 150,
                                150, 100, 100);
        // Put back, or the pictures would come out half transparent as well.
        writer.context.alpha = 1;
        // A picture with transparency, drawn twice: written once.
        LImageBuffer picture;
        HalfBlue(picture, 40, 20);
        LGuiImage image;
        ASSERT_TRUE(image.SetFromImageBuffer(picture, false));
        // The 40 x 20 picture is drawn at 80 x 40 from x = 300, so blue ends at 340; the points
        // checked at 310 and 370 lie well to either side.
        image.Draw(writer.context.pPlatformContext, 300, 100, 80, 40);
        LPaintSurface::DrawImage(writer.context, picture, 300, 200, 80, 40, 1,
                                 kLImageInterpolationDefault);
        // A dashed line.
        writer.context.pen = LGuiSolidPen(true, LGuiColorAlpha(0, 128, 0, 255), 4);
        LPaintSurface::DrawLine(writer.context, 100, 400, 500, 400);
        writer.EndPage();
        ASSERT_TRUE(writer.Finish()) << writer.GetError();
    }
    Render page = RenderPage(path);
    // 595 points at 100 pixels per inch are 826.4, which takes 827 pixels. Stopping on another
    // width also keeps At from reading past the pixels of a failed render.
    ASSERT_EQ(page.width, 827);
    using RGB = std::array<int, 3>;
    auto near = [](const RGB& a, const RGB& b) {
        for (int c = 0; c < 3; ++c)
            if (std::abs(a[c] - b[c]) > 12)
                return false;
        return true;
    };
    struct Case {
        int x, y;
        RGB colour;
        const char* what;
    } cases[] = {
        {120, 120, {255, 0, 0}, "red fill"},
        {175, 175, {128, 0, 128}, "half blue over red"},
        {225, 225, {128, 128, 255}, "half blue over white"},
        {310, 110, {0, 0, 255}, "opaque half of the picture"},
        {370, 110, {255, 255, 255}, "transparent half of the picture"},
        {310, 210, {0, 0, 255}, "the buffer drawn"},
        {370, 210, {255, 255, 255}, "its transparent half"},
        {50, 50, {255, 255, 255}, "paper"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(near(page.At(c.x, c.y), c.colour))
            << c.what << ": " << page.At(c.x, c.y)[0] << "," << page.At(c.x, c.y)[1] << ","
            << page.At(c.x, c.y)[2];
    // The dashes: green and gaps along the line.
    int green = 0, gaps = 0;
    // The row runs through the middle of the line. Green has little red and white has much, so the
    // red channel tells a dash from the paper; 380 points are sampled.
    for (int x = 110; x < 490; ++x)
        (page.At(x, 400)[1] > 100 && page.At(x, 400)[0] < 100 ? green : gaps) += 1;
    EXPECT_GT(green, 100);
    EXPECT_GT(gaps, 100);
    // Two uses of one image object, each with its soft mask.
    std::istringstream rows(ToolOutput({"pdfimages", "-list", path}));
    std::map<std::string, std::set<std::string>> objects;
    std::map<std::string, int> uses;
    for (std::string row; std::getline(rows, row);) {
        std::istringstream columns(row);
        std::vector<std::string> c;
        for (std::string column; columns >> column;)
            c.push_back(column);
        // Column 2 is the type and column 10 the object number; the heading and the dashes fail
        // the test on the type.
        if (c.size() > 11 && (c[2] == "image" || c[2] == "smask")) {
            objects[c[2]].insert(c[10]);
            ++uses[c[2]];
        }
    }
    EXPECT_EQ(uses["image"], 2);
    EXPECT_EQ(uses["smask"], 2);
    // One object number stands behind two uses, though the first drawing went through an LGuiImage
    // and the second came straight from the buffer.
    EXPECT_EQ(objects["image"].size(), 1u);
}

TEST(LPDFWriter, UnderlinedTextHasItsLine) {
    // "a  b  c" has gaps between its letters; only an underline is a row of ink across.
    auto longestInkRow = [](bool underline) {
        std::string path = image_test::TempPath("underline.pdf");
        {
            LPDFWriter writer(path.c_str(), kLPaperSizeA4, kLPaperPortrait, 100);
            writer.StartPage();
            writer.context.font = LGuiFont(24, false, underline, false, "Helvetica", false);
            LPaintSurface::DrawText(writer.context, "a   b   c", 100, 100, 400, 100, 0, 0, 0, 0);
            writer.EndPage();
            EXPECT_TRUE(writer.Finish()) << writer.GetError();
        }
        Render page = RenderPage(path);
        int longest = 0;
        for (int y = 100; y < 160; ++y) {
            int run = 0;
            for (int x = 90; x < 400; ++x) {
                // A light pixel ends the run, so a row through separate letters gives a short one
                // and an underline gives one that spans the gaps.
                run = page.At(x, y)[0] < 128 ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        }
        return longest;
    };
    // The text is about 60 pixels wide; its widest letter about 15.
    EXPECT_LT(longestInkRow(false), 25);
    EXPECT_GT(longestInkRow(true), 50);
}

TEST(LPDFWriter, AJpegPicturePassesThrough) {
    // A picture that carries its JPEG file is written as that file.
    std::string jpeg = image_test::MagickWrite(image_test::MakeNoise(32, 16, false), 32, 16,
                                               {"-alpha", "off"}, "jpg:logo.jpg");
    image_test::Bytes bytes = image_test::ReadFileBytes(jpeg);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 32, 16);
    // cairo takes over this block and releases it with free, so it has to come from malloc.
    auto* copy = static_cast<unsigned char*>(malloc(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), copy);
    cairo_surface_set_mime_data(surface, CAIRO_MIME_TYPE_JPEG, copy, bytes.size(), free, copy);
    LGuiImage picture;
    picture.image.CreateFromCGImage(surface, nullptr);
    // Gives up the test's own reference; the picture is still drawn below.
    cairo_surface_destroy(surface);
    std::string path = image_test::TempPath("jpeg.pdf");
    {
        LPDFWriter writer(path.c_str(), LPrint::kPaperA4);
        writer.StartPage();
        picture.Draw(writer.context.pPlatformContext, 50, 50, 64, 32);
        writer.EndPage();
        ASSERT_TRUE(writer.Finish()) << writer.GetError();
    }
    std::string images = ToolOutput({"pdfimages", "-list", path});
    EXPECT_NE(images.find(" jpeg "), std::string::npos) << images;
    std::string saved = image_test::TempPath("saved");
    image_test::RunTool({"pdfimages", "-j", path, saved});
    // Equal bytes show that the JPEG was not decoded and encoded again.
    EXPECT_EQ(image_test::ReadFileBytes(saved + "-000.jpg"), bytes);
}

// Zero runs of every length around the longest repeat, bytes of both literal code lengths,
// and a glyph map as a document makes one: each inflates to itself, and a sparse map packs
// to a small part of its size.
TEST(LPDFWriter, ZeroRunsDeflateToTheSameBytes) {
    // Literals up to 0x8F take 8 bits in deflate's fixed code and those from 0x90 take 9, so the
    // last string has bytes on both sides of the border.
    std::vector<std::string> cases = {"", std::string(1, '\0'), std::string(2, '\0'),
                                      std::string(3, '\0'), "\xFF\x90\x8F\x01"};
    // A repeat covers 3 to 258 bytes and needs a zero before it to copy. One zero and one full
    // repeat make 259; 261 leaves 2 over, too few for a repeat, and 262 leaves 3, just enough; 517
    // is one zero and two full repeats.
    for (size_t zeros : {257, 258, 259, 260, 261, 262, 516, 517, 5000})
        cases.push_back("a" + std::string(zeros, '\0') + "b");
    std::string map(2 * 12000, '\0'), noise;
    unsigned state = 7;
    for (int i = 0; i < 300; ++i) {
        state = state * 1103515245u + 12345;
        // The map has 12000 glyph slots of two bytes, high byte first, and at most 300 of them are
        // filled: for i = 299 the bytes are 0x01 and 0x2B.
        size_t glyph = (state >> 8) % 12000;
        map[2 * glyph] = char(i >> 8);
        map[2 * glyph + 1] = char(i & 0xFF);
        noise += char(state >> 16);
    }
    cases.push_back(map);
    cases.push_back(noise);
    libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
    for (const std::string& data : cases) {
        std::string packed = LPDFDeflateZeroRuns(data);
        // One byte of room too many, so that output longer than the data shows as a different
        // length, and empty data still has a buffer.
        std::string back(data.size() + 1, '\0');
        size_t length = 0;
        // The zlib form ends with a checksum, which this call verifies along with the data.
        ASSERT_EQ(libdeflate_zlib_decompress(inflater, packed.data(), packed.size(), back.data(),
                                             back.size(), &length),
                  LIBDEFLATE_SUCCESS)
            << data.size();
        back.resize(length);
        EXPECT_EQ(back, data) << data.size();
    }
    libdeflate_free_decompressor(inflater);
    EXPECT_LT(LPDFDeflateZeroRuns(map).size(), map.size() / 10);
}

TEST(LPDFWriter, BadInputIsAnErrorAndNoFile) {
    // A page without area.
    std::string path = image_test::TempPath("zero.pdf");
    LPDFWriter zero(path.c_str(), kLPaperSizeA4, kLPaperPortrait, 0);
    EXPECT_FALSE(zero.IsOpen());
    EXPECT_FALSE(zero.GetError().empty());
    EXPECT_FALSE(FileExists(path));
    // Files that are no fonts, or fonts without a character map.
    std::string notFont = image_test::TempPath("not-a-font.ttf");
    image_test::WriteFileBytes(notFont, image_test::Bytes(4096, 'x'));
    std::string error;
    EXPECT_EQ(LPDFFontFace::Get(notFont.c_str(), 0, error), nullptr);
    EXPECT_NE(error.find("character map"), std::string::npos) << error;
    // Emptied so that the message of the first file cannot satisfy the check on the second.
    error.clear();
    EXPECT_EQ(LPDFFontFace::Get(image_test::TempPath("none.ttf").c_str(), 0, error), nullptr);
    EXPECT_FALSE(error.empty());
}
