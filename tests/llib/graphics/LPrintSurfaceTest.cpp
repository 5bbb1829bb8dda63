/*
 * Runs whole print jobs with a scripted panel and scripted pages, first without a print server and
 * then on a CUPS server of the test's own, whose PDF output is measured. DoPrint turns the
 * caller's settings into print information in points, lets the panel change it, writes the choice
 * back to the settings in millimetres, and asks CanPrint before any page is drawn. The shared
 * print information outlives a job, so both fixtures reset it before each test.
 */
#include "llib/graphics/LPrintSurface.h"

#include "llib/graphics/LPrintInfo.h"
#include "tests/llib/graphics/CupsTestServer.h"
#include "tests/llib/graphics/PaintTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using print_test::CupsTestServer;
using print_test::kTestMarginSides;
using print_test::kTestMarginTopBottom;

// An inch is 25.4 mm or 72 points, so 595 points come to about 209.9 mm, not exactly the 210 of
// A4; the comparisons in millimetres therefore allow a tolerance.
constexpr double kMillimetresPerPoint = 25.4 / 72;
// The square every test page starts with, at the origin of the printable area.
constexpr float kMarkSize = 30;

// A panel that shows what it was given, then chooses as told.
class TestPanel : public LPrintPanel {
public:
    // The copy is taken before the choice is made, so seen holds what the job offered even when
    // choose overwrites info. Without a choose function the offer is accepted unchanged.
    bool Run(LPaintView*, LPrintInfo& info) override {
        ++runs;
        seen = info;
        if (choose)
            choose(info);
        return ok;
    }

    std::function<void(LPrintInfo&)> choose;
    // False stands for a cancelled panel and makes DoPrint return false before CanPrint is asked.
    bool ok = true;
    int runs = 0;
    LPrintInfo seen;
};

// Installs the panel for one scope. The destructor also runs when an ASSERT leaves the test early,
// so no pointer to a destroyed local panel stays behind. Declare the panel before this object, so
// that it is destroyed after it.
class PanelInstalled {
public:
    explicit PanelInstalled(LPrintPanel& panel) { LPrintSetPanel(&panel); }
    ~PanelInstalled() { LPrintSetPanel(nullptr); }
};

// Pages with a black square at the origin; keeps the settings CanPrint was asked with.
class TestPages : public LPrintFunction {
public:
    // With allow set to false the job ends after the settings have been written back, which lets a
    // test check them without a printer.
    explicit TestPages(int count, bool allow = true) : m_count(count), m_allow(allow) {}

    void Print(LPrintSurface& surface) override {
        // Pages are drawn from 1 to the count whatever range was chosen. In the range test three
        // pages are started but only 2 and 3 reach the paper, so the selection does not depend on
        // this loop.
        for (int page = 1; page <= m_count; ++page) {
            surface.StartPage();
            // Counts only pages that really received a drawing context, so 0 proves that nothing
            // could be drawn.
            contexts += surface.context.pPlatformContext ? 1 : 0;
            LPaintSurface::FillRect(surface.context, LGuiSolidBrush(LGuiColor(0, 0, 0), 255), 0, 0,
                                    kMarkSize, kMarkSize);
            std::string text = "Page " + std::to_string(page);
            LPaintSurface::DrawText(surface.context, text.c_str(), 100, 100, 200, 40, 0, 0, 0, 0);
            surface.EndPage();
        }
    }
    bool CanPrint(LPaintView*, LPrintSettings& settings) override {
        // A copy, because the caller's settings may change after this call.
        asked = settings;
        ++askedCount;
        return m_allow;
    }

    LPrintSettings asked;
    int askedCount = 0;
    int contexts = 0;

private:
    int m_count;
    bool m_allow;
};

// Sets only id and orientation. The sizes stay at their defaults, so the job has to work out the
// paper from its id.
LPrintSettings PaperSettings(LPaperSizeID id, int orientation = kLPaperPortrait) {
    LPrintSettings settings;
    settings.paperSizeID = id;
    settings.orientation = orientation;
    return settings;
}

// What pdfinfo says of a PDF file: the value after "<label>:".
std::string PdfInfo(const std::string& path, const std::string& label) {
    std::string info = paint_test::ToolOutput({"pdfinfo", path});
    // The colon keeps a label from matching a longer one that starts the same way. A missing label
    // gives an empty string, which fails the caller's comparison.
    size_t at = info.find(label + ":");
    if (at == std::string::npos)
        return "";
    size_t start = info.find_first_not_of(' ', at + label.size() + 1);
    return info.substr(start, info.find('\n', start) - start);
}

// The grey levels of a PDF page rendered at 72 dots per inch, one byte per point.
struct GreyPage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> levels;
    // Rows run from the top of the page, and at 72 dots per inch x and y are points from the top
    // left corner. There is no bounds check, so callers first assert the page width.
    int At(int x, int y) const { return levels[size_t(y) * width + x]; }
};

GreyPage RenderPage(const std::string& pdf, int page) {
    GreyPage grey;
    std::string prefix = pdf + ".render";
    std::string number = std::to_string(page);
    // The -singlefile option keeps the page number out of the output name, so the file is always
    // the prefix plus .pgm.
    paint_test::ToolOutput(
        {"pdftoppm", "-r", "72", "-gray", "-singlefile", "-f", number, "-l", number, pdf, prefix});
    std::ifstream file(prefix + ".pgm", std::ios::binary);
    std::string magic;
    int maximum = 0;
    file >> magic >> grey.width >> grey.height >> maximum;
    // Exactly one whitespace byte separates the PGM header from the pixels. Left unread, it would
    // shift every level by one.
    file.get();
    // A failed rendering gives a page of width 0 and no levels, which the caller's ASSERT on the
    // width catches before At is used.
    if (magic != "P5" || grey.width <= 0 || grey.height <= 0)
        return GreyPage();
    grey.levels.resize(size_t(grey.width) * grey.height);
    file.read(reinterpret_cast<char*>(grey.levels.data()), std::streamsize(grey.levels.size()));
    return grey;
}

class LPrintSurfaceTest : public ::testing::Test {
protected:
    // The shared print information would otherwise carry the copies or paper of an earlier test
    // into this one.
    void SetUp() override {
        print_test::UseNoPrintServer();
        LPrintInfoSetShared(LPrintInfo());
    }
};

TEST_F(LPrintSurfaceTest, PaperOfTheSettingsReachesThePanelInPoints) {
    struct Case {
        LPrintSettings settings;
        double width;
        double height;
    };
    LPrintSettings known;
    // Known measurements win over the id: although Letter is set too, 100 x 150 mm gives 283.46 x
    // 425.20 points, rounded to 283 x 425.
    known.paperSizeKnown = known.printableAreaKnown = true;
    known.paperWidth = 100;
    known.paperHeight = 150;
    known.paperSizeID = kLPaperSizeUSLetter;
    const Case cases[] = {
        {known, 283, 425},
        {PaperSettings(kLPaperSizeUSLetter), 612, 792},
        {PaperSettings(kLPaperSizeUSLedger), 792, 1224},
        {PaperSettings(kLPaperSizeUSTabloid), 792, 1224},
        {PaperSettings(kLPaperSizeUSStatement), 396, 612},
        {PaperSettings(kLPaperSizeUSLegal), 612, 1008},
        {PaperSettings(kLPaperSizeA4), 595, 842},
        {PaperSettings(kLPaperSizeA5, kLPaperLandscape), 420, 595},
    };
    for (const Case& c : cases) {
        TestPanel panel;
        panel.ok = false;
        PanelInstalled installed(panel);
        TestPages pages(1);
        // DoPrint takes the settings by reference and can write to them, so it works on a copy of
        // the constant case.
        LPrintSettings settings = c.settings;
        LPrintSurface surface;
        EXPECT_FALSE(surface.DoPrint(nullptr, pages, 0, settings));
        ASSERT_EQ(panel.runs, 1);
        EXPECT_EQ(panel.seen.paperWidth, c.width) << c.settings.paperSizeID;
        EXPECT_EQ(panel.seen.paperHeight, c.height) << c.settings.paperSizeID;
        EXPECT_EQ(panel.seen.landscape, c.settings.orientation == kLPaperLandscape);
        EXPECT_EQ(pages.askedCount, 0) << "a cancelled panel ends the job";
    }
}

TEST_F(LPrintSurfaceTest, PaperIdZeroEndsTheJobBeforeThePanel) {
    TestPanel panel;
    PanelInstalled installed(panel);
    TestPages pages(1);
    LPrintSettings settings = PaperSettings(kLPaperSizeInvalid);
    LPrintSurface surface;
    EXPECT_FALSE(surface.DoPrint(nullptr, pages, 0, settings));
    // A false result alone would look like a cancelled panel; the two zero counts show that the
    // job ended earlier.
    EXPECT_EQ(panel.runs, 0);
    EXPECT_EQ(pages.askedCount, 0);
}

TEST_F(LPrintSurfaceTest, ChosenPageRangeIsClampedToTheRangeOffered) {
    struct Case {
        int panelFirst, panelLast, first, last;
    };
    // The first page is brought into 2 to 5, then the last page into the range from that first
    // page to 5. So 4-3 becomes 4-4, 7-8 becomes 5-5 and 0-1 becomes 2-2.
    const Case cases[] = {
        {1, 9, 2, 5}, {4, 3, 4, 4}, {3, 4, 3, 4}, {7, 8, 5, 5}, {0, 1, 2, 2}, {2, 5, 2, 5},
    };
    for (const Case& c : cases) {
        TestPanel panel;
        panel.choose = [&](LPrintInfo& info) {
            EXPECT_EQ(info.firstPage, 2);
            EXPECT_EQ(info.lastPage, 5);
            info.firstPage = c.panelFirst;
            info.lastPage = c.panelLast;
        };
        PanelInstalled installed(panel);
        // Refusing in CanPrint stops the job just after the clamped range has been stored, so both
        // the settings and the copy CanPrint received can be checked.
        TestPages pages(1, false);
        LPrintSettings settings;
        settings.firstPage = 2;
        settings.lastPage = 5;
        LPrintSurface surface;
        EXPECT_FALSE(surface.DoPrint(nullptr, pages, 0, settings)) << "CanPrint refused";
        ASSERT_EQ(pages.askedCount, 1);
        EXPECT_EQ(settings.firstPage, c.first) << c.panelFirst << "-" << c.panelLast;
        EXPECT_EQ(settings.lastPage, c.last) << c.panelFirst << "-" << c.panelLast;
        EXPECT_EQ(pages.asked.firstPage, c.first);
        EXPECT_EQ(pages.contexts, 0) << "nothing is drawn when CanPrint refuses";
    }
}

TEST_F(LPrintSurfaceTest, PaperIdComesFromThePaperNameChosen) {
    struct Case {
        const char* name;
        LPaperSizeID id;
    };
    const Case cases[] = {
        {"iso_a4_210x297mm", kLPaperSizeA4},
        {"na_letter_8.5x11in", kLPaperSizeUSLetter},
        {"A5", kLPaperSizeA5},
        {"Custom 100x150", kLPaperSizeUnknownName},
        {"", kLPaperSizeUnknownName},
    };
    for (const Case& c : cases) {
        TestPanel panel;
        panel.choose = [&](LPrintInfo& info) {
            // Only the name is changed here and not the paper's measurements, so the id that comes
            // back must have been looked up from the name. A custom or empty name gives the
            // unknown id and does not stop the job.
            strcpy(info.paperName, c.name);
            info.copies = 3;
        };
        PanelInstalled installed(panel);
        TestPages pages(1, false);
        LPrintSettings settings;
        LPrintSurface surface;
        EXPECT_FALSE(surface.DoPrint(nullptr, pages, 0, settings));
        EXPECT_EQ(settings.paperSizeID, c.id) << c.name;
        EXPECT_EQ(settings.copies, 3);
    }
    // The default paper's own name.
    TestPages pages(1, false);
    // The loop's panel is no longer installed, so this job runs without one and keeps the paper
    // name it started with.
    LPrintSettings settings;
    LPrintSurface surface;
    surface.DoPrint(nullptr, pages, 0, settings);
    EXPECT_EQ(settings.paperSizeID, kLPaperSizeA4);
}

TEST_F(LPrintSurfaceTest, WithoutAPrinterNothingPrintsAndTheWholePaperIsPrintable) {
    TestPages pages(2);
    LPrintSettings settings = PaperSettings(kLPaperSizeUSLetter);
    LPrintSurface surface;
    EXPECT_FALSE(surface.DoPrint(nullptr, pages, 0, settings));
    // The missing printer is noticed only after CanPrint was asked, so the settings are already
    // filled in although no page is drawn.
    EXPECT_EQ(pages.askedCount, 1);
    EXPECT_EQ(pages.contexts, 0);
    EXPECT_NEAR(settings.paperWidth, 215.9, 0.01);
    EXPECT_NEAR(settings.printableWidth, 215.9, 0.01);
    EXPECT_EQ(settings.leftMargin, 0);
    // The surface counts in points and the settings in millimetres: 612 points are the 215.9 mm
    // above.
    EXPECT_EQ(surface.pageWidth, 612);
    EXPECT_EQ(surface.pageHeight, 792);
}

TEST_F(LPrintSurfaceTest, PageOutsideAJobBeginsNothing) {
    LPrintSurface surface;
    surface.StartPage();
    EXPECT_EQ(surface.context.pPlatformContext, nullptr);
    EXPECT_EQ(surface.openPages, 0);
    EXPECT_EQ(surface.pagesStarted, 0u);
    // An EndPage without an open page must not take the count below 0.
    surface.EndPage();
    EXPECT_EQ(surface.openPages, 0);
    surface.GetPrintPaperMargins();
    EXPECT_EQ(surface.unprintableLeft, 0);
    EXPECT_EQ(surface.unprintableTop, 0);
}

// Every job on the test's own print server starts from fresh print information.
class LPrintJobOnServer : public ::testing::Test {
protected:
    void SetUp() override { LPrintInfoSetShared(LPrintInfo()); }
    // GoogleTest builds a new fixture for each test, so every test has a server of its own and the
    // job count of 1 cannot include an earlier test's job.
    CupsTestServer server;
};

TEST_F(LPrintJobOnServer, PagesCopiesAndRangeReachThePrinter) {
    ASSERT_TRUE(server.IsRunning()) << server.Problem() << server.LogTail();
    TestPanel panel;
    panel.choose = [](LPrintInfo& info) {
        info.copies = 2;
        info.firstPage = 2;
        info.lastPage = 3;
    };
    PanelInstalled installed(panel);
    TestPages pages(3);
    LPrintSettings settings;
    LPrintSurface surface;
    ASSERT_TRUE(surface.DoPrint(nullptr, pages, 0, settings)) << server.LogTail();
    // The output file is inspected only after the server has reported the job, since DoPrint
    // returning true does not show that the PDF is already written.
    ASSERT_EQ(server.WaitForJobs(), 1) << server.LogTail();

    // Two copies of pages 2 and 3, on A4.
    EXPECT_EQ(PdfInfo(server.OutputPath(), "Pages"), "4");
    EXPECT_EQ(PdfInfo(server.OutputPath(), "Page size").substr(0, 13), "595 x 842 pts");
    // The square at the origin lies at the printable area's corner.
    GreyPage page = RenderPage(server.OutputPath(), 1);
    ASSERT_EQ(page.width, 595);
    // Five points inside the corner lies within the 30 point square and must be dark; five points
    // outside it, to the left or above, must be paper. The limits 64 and 192 leave room for
    // smoothed edges.
    EXPECT_LT(page.At(int(kTestMarginSides) + 5, int(kTestMarginTopBottom) + 5), 64);
    EXPECT_GT(page.At(int(kTestMarginSides) - 5, int(kTestMarginTopBottom) + 5), 192);
    EXPECT_GT(page.At(int(kTestMarginSides) + 5, int(kTestMarginTopBottom) - 5), 192);

    // The settings in millimetres, the surface in points.
    EXPECT_EQ(pages.askedCount, 1);
    EXPECT_EQ(pages.contexts, 3);
    EXPECT_NEAR(settings.leftMargin, kTestMarginSides * kMillimetresPerPoint, 0.001);
    EXPECT_NEAR(settings.topMargin, kTestMarginTopBottom * kMillimetresPerPoint, 0.001);
    // The margin is taken off both sides before converting, because the paper is measured in
    // points.
    EXPECT_NEAR(settings.printableWidth, (595 - 2 * kTestMarginSides) * kMillimetresPerPoint, 0.01);
    EXPECT_NEAR(settings.printableHeight, (842 - 2 * kTestMarginTopBottom) * kMillimetresPerPoint,
                0.01);
    EXPECT_NEAR(settings.paperWidth, 595 * kMillimetresPerPoint, 0.001);
    EXPECT_TRUE(settings.paperSizeKnown && settings.printableAreaKnown);
    EXPECT_EQ(settings.paperSizeID, kLPaperSizeA4);
    EXPECT_EQ(settings.copies, 2);
    EXPECT_EQ(settings.firstPage, 2);
    EXPECT_EQ(settings.lastPage, 3);
    // The page size of the surface is the printable area and not the whole paper, so content drawn
    // from 0 to pageWidth stays between the margins.
    EXPECT_EQ(surface.pageWidth, 595 - 2 * int(kTestMarginSides));
    EXPECT_EQ(surface.pageHeight, 842 - 2 * int(kTestMarginTopBottom));
    EXPECT_EQ(surface.unprintableLeft, int(kTestMarginSides));
    EXPECT_EQ(surface.unprintableTop, int(kTestMarginTopBottom));
    EXPECT_EQ(surface.pagesStarted, 3u);
    // Each StartPage was matched by an EndPage, so no page is left open when the job ends.
    EXPECT_EQ(surface.openPages, 0);

    // The next job starts from this job's choice.
    EXPECT_EQ(LPrintInfoGetShared().copies, 2);
}

TEST_F(LPrintJobOnServer, LandscapeTurnsPaperAndMargins) {
    ASSERT_TRUE(server.IsRunning()) << server.Problem() << server.LogTail();
    TestPages pages(1);
    LPrintSettings settings = PaperSettings(kLPaperSizeUSLetter, kLPaperLandscape);
    // No panel is installed, so the settings passed in decide the paper and its orientation.
    ASSERT_TRUE(LPrinter::PrintToPrinterWithSettingsV(nullptr, settings, pages))
        << server.LogTail();
    ASSERT_EQ(server.WaitForJobs(), 1) << server.LogTail();

    EXPECT_EQ(PdfInfo(server.OutputPath(), "Pages"), "1");
    EXPECT_EQ(PdfInfo(server.OutputPath(), "Page size").substr(0, 13), "792 x 612 pts");
    // The content's top lies along the paper's left edge, its left along the bottom.
    EXPECT_EQ(settings.orientation, kLPaperLandscape);
    EXPECT_NEAR(settings.leftMargin, kTestMarginTopBottom * kMillimetresPerPoint, 0.001);
    EXPECT_NEAR(settings.topMargin, kTestMarginSides * kMillimetresPerPoint, 0.001);
    // The settings come back with the sides turned: Letter's 792 point side is now the width, 792
    // * 25.4 / 72 = 279.4 mm.
    EXPECT_NEAR(settings.paperWidth, 279.4, 0.01);
    // The width now loses the top and bottom margins and the height the side margins, matching the
    // swapped offsets above.
    EXPECT_NEAR(settings.printableWidth, (792 - 2 * kTestMarginTopBottom) * kMillimetresPerPoint,
                0.01);
    EXPECT_NEAR(settings.printableHeight, (612 - 2 * kTestMarginSides) * kMillimetresPerPoint,
                0.01);
    EXPECT_EQ(settings.paperSizeID, kLPaperSizeUSLetter);
}

// The unattended jobs print on the default printer without a question, whatever an
// earlier job chose, and leave that choice for the next job with a panel.
TEST_F(LPrintJobOnServer, DefaultPrinterJobPrintsOneCopyOfEveryPageWithoutAPanel) {
    ASSERT_TRUE(server.IsRunning()) << server.Problem() << server.LogTail();
    TestPanel panel;
    // If the job did ask the panel, it would be cancelled, so a successful print already depends
    // on the panel being passed over.
    panel.ok = false;
    PanelInstalled installed(panel);
    LPrintInfo earlier;
    // A job that took over the shared information would look for this printer and print three
    // copies, so one copy on the default printer shows that it started afresh.
    std::strcpy(earlier.printerName, "Gone");
    earlier.copies = 3;
    LPrintInfoSetShared(earlier);

    TestPages pages(2);
    ASSERT_TRUE(LPrinter::PrintToDefaultPrinterV(pages)) << server.LogTail();
    ASSERT_EQ(server.WaitForJobs(), 1) << server.LogTail();
    EXPECT_EQ(panel.runs, 0);
    EXPECT_EQ(pages.asked.copies, 1);
    EXPECT_EQ(PdfInfo(server.OutputPath(), "Pages"), "2");
    EXPECT_EQ(PdfInfo(server.OutputPath(), "Page size").substr(0, 13), "595 x 842 pts");
    // The unattended job must not store its own choices either, or the next panel would open with
    // them instead of the user's.
    EXPECT_STREQ(LPrintInfoGetShared().printerName, "Gone");
    EXPECT_EQ(LPrintInfoGetShared().copies, 3);
}

} // namespace
