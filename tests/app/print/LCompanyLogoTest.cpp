/*
 * Exercises the drawing and measuring of a company logo and of three seal stamps. Most tests draw
 * on recording surfaces and compare the recorded image and frame rectangles with numbers worked
 * out by hand; the last one writes a PDF, renders it and samples pixels. The print calls report
 * the space they used through int references, so each test sets a start position, prints, and then
 * checks both the operations and the moved position. The stamps take two calls in a fixed order:
 * PrintStamps draws the pictures, then PrintStampHolder draws the frames over them and moves y.
 */
#include "app/print/LCompanyLogo.h"

#include "app/print/LReportLayoutData.h"
#include "app/print/LSealStamps.h"
#include "tests/app/print/HeaderTestSupport.h"
#include "tests/app/print/PrintTestSupport.h"
#include "tests/llib/gen/LFileTestSupport.h"
#include "tests/llib/graphics/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <unistd.h>

using print_test::ImageAt;
using print_test::RecordedOp;
using print_test::RecordingPDF;
using print_test::RecordingPrinter;
using print_test::SameColour;
using print_test::WriteImagesPicture;
using tallion_test::ReadFileBytes;

namespace {

// Two plain colours that differ from the white page and the black frames, so that the pixel
// samples in OnARealPdf can tell logo, seal, frame and bare paper apart.
const LGuiColor kGreen(0, 160, 0);
const LGuiColor kRed(220, 0, 0);

class CompanyLogoTest : public print_test::BusinessTest {};

} // namespace

TEST_F(CompanyLogoTest, NoUsableLogoDrawsNothing) {
    // A good picture of the same size as a usable logo, so its place alone can be the reason for
    // refusing it. Its file name must not occur in the images folder as well: a path from
    // elsewhere can be matched there by name, as StalePathIsRepairedWithoutSavingTheRecord shows.
    std::string elsewhere =
        print_test::WritePictureAt(image_test::TempPath("outside.png"), 400, 100, kGreen);
    std::string images = WriteImagesPicture("real.png", 400, 100, kGreen);
    std::string folder = images.substr(0, images.rfind('/'));
    // Asserted, because without the link its case would pass merely as one more absent file.
    ASSERT_EQ(symlink(elsewhere.c_str(), (folder + "/link.png").c_str()), 0);
    mkdir((folder + "/folder.png").c_str(), 0700);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // cases run.
    std::ofstream(folder + "/broken.png") << "not a picture";
    struct Case {
        const char* name;
        std::string path;
    } cases[] = {
        {"no LogoJpeg", ""},
        {"a picture outside the images folder", elsewhere},
        {"a missing file", folder + "/missing.png"},
        {"a link in the images folder", folder + "/link.png"},
        {"a folder", folder + "/folder.png"},
        {"a file that is no picture", folder + "/broken.png"},
        {"a path leaving the images folder", folder + "/../../../outside.png"},
    };
    for (const Case& c : cases) {
        LCompanyOptions company;
        company.SetString("LogoJpeg", c.path.c_str());
        RecordingPDF surface;
        LReportStartPage(surface);
        // A start other than zero shows up a reset as well as a shift. Centring is switched on in
        // the call below, so an offset worked out for an absent logo, such as 300 / 2, would show
        // in x.
        int x = 30, y = 40;
        PrintCompanyLogo(surface, company, x, y, 300, 0.75, true);
        EXPECT_EQ(x, 30) << c.name;
        EXPECT_EQ(y, 40) << c.name;
        int width = 0, height = 0;
        MeasureCompanyLogo(surface, company, 300, 0.75, width, height);
        EXPECT_EQ(width, 0) << c.name;
        EXPECT_EQ(height, 0) << c.name;
        EXPECT_TRUE(surface.Of(RecordedOp::kImage).empty()) << c.name;
    }
}

TEST_F(CompanyLogoTest, FixedHeightAndSqueezedWidth) {
    LCompanyOptions company;
    company.SetString("LogoJpeg", WriteImagesPicture("logo.png", 400, 100, kGreen).c_str());
    struct Case {
        const char* name;
        int maximumWidth;
        bool centre;
        // The expected left edge and width. Centred in 300, the spare (300 - 216) / 2 = 42 gives a
        // left edge of 72; in 217 the one spare pixel halves to 0 and the logo stays at 30.
        int drawnX, drawnWidth;
    } cases[] = {
        // int(4 x 0.75 x 72) = 216 wide, int(72 x 0.75) = 54 high.
        {"natural size", 300, false, 30, 216},
        {"squeezed, not scaled down", 150, false, 30, 150},
        {"squeezed and centred: no offset", 150, true, 30, 150},
        {"centred", 300, true, 30 + (300 - 216) / 2, 216},
        {"centred in an odd width", 217, true, 30, 216},
    };
    for (const Case& c : cases) {
        RecordingPDF surface;
        LReportStartPage(surface);
        int x = 30, y = 40;
        PrintCompanyLogo(surface, company, x, y, c.maximumWidth, 0.75, c.centre);
        auto images = surface.Of(RecordedOp::kImage);
        ASSERT_EQ(images.size(), 1u) << c.name;
        // The height stays 54 in each case, also when the width is cut to 150: the picture is
        // distorted rather than scaled in proportion.
        EXPECT_TRUE(ImageAt(images[0], c.drawnX, 40, c.drawnWidth, 54)) << c.name;
        // The source rectangle still reaches the picture's last column at 400, so a narrow space
        // squeezes the logo and does not crop it.
        EXPECT_EQ(images[0].x2, 400) << "the whole picture";
        // x ends at the right edge of what was drawn, with the centring offset included: 72 + 216
        // = 288 for the centred case.
        EXPECT_EQ(x, c.drawnX + c.drawnWidth) << c.name;
        EXPECT_EQ(y, 40 + 54) << c.name;
        int width = 0, height = 0;
        // Measuring has to agree with printing, or a caller would reserve the wrong space. It
        // takes no centring flag and gives the logo's own width without an offset.
        MeasureCompanyLogo(surface, company, c.maximumWidth, 0.75, width, height);
        EXPECT_EQ(width, c.drawnWidth) << c.name;
        EXPECT_EQ(height, 54) << c.name;
    }
    // A 100-pixel logo centred in 301 pixels starts 100 in and ends at 200.
    company.SetString("LogoJpeg", WriteImagesPicture("square.png", 100, 72, kGreen).c_str());
    RecordingPDF surface;
    LReportStartPage(surface);
    int x = 0, y = 0;
    // One inch high at 72 pixels per inch keeps the 100 x 72 picture at its own size. The spare
    // 201 halves to 100 in whole numbers, so the logo covers 100 to 200 and the odd pixel is left
    // on the right.
    PrintCompanyLogo(surface, company, x, y, 301, 1.0, true);
    ASSERT_EQ(surface.Of(RecordedOp::kImage).size(), 1u);
    EXPECT_TRUE(ImageAt(surface.Of(RecordedOp::kImage)[0], 100, 0, 100, 72));
    EXPECT_EQ(x, 200);
    // At 150 pixels per inch every length is its own product.
    RecordingPDF fine(1240, 1754, 150);
    int width = 0, height = 0;
    company.SetString("LogoJpeg", WriteImagesPicture("logo.png", 400, 100, kGreen).c_str());
    // The width is 4 x 0.75 x 150 = 450 and the height int(112.5) = 112. A width taken from the
    // rounded height would be 4 x 112 = 448, so this catches rounding too early.
    MeasureCompanyLogo(fine, company, 1000, 0.75, width, height);
    EXPECT_EQ(width, 450);
    EXPECT_EQ(height, 112);
}

// A logo brought from another computer is found in the images folder for the printout,
// but the printout never saves that into the business's record.
TEST_F(CompanyLogoTest, StalePathIsRepairedWithoutSavingTheRecord) {
    // The returned path is dropped on purpose: the file has to exist in the images folder while
    // the record names another place.
    WriteImagesPicture("logo.png", 400, 100, kGreen);
    {
        LCompanyOptions company;
        LOptionRecordOpen(Profile(), company);
        company.SetString("LogoJpeg", "/Volumes/Old Disk/logo.png");
        // Puts the stale path into the stored record, so that the bytes read next already contain
        // it.
        ASSERT_TRUE(company.Flush());
    }
    // Read after the first block has closed its record, so the later comparison covers just what
    // printing does.
    std::string stored = ReadFileBytes(MiscFile("Company"));
    {
        LCompanyOptions company;
        LOptionRecordOpen(Profile(), company);
        RecordingPDF surface;
        LReportStartPage(surface);
        int x = 0, y = 0;
        PrintCompanyLogo(surface, company, x, y, 500, 0.75, false);
        // The old folder in the path is not where the picture was written, so one image means that
        // logo.png was found by its file name.
        EXPECT_EQ(surface.Of(RecordedOp::kImage).size(), 1u);
        // The repaired path must not count as a change. The third block shows that a pending
        // change reaches the file without a Flush by the test, so a change flagged here would be
        // stored as well.
        EXPECT_FALSE(company.HasUnsavedChanges());
    }
    EXPECT_EQ(ReadFileBytes(MiscFile("Company")), stored);
    // A change made by the caller before is still saved.
    {
        LCompanyOptions company;
        LOptionRecordOpen(Profile(), company);
        company.SetString("Name", "Tallion商事");
        int width = 0, height = 0;
        RecordingPDF surface;
        MeasureCompanyLogo(surface, company, 500, 0.75, width, height);
        // 216 is the real logo's width, so the stale path was repaired here too, while the change
        // of name was still pending.
        EXPECT_EQ(width, 216);
        // The repair must leave the caller's own pending change alone, neither dropping it nor
        // marking it as saved.
        EXPECT_TRUE(company.HasUnsavedChanges());
    }
    // Searches for the ASCII part of the name, so the check does not depend on how the other
    // characters are stored.
    EXPECT_NE(ReadFileBytes(MiscFile("Company")).find("Tallion"), std::string::npos);
}

namespace {

// Which of the three slots are switched on, with a name for the failure messages.
struct StampCase {
    const char* name;
    bool left, middle, right;
};

// Stamps of the given pictures in the images folder (empty: none chosen).
void SetStamps(LInvoiceOptions& options, const StampCase& c, const std::string& picture) {
    options.SetBool("LeftStampEnabled", c.left);
    options.SetBool("MiddleStampEnabled", c.middle);
    options.SetBool("RightStampEnabled", c.right);
    // All three slots get the same path, enabled or not. A disabled slot therefore has a picture
    // too, and its flag alone can keep it empty.
    for (const char* key : {"LeftStampPath", "MiddleStampPath", "RightStampPath"})
        options.SetString(key, picture.c_str());
}

} // namespace

TEST_F(CompanyLogoTest, StampSlotsKeepTheirPlaces) {
    // 13 mm at 72 pixels per inch: slots of int(36.85) = 36.
    std::string picture = WriteImagesPicture("seal.png", 100, 100, kRed);
    const StampCase cases[] = {
        {"none", false, false, false},         {"left", true, false, false},
        {"middle", false, true, false},        {"right", false, false, true},
        {"left and right", true, false, true}, {"all", true, true, true},
    };
    for (const StampCase& c : cases) {
        LInvoiceOptions options;
        SetStamps(options, c, picture);
        RecordingPDF surface;
        LReportStartPage(surface);
        int x = 300, y = 200;
        // Takes x and y by value and leaves them as they are, so the frames drawn next start from
        // the same corner. PrintStampHolder takes y by reference and moves it.
        PrintStamps(surface, options, x, y, kLSealStampSize, kLSealStampSize);
        PrintStampHolder(surface, options, x, y, kLSealStampSize, kLSealStampSize);
        bool enabled[] = {c.left, c.middle, c.right};
        auto images = surface.Of(RecordedOp::kImage);
        auto frames = surface.Of(RecordedOp::kStrokeRect);
        size_t drawn = 0;
        // k is the slot and fixes the place, while drawn counts the enabled slots and picks the
        // recorded operation. For "left and right" the second image, images[1], belongs to k = 2
        // and stands at 300 + 72 = 372: the empty middle slot is not closed up.
        for (int k = 0; k < 3; ++k) {
            if (!enabled[k])
                continue;
            ASSERT_LT(drawn, images.size()) << c.name;
            ASSERT_LT(drawn, frames.size()) << c.name;
            EXPECT_TRUE(ImageAt(images[drawn], 300 + 36 * k, 200, 36, 36)) << c.name << k;
            // A one-pixel line inside the slot: the page is already on pixel centres.
            EXPECT_EQ(frames[drawn].x, 300 + 36 * k) << c.name << k;
            EXPECT_EQ(frames[drawn].y, 200) << c.name;
            // A one-pixel line along a path 35 long covers 36 pixels: the left frame takes columns
            // 300 to 335 and the next slot begins at 336.
            EXPECT_EQ(frames[drawn].width, 35) << c.name;
            EXPECT_EQ(frames[drawn].height, 35) << c.name;
            EXPECT_EQ(frames[drawn].colour, LGuiColorAlpha(0, 0, 0, 255)) << c.name;
            ++drawn;
        }
        // drawn now holds the number of enabled slots, so equal counts rule out a picture or frame
        // for a disabled one.
        EXPECT_EQ(images.size(), drawn) << c.name;
        EXPECT_EQ(frames.size(), drawn) << c.name;
        // One enabled stamp is enough to use up the row, 200 + 36 = 236; with none enabled no
        // height is taken.
        EXPECT_EQ(y, drawn ? 236 : 200) << c.name;
        // The frames come after the pictures, so they lie over them.
        if (drawn) {
            EXPECT_EQ(surface.ops.back().kind, RecordedOp::kStrokeRect) << c.name;
        }
    }
}

TEST_F(CompanyLogoTest, StampPictureCentredOrSqueezed) {
    struct Case {
        const char* name;
        int pictureWidth, pictureHeight;
        int x, width;
    } cases[] = {
        // 36 high; 200 x 100 gives 73 wide: squeezed to the slot from its left edge.
        {"too wide", 200, 100, 336, 36},
        // int(0.5 x 36.85) = 18 wide, centred in 36.
        {"narrow", 50, 100, 336 + 9, 18},
        {"square", 100, 100, 336, 36},
    };
    for (const Case& c : cases) {
        // The case's name is also the file name, so each case has a picture file of its own.
        std::string picture =
            WriteImagesPicture(std::string(c.name) + ".png", c.pictureWidth, c.pictureHeight, kRed);
        LInvoiceOptions options;
        // Just the middle slot is on. It starts at 300 + 36 = 336 although the left one is off,
        // which is where the expected x values come from.
        SetStamps(options, {c.name, false, true, false}, picture);
        RecordingPDF surface;
        LReportStartPage(surface);
        PrintStamps(surface, options, 300, 200, kLSealStampSize, kLSealStampSize);
        auto images = surface.Of(RecordedOp::kImage);
        ASSERT_EQ(images.size(), 1u) << c.name;
        EXPECT_TRUE(ImageAt(images[0], c.x, 200, c.width, 36)) << c.name;
    }
}

TEST_F(CompanyLogoTest, EnabledStampWithoutPictureGetsItsFrameOnly) {
    std::string outside =
        print_test::WritePictureAt(image_test::TempPath("seal.png"), 100, 100, kRed);
    // No path, a path to nothing, and a good picture outside the images folder all have to end the
    // same way: no image, but a frame.
    for (const std::string& path : {std::string(), std::string("/nowhere/seal.png"), outside}) {
        LInvoiceOptions options;
        SetStamps(options, {"left", true, false, false}, path);
        RecordingPrinter printer;
        LReportStartPage(printer);
        int y = 200;
        PrintStamps(printer, options, 300, y, kLSealStampSize, kLSealStampSize);
        // The enabled flag decides about the frame and the height, not the picture, so y still
        // moves from 200 to 236.
        PrintStampHolder(printer, options, 300, y, kLSealStampSize, kLSealStampSize);
        EXPECT_TRUE(printer.Of(RecordedOp::kImage).empty()) << path;
        auto frames = printer.Of(RecordedOp::kStrokeRect);
        ASSERT_EQ(frames.size(), 1u) << path;
        // The printer's page starts on pixel corners: the line goes through pixel centres.
        EXPECT_EQ(frames[0].x, 300.5) << path;
        EXPECT_EQ(frames[0].y, 200.5) << path;
        // From 300.5 the path runs to 335.5, so the line covers the same columns 300 to 335 as on
        // the PDF surface.
        EXPECT_EQ(frames[0].width, 35) << path;
        EXPECT_EQ(y, 236) << path;
    }
}

// The logo and two stamps on a real PDF page, rendered with poppler: the pictures where
// the blocks put them, thin black frames around the slots, the slot without a picture
// empty inside.
TEST_F(CompanyLogoTest, OnARealPdf) {
    std::string path = image_test::TempPath("logo.pdf");
    LCompanyOptions company;
    company.SetString("LogoJpeg", WriteImagesPicture("logo.png", 400, 100, kGreen).c_str());
    LInvoiceOptions options;
    // Has to come before the left path is set, because SetStamps writes all three paths and would
    // blank it again.
    SetStamps(options, {"left and middle", true, true, false}, "");
    options.SetString("LeftStampPath", WriteImagesPicture("seal.png", 100, 100, kRed).c_str());
    {
        // The writer lives in this block so that the file is finished and closed before the PDF
        // tools read it.
        LPDFWriter writer(path.c_str(), LPrint::kPaperA4);
        ASSERT_TRUE(writer.IsOpen());
        LReportStartPage(writer);
        LReportSetDefaultStroke(writer);
        int x = 100, y = 100;
        PrintCompanyLogo(writer, company, x, y, 400, 0.75, false);
        EXPECT_EQ(x, 316);
        EXPECT_EQ(y, 154);
        // Moves below the logo, which ended at 154, so the samples of the two blocks cannot touch.
        y = 300;
        PrintStamps(writer, options, 200, y, kLSealStampSize, kLSealStampSize);
        PrintStampHolder(writer, options, 200, y, kLSealStampSize, kLSealStampSize);
        EXPECT_EQ(y, 336);
        PrintingFunction_EndPage(writer, nullptr);
        ASSERT_TRUE(writer.Finish());
    }
    EXPECT_EQ(print_test::PdfInfo(path, "Pages"), "1");
    print_test::RenderedPage page = print_test::RenderPdfPage(path, 1);
    // A4 is 595 wide at 72 per inch, so one rendered pixel is one layout unit and the samples
    // below can use layout coordinates as they are. At another scale they would all miss.
    ASSERT_EQ(page.width, 595);
    // The logo: 216 x 54 from (100, 100).
    EXPECT_TRUE(SameColour(page.At(208, 127), kGreen));
    // Just inside the far corner at (316, 154); the two white samples that follow lie just past
    // the right and the bottom edge.
    EXPECT_TRUE(SameColour(page.At(310, 150), kGreen));
    EXPECT_TRUE(SameColour(page.At(320, 127), print_test::kWhite));
    EXPECT_TRUE(SameColour(page.At(208, 157), print_test::kWhite));
    // The left slot: the seal inside its frame.
    EXPECT_TRUE(SameColour(page.At(218, 318), kRed));
    // The left slot covers 200 to 235 across and 300 to 335 down, so this and the next sample hit
    // its left and its top line.
    EXPECT_TRUE(SameColour(page.At(200, 318), print_test::kBlack, 60));
    EXPECT_TRUE(SameColour(page.At(218, 300), print_test::kBlack, 60));
    // The middle slot: a frame around white; the two frames meet in a wall two lines
    // thick at x 235 and 236.
    EXPECT_TRUE(SameColour(page.At(254, 318), print_test::kWhite));
    // The middle slot starts at 236. Its left line is there, its right line at 236 + 35 = 271 and
    // its bottom line at 300 + 35 = 335; 337 is already below the frame.
    EXPECT_TRUE(SameColour(page.At(236, 318), print_test::kBlack, 60));
    EXPECT_TRUE(SameColour(page.At(271, 318), print_test::kBlack, 60));
    EXPECT_TRUE(SameColour(page.At(254, 335), print_test::kBlack, 60));
    EXPECT_TRUE(SameColour(page.At(254, 337), print_test::kWhite));
    // No third slot.
    EXPECT_TRUE(SameColour(page.At(290, 318), print_test::kWhite));
    // A third slot would run from 272 to 307, so this is where its right line would be, and the
    // sample before it lies near its centre.
    EXPECT_TRUE(SameColour(page.At(307, 318), print_test::kWhite));
}

// The stamps exist for the printer and thumbnail surfaces too.
template void PrintStamps<LPrintSurface>(LPrintSurface&, LInvoiceOptions&, int, int, double,
                                         double);
// Explicit instantiation makes the compiler build the whole template body for this surface. Code
// that does not fit the surface then stops the build, though no test here runs it.
template void PrintStampHolder<LPrintSurface>(LPrintSurface&, LInvoiceOptions&, int, int&, double,
                                              double);
template void PrintStamps<TemplatePrintPreviewSurface>(TemplatePrintPreviewSurface&,
                                                       LInvoiceOptions&, int, int, double, double);
template void PrintStampHolder<TemplatePrintPreviewSurface>(TemplatePrintPreviewSurface&,
                                                            LInvoiceOptions&, int, int&, double,
                                                            double);
