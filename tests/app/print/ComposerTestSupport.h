#pragma once
// Helpers of the document composers' tests: the texts a recording surface holds, the
// words of real PDFs, the files of the business folder, and a document printed into a
// PDF file, on a recording surface or through the print adapter on a print server.

#include "app/print/LPrintFunctionTemplate.h"
#include "app/print/LReportPDF.h"
#include "app/print/LReportSurface.h"
#include "llib/graphics/LPrintInfo.h"
#include "tests/app/print/CairoReferencePDF.h"
#include "tests/app/print/LRecordingSurface.h"
#include "tests/app/print/PrintTestSupport.h"
#include "tests/llib/graphics/CupsTestServer.h"
#include "tests/llib/graphics/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace print_test {

// A moment of local time.
time_t LocalTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// The texts drawn that read so, with the page they are on.
std::vector<RecordedOp> TextsOf(const Recorder& surface, const std::string& text);
// The one text drawn that reads so (an empty one, and a failure, when there is not
// exactly one).
RecordedOp OnlyTextOf(const Recorder& surface, const std::string& text);
// How many texts drawn read so.
size_t Count(const Recorder& surface, const std::string& text);
// How often a word stands in a text.
size_t Count(const std::string& text, const std::string& word);
// The texts drawn that are not empty (a page header of a break draws empty ones).
std::vector<RecordedOp> NonEmptyTexts(const Recorder& surface);
// The same texts, in the same order, on the same pages at the same places (and, unless
// told otherwise, in the same sizes): a printer's twin of a PDF composer.
::testing::AssertionResult SameTexts(const Recorder& expected, const Recorder& actual,
                                     bool sameSizes = true);

// Makes the printer surface A4 paper with the test print server's margins: its printable
// area starts 18 points from the left and 36 from the top.
void SetMarginedA4(RecordingPrinter& printer);

// The lines drawn, from (x1, y1) to (x2, y2) in whole pixels.
struct DrawnLine {
    int x1, y1, x2, y2;
    bool operator==(const DrawnLine&) const = default;
};
std::vector<DrawnLine> LinesOf(const Recorder& surface);

// The words of pdftotext -layout: of one page, or of all pages for page 0.
std::string LayoutText(const std::string& path, int page = 0);

// The amounts of a text line ("¥1,800" is 1800), in their order.
std::vector<long long> AmountsOf(const std::string& line);

// A style of these fields; a style needs a colour, or it takes the default template's
// fields instead of its own.
Fields StyleFields(const Fields& fields);

// The words of the first pages of a printed A4 job at the places of the PDF file's words,
// to a point; of the page labels, which lie 0.25 inch above the printable area's bottom
// on paper, only the text and the left edge.
::testing::AssertionResult SameWordsOnPaper(const std::string& paper, const std::string& file,
                                            int pages);

// Every file below a folder and its bytes.
std::map<std::string, image_test::Bytes> Snapshot(const std::string& folder);

// The file's checks against the reference drawn with the same input: qpdf --check,
// every font an embedded subset with a ToUnicode map, the same pdftotext -layout text,
// and 100-ppi renders that differ in few pixels.
::testing::AssertionResult MatchesCairoReference(const std::string& path,
                                                 const std::string& reference);

// Draws into a new PDF file of the paper with draw(writer) and finishes it. A drawing
// that takes any writer is drawn by cairo's PDF output too, and the file must match it.
template <class Draw>
::testing::AssertionResult DrawPdf(const std::string& path, LPrint::PaperSize paper, Draw draw) {
    LPDFWriter writer(path.c_str(), paper);
    if (!writer.IsOpen())
        return ::testing::AssertionFailure() << path << " did not open";
    draw(writer);
    if (!writer.Finish())
        return ::testing::AssertionFailure() << path << " was not finished: " << writer.GetError();
    if constexpr (std::is_invocable_v<Draw, CairoReferencePDF&>) {
        std::string referencePath = path + ".cairo.pdf";
        CairoReferencePDF reference(referencePath.c_str(), paper);
        draw(reference);
        if (!reference.Finish())
            return ::testing::AssertionFailure() << referencePath << " was not finished";
        return MatchesCairoReference(path, referencePath);
    }
    return ::testing::AssertionSuccess();
}

// The printer data's document as a PDF file of the paper, or of the data's own paper
// (the business's, read once with the composer's options).
template <class Data>
::testing::AssertionResult WritePdf(const std::string& path, Data& data, LPrint::PaperSize paper) {
    return DrawPdf(path, paper, [&data](auto& writer) { PrintingFunction(writer, data); });
}
template <class Data>
::testing::AssertionResult WritePdf(const std::string& path, Data& data) {
    if constexpr (std::is_base_of_v<LReportPrinterData, Data>) {
        if (!LReportWritePDF(path.c_str(), data))
            return ::testing::AssertionFailure() << path << " was not written";
        std::string referencePath = path + ".cairo.pdf";
        if (!LReportWritePDF<Data, CairoReferencePDF>(referencePath.c_str(), data))
            return ::testing::AssertionFailure() << referencePath << " was not written";
        return MatchesCairoReference(path, referencePath);
    } else {
        return WritePdf(path, data, data.GetPaperSize());
    }
}

// The printer data's document drawn on a recording surface; every page it starts must
// end, and nothing is drawn outside a page.
template <class S, class Data>
void RecordDocument(S& surface, Data& data) {
    PrintingFunction(surface, data);
    EXPECT_EQ(surface.openPages, 0) << "every page ended";
    EXPECT_EQ(surface.drawnOutsidePage, 0);
}

// The printer data's document printed through the adapter on the default printer of the
// running print server, and the server holding that many jobs afterwards.
template <class Data>
::testing::AssertionResult PrintJob(CupsTestServer& server, Data& data, int jobs = 1) {
    if (!server.IsRunning())
        return ::testing::AssertionFailure() << server.Problem() << server.LogTail();
    LPrintInfoSetShared(LPrintInfo());
    LPrintFunctionTemplate<Data> adapter(data);
    if (!LPrinter::PrintToDefaultPrinterV(adapter))
        return ::testing::AssertionFailure() << "not printed\n" << server.LogTail();
    int held = server.WaitForJobs();
    if (held != jobs)
        return ::testing::AssertionFailure() << held << " jobs, not " << jobs << "\n"
                                             << server.LogTail();
    return ::testing::AssertionSuccess();
}

} // namespace print_test
