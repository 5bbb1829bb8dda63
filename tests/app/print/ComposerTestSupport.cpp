/*
 * Reads back what the document composers drew and compares it, in two ways. For recording surfaces
 * the functions filter the recorded operations and keep their drawing order. For real PDF files
 * they run command-line tools such as pdftotext, pdffonts, pdftoppm and qpdf and parse what these
 * print, so the tools must be installed where the tests run. MatchesCairoReference stops at the
 * first check that fails, going from file structure over fonts, text lines and page count to the
 * pixels, which cost the most. The comparisons return an AssertionResult that carries the
 * differences as its message.
 */
#include "tests/app/print/ComposerTestSupport.h"

#include "llib/gen/LDateTime.h"
#include "tests/llib/graphics/PaintTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>

namespace print_test {

namespace {

// A4 in points.
constexpr int kA4Width = 595;
// 297 mm are 841.89 points; the height is rounded to whole points, as the width is.
constexpr int kA4Height = 842;

} // namespace

time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
    time_t t = 0;
    LDateTime::SetDateTime(t, year, month, day, hour, minute, second);
    return t;
}

// The whole text must be equal, so a search for "Total" does not find a text that reads "Total 5".
// The result holds copies in drawing order and is empty when nothing matches.
std::vector<RecordedOp> TextsOf(const Recorder& surface, const std::string& text) {
    std::vector<RecordedOp> found;
    for (const RecordedOp& op : surface.Texts())
        if (op.text == text)
            found.push_back(op);
    return found;
}

// EXPECT_EQ does not end the test, so there must be something to return when nothing was found: a
// default RecordedOp instead of an access to found[0]. With several matches the first one drawn is
// returned, beside the recorded failure.
RecordedOp OnlyTextOf(const Recorder& surface, const std::string& text) {
    auto found = TextsOf(surface, text);
    EXPECT_EQ(found.size(), 1u) << text;
    return found.empty() ? RecordedOp() : found[0];
}

size_t Count(const Recorder& surface, const std::string& text) {
    return TextsOf(surface, text).size();
}

// The search goes on one byte after the last hit, not after the whole word, so overlapping hits
// count: "aa" stands twice in "aaa". The word must not be empty, since an empty one is found at
// each position and at the end.
size_t Count(const std::string& text, const std::string& word) {
    size_t found = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++found;
    return found;
}

std::vector<RecordedOp> NonEmptyTexts(const Recorder& surface) {
    std::vector<RecordedOp> texts;
    for (const RecordedOp& op : surface.Texts())
        if (!op.text.empty())
            texts.push_back(op);
    return texts;
}

::testing::AssertionResult SameTexts(const Recorder& expected, const Recorder& actual,
                                     bool sameSizes) {
    // The counts are compared first because the loop below indexes both lists with the same i.
    // Places are then compared exactly, without a tolerance.
    auto expectedTexts = expected.Texts(), actualTexts = actual.Texts();
    if (expectedTexts.size() != actualTexts.size())
        return ::testing::AssertionFailure()
               << expectedTexts.size() << " texts, not " << actualTexts.size();
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    for (size_t i = 0; i < expectedTexts.size(); ++i) {
        const RecordedOp &a = expectedTexts[i], &b = actualTexts[i];
        if (!(a.text == b.text && a.page == b.page && a.x == b.x && a.y == b.y &&
              (!sameSizes || a.fontSize == b.fontSize))) {
            // Only the first mismatch turns the success into a failure. Assigning a new failure
            // for a later pair would drop the messages gathered so far.
            if (result)
                result = ::testing::AssertionFailure();
            result << a.text << " / " << b.text << "\n";
        }
    }
    return result;
}

// The printable size is the paper less the margins on both sides: with 18 points at the sides and
// 36 at top and bottom, 595 - 36 = 559 wide and 842 - 72 = 770 high.
void SetMarginedA4(RecordingPrinter& printer) {
    int sides = int(kTestMarginSides), topAndBottom = int(kTestMarginTopBottom);
    printer.unprintableLeft = sides;
    printer.unprintableTop = topAndBottom;
    printer.pageWidth = kA4Width - 2 * sides;
    printer.pageHeight = kA4Height - 2 * topAndBottom;
}

// The casts cut the fraction off and do not round, so a line recorded at 10.9 is reported at 10.
std::vector<DrawnLine> LinesOf(const Recorder& surface) {
    std::vector<DrawnLine> lines;
    for (const RecordedOp& op : surface.Of(RecordedOp::kLine))
        lines.push_back({int(op.x), int(op.y), int(op.x2), int(op.y2)});
    return lines;
}

std::string LayoutText(const std::string& path, int page) {
    std::vector<std::string> command = {"pdftotext", "-layout", "-enc", "UTF-8"};
    // Without -f and -l pdftotext takes the whole file; giving the same number to both limits it
    // to one page. The final "-" sends the text to standard output, where ToolOutput collects it.
    if (page > 0) {
        std::string number = std::to_string(page);
        command.insert(command.end(), {"-f", number, "-l", number});
    }
    command.insert(command.end(), {path, "-"});
    return paint_test::ToolOutput(command);
}

// A minus sign counts only directly before the yen sign: "-¥1,800" gives -1800, while in "¥-1,800"
// nothing matches. Numbers without a yen sign, such as quantities, are passed over.
std::vector<long long> AmountsOf(const std::string& line) {
    static const std::regex amount("-?¥([0-9,]+)");
    std::vector<long long> amounts;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), amount);
         it != std::sregex_iterator(); ++it) {
        std::string digits = (*it)[1].str();
        // std::stoll stops at the first character that is no digit, so with the comma left in,
        // "1,800" would be read as 1.
        std::erase(digits, ',');
        long long value = std::stoll(digits);
        amounts.push_back(it->str()[0] == '-' ? -value : value);
    }
    return amounts;
}

Fields StyleFields(const Fields& fields) {
    // The black default goes in front, so a colour among the caller's fields comes later in the
    // list and replaces it when the fields are set in order.
    Fields all = {{"Color1Red", "0"}, {"Color1Green", "0"}, {"Color1Blue", "0"}};
    all.insert(all.end(), fields.begin(), fields.end());
    return all;
}

namespace {

// The words with those that touch the word before them on its line joined to it: a face
// split into two fonts (as cairo's output splits Latin and other glyphs) splits a word
// of mixed text into two for pdftotext.
std::vector<PdfWord> JoinTouchingWords(const std::vector<PdfWord>& words) {
    constexpr double kTouching = 0.5;
    std::vector<PdfWord> joined;
    for (const PdfWord& word : words) {
        if (!joined.empty()) {
            PdfWord& last = joined.back();
            // Two words touch when the gap between them is under half a point and they share more
            // than half of the new word's height. With the last word ending at x 100 and spanning
            // y 10 to 20, one starting at 100.3 and spanning 12 to 22 is joined: the gap is 0.3,
            // and the overlap of 8 is more than 5.
            double overlap = std::min(last.yMax, word.yMax) - std::max(last.yMin, word.yMin);
            if (std::abs(word.xMin - last.xMax) < kTouching &&
                overlap > (word.yMax - word.yMin) / 2) {
                last.text += word.text;
                // The joined word takes over the new right edge, so a third piece is measured
                // against the end of the second and a word split into several fonts still becomes
                // one.
                last.xMax = word.xMax;
                last.yMin = std::min(last.yMin, word.yMin);
                last.yMax = std::max(last.yMax, word.yMax);
                continue;
            }
        }
        joined.push_back(word);
    }
    return joined;
}

} // namespace

::testing::AssertionResult SameWordsOnPaper(const std::string& paper, const std::string& file,
                                            int pages) {
    // Below this a word is no page label.
    constexpr double kLabelTop = kA4Height - kTestMarginSides - 1;
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    // Gives the one result to append to, made a failure on first use. Later calls keep the earlier
    // messages, so one run lists the differences of several words and pages.
    auto fail = [&result]() -> ::testing::AssertionResult& {
        if (result)
            result = ::testing::AssertionFailure();
        return result;
    };
    for (int page = 1; page <= pages; ++page) {
        // Both files go through the same joining, so a word split in only one of them does not
        // upset the pairing by index below.
        auto printed = JoinTouchingWords(PdfWords(paper, page));
        auto saved = JoinTouchingWords(PdfWords(file, page));
        if (printed.size() != saved.size())
            return fail() << "page " << page << ": " << printed.size() << " words, not "
                          << saved.size();
        for (size_t i = 0; i < printed.size(); ++i) {
            const PdfWord &a = printed[i], &b = saved[i];
            if (a.text != b.text)
                fail() << "page " << page << ": " << a.text << " / " << b.text << "\n";
            if (std::abs(a.xMin - b.xMin) > 1)
                fail() << a.text << " at x " << a.xMin << ", not " << b.xMin << "\n";
            // The place in the saved file decides whether a word is a label, because on paper the
            // label has moved up and could not be told by its height. With side margins of 18
            // points the limit is 842 - 18 - 1 = 823.
            if (b.yMin <= kLabelTop && std::abs(a.yMin - b.yMin) > 1)
                fail() << a.text << " at y " << a.yMin << ", not " << b.yMin << "\n";
        }
    }
    return result;
}

// The keys are the paths as the iterator gives them, beginning with the folder as passed in, so
// two snapshots compare equal only when taken with the same folder string. Directories are left
// out: a new empty one does not show.
std::map<std::string, image_test::Bytes> Snapshot(const std::string& folder) {
    std::map<std::string, image_test::Bytes> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().string()] = image_test::ReadFileBytes(entry.path().string());
    return files;
}

namespace {

// The renders are compared at this resolution: a pixel differs when its grey levels are
// further apart than kGreyTolerance, and a page may have kMaxDifferentPixels of its
// pixels differ. What differs are the anti-aliased edges of glyphs: cairo embeds
// synthetic bold as unhinted outlines of its own, the writer strokes the hinted face.
constexpr int kRenderPpi = 100;
constexpr int kGreyTolerance = 64;
// An A4 page at 100 ppi has about 827 x 1169 pixels, so roughly 4,800 of them may differ.
constexpr double kMaxDifferentPixels = 0.005;
// Words whose bottoms lie closer than this (points) are on one line.
constexpr double kLineTolerance = 1.5;

// A caller that passes no ok cannot tell a failed run from a short output; it has to cope with
// text that lacks what it looks for, as PageCount does.
std::string ToolText(const std::vector<std::string>& argv, bool* ok = nullptr) {
    image_test::Bytes out;
    bool ran = image_test::RunTool(argv, &out);
    if (ok)
        *ok = ran;
    return std::string(out.begin(), out.end());
}

int PageCount(const std::string& path) {
    std::string info = ToolText({"pdfinfo", path});
    size_t at = info.find("Pages:");
    // The 6 is the length of "Pages:", and atoi skips the blanks that pad the number.
    return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + 6);
}

// A page rendered in grey: width, height and the pixels.
struct Grey {
    int width = 0, height = 0;
    image_test::Bytes pixels;
};

// The text of each line of the file's pages, spaces left out: the words of pdftotext
// -bbox grouped into lines by their bottoms, left to right.
std::vector<std::string> TextLines(const std::string& path) {
    struct Word {
        double x, bottom;
        std::string text;
    };
    std::vector<std::string> lines;
    std::istringstream in(ToolText({"pdftotext", "-bbox", "-enc", "UTF-8", path, "-"}));
    std::vector<Word> words;
    auto endPage = [&] {
        std::stable_sort(words.begin(), words.end(),
                         [](const Word& a, const Word& b) { return a.bottom < b.bottom; });
        for (size_t i = 0; i < words.size();) {
            size_t end = i;
            // Each word is measured against the first of its line, not its neighbour, so a line
            // cannot creep downwards: bottoms of 100, 101.2 and 101.6 give a line of two words and
            // a new line for the third. The first word passes with a distance of 0, so the outer
            // loop moves on each time.
            while (end < words.size() && words[end].bottom - words[i].bottom < kLineTolerance)
                ++end;
            std::stable_sort(words.begin() + long(i), words.begin() + long(end),
                             [](const Word& a, const Word& b) { return a.x < b.x; });
            std::string line;
            for (size_t k = i; k < end; ++k)
                line += words[k].text;
            lines.push_back(line);
            i = end;
        }
        words.clear();
    };
    for (std::string line; std::getline(in, line);) {
        if (line.find("</page>") != std::string::npos) {
            endPage();
            // The form feed marks the page end in the list, so a line that moved to another page
            // makes the lists differ even when the words are the same.
            lines.push_back("\f");
            continue;
        }
        size_t open = line.find("<word ");
        if (open == std::string::npos)
            continue;
        Word word{};
        double yMin = 0, xMax = 0;
        // The four attributes must stand in this order to be read. yMin and xMax are not used
        // afterwards; they are read to get to yMax, the bottom.
        if (std::sscanf(line.c_str() + open,
                        "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &word.x, &yMin,
                        &xMax, &word.bottom) != 4)
            continue;
        size_t start = line.find('>', open) + 1, end = line.rfind("</word>");
        word.text = line.substr(start, end - start);
        words.push_back(word);
    }
    // Takes in words left over when the output ends without a closing page tag. After a complete
    // output the list is empty and this adds nothing.
    endPage();
    return lines;
}

// Gives an empty Grey when the tool's picture is no P5 file or is shorter than its header says;
// the caller takes empty pixels as a failure. The picture is written beside the PDF and removed
// once read.
Grey Render(const std::string& path, int page) {
    std::string prefix = path + ".p" + std::to_string(page);
    image_test::RunTool({"pdftoppm", "-r", std::to_string(kRenderPpi), "-gray", "-f",
                         std::to_string(page), "-l", std::to_string(page), "-singlefile", path,
                         prefix});
    image_test::Bytes file = image_test::ReadFileBytes(prefix + ".pgm");
    std::remove((prefix + ".pgm").c_str());
    Grey grey;
    std::string text(file.begin(), file.end());
    std::istringstream header(text);
    std::string magic;
    int maximum = 0;
    header >> magic >> grey.width >> grey.height >> maximum;
    // One whitespace byte ends the header, and skipping more could eat pixels that happen to have
    // the value of a blank. For "P5", "827 1170" and "255" on three lines, reading stops at offset
    // 15 and the pixels start at 16.
    size_t start = size_t(header.tellg()) + 1;
    if (magic != "P5" || start + size_t(grey.width) * size_t(grey.height) > file.size())
        return Grey{};
    grey.pixels.assign(file.begin() + long(start), file.end());
    return grey;
}

} // namespace

::testing::AssertionResult MatchesCairoReference(const std::string& path,
                                                 const std::string& reference) {
    // 1. A sound file.
    bool ok = false;
    std::string check = ToolText({"qpdf", "--check", path}, &ok);
    if (!ok)
        return ::testing::AssertionFailure() << "qpdf --check " << path << ":\n" << check;
    // 2. Fonts: embedded subsets, each with a Unicode map.
    std::istringstream fonts(ToolText({"pdffonts", path}));
    std::string line;
    while (std::getline(fonts, line)) {
        if (line.empty() || line[0] == '-' || line.compare(0, 4, "name") == 0)
            continue;
        std::istringstream words(line);
        std::vector<std::string> columns;
        for (std::string word; words >> word;)
            columns.push_back(word);
        // The columns are counted from the end because a font type such as "CID TrueType" contains
        // a blank and shifts those behind it. The last two are the object ID, and before them
        // stand uni, sub and emb, at n - 3, n - 4 and n - 5.
        size_t n = columns.size();
        if (n < 6 || columns[n - 5] != "yes" || columns[n - 4] != "yes" || columns[n - 3] != "yes")
            return ::testing::AssertionFailure()
                   << "not an embedded subset with ToUnicode: " << line;
    }
    // 3. The same text on the same lines. (pdftotext -layout itself differs: cairo puts
    // a face's Latin glyphs into a second font and its synthetic bold into a third, with
    // other metrics, and the layout's word and line grouping follows the fonts.)
    std::vector<std::string> lines = TextLines(path), expected = TextLines(reference);
    if (lines != expected) {
        std::string ours, theirs;
        for (const std::string& line : lines)
            ours += line + "\n";
        for (const std::string& line : expected)
            theirs += line + "\n";
        return ::testing::AssertionFailure() << "text differs:\n--- ours\n"
                                             << ours << "--- reference\n"
                                             << theirs;
    }
    // 4. The same pages, to a few pixels.
    int pages = PageCount(path);
    if (pages != PageCount(reference))
        return ::testing::AssertionFailure()
               << pages << " pages, reference " << PageCount(reference);
    for (int page = 1; page <= pages; ++page) {
        Grey ours = Render(path, page), theirs = Render(reference, page);
        // Equal sizes are needed before the loop below, which indexes both pictures with one i,
        // and a picture with pixels keeps the division from having a zero divisor.
        if (ours.pixels.empty() || ours.width != theirs.width || ours.height != theirs.height ||
            ours.pixels.size() != theirs.pixels.size())
            return ::testing::AssertionFailure() << "page " << page << " renders differ in size";
        size_t different = 0;
        // The bytes are widened to int so that the difference can be negative before abs; a
        // difference of exactly 64 still counts as equal.
        for (size_t i = 0; i < ours.pixels.size(); ++i)
            different += std::abs(int(ours.pixels[i]) - int(theirs.pixels[i])) > kGreyTolerance;
        double share = double(different) / double(ours.pixels.size());
        if (share > kMaxDifferentPixels)
            return ::testing::AssertionFailure()
                   << "page " << page << ": " << different << " of " << ours.pixels.size()
                   << " pixels differ from the reference (" << path << ", " << reference << ")";
    }
    return ::testing::AssertionSuccess();
}

} // namespace print_test
