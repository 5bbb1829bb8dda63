#include "tests/app/print/ComposerTestSupport.h"

#include "llib/gen/LDateTime.h"
#include "tests/llib/graphics/PaintTestSupport.h"

#include <cmath>
#include <filesystem>

namespace print_test {

namespace {

// A4 in points.
constexpr int kA4Width = 595;
constexpr int kA4Height = 842;

} // namespace

time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
    time_t t = 0;
    LDateTime::SetDateTime(t, year, month, day, hour, minute, second);
    return t;
}

std::vector<RecordedOp> TextsOf(const Recorder& surface, const std::string& text) {
    std::vector<RecordedOp> found;
    for (const RecordedOp& op : surface.Texts())
        if (op.text == text)
            found.push_back(op);
    return found;
}

RecordedOp OnlyTextOf(const Recorder& surface, const std::string& text) {
    auto found = TextsOf(surface, text);
    EXPECT_EQ(found.size(), 1u) << text;
    return found.empty() ? RecordedOp() : found[0];
}

size_t Count(const Recorder& surface, const std::string& text) {
    return TextsOf(surface, text).size();
}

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
    auto expectedTexts = expected.Texts(), actualTexts = actual.Texts();
    if (expectedTexts.size() != actualTexts.size())
        return ::testing::AssertionFailure()
               << expectedTexts.size() << " texts, not " << actualTexts.size();
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    for (size_t i = 0; i < expectedTexts.size(); ++i) {
        const RecordedOp &a = expectedTexts[i], &b = actualTexts[i];
        if (!(a.text == b.text && a.page == b.page && a.x == b.x && a.y == b.y &&
              (!sameSizes || a.fontSize == b.fontSize))) {
            if (result)
                result = ::testing::AssertionFailure();
            result << a.text << " / " << b.text << "\n";
        }
    }
    return result;
}

void SetMarginedA4(RecordingPrinter& printer) {
    int sides = int(kTestMarginSides), topAndBottom = int(kTestMarginTopBottom);
    printer.unprintableLeft = sides;
    printer.unprintableTop = topAndBottom;
    printer.pageWidth = kA4Width - 2 * sides;
    printer.pageHeight = kA4Height - 2 * topAndBottom;
}

std::vector<DrawnLine> LinesOf(const Recorder& surface) {
    std::vector<DrawnLine> lines;
    for (const RecordedOp& op : surface.Of(RecordedOp::kLine))
        lines.push_back({int(op.x), int(op.y), int(op.x2), int(op.y2)});
    return lines;
}

std::string LayoutText(const std::string& path, int page) {
    std::vector<std::string> command = {"pdftotext", "-layout", "-enc", "UTF-8"};
    if (page > 0) {
        std::string number = std::to_string(page);
        command.insert(command.end(), {"-f", number, "-l", number});
    }
    command.insert(command.end(), {path, "-"});
    return paint_test::ToolOutput(command);
}

Fields StyleFields(const Fields& fields) {
    Fields all = {{"Color1Red", "0"}, {"Color1Green", "0"}, {"Color1Blue", "0"}};
    all.insert(all.end(), fields.begin(), fields.end());
    return all;
}

::testing::AssertionResult SameWordsOnPaper(const std::string& paper, const std::string& file,
                                            int pages) {
    // Below this a word is no page label.
    constexpr double kLabelTop = kA4Height - kTestMarginSides - 1;
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    auto fail = [&result]() -> ::testing::AssertionResult& {
        if (result)
            result = ::testing::AssertionFailure();
        return result;
    };
    for (int page = 1; page <= pages; ++page) {
        auto printed = PdfWords(paper, page);
        auto saved = PdfWords(file, page);
        if (printed.size() != saved.size())
            return fail() << "page " << page << ": " << printed.size() << " words, not "
                          << saved.size();
        for (size_t i = 0; i < printed.size(); ++i) {
            const PdfWord &a = printed[i], &b = saved[i];
            if (a.text != b.text)
                fail() << "page " << page << ": " << a.text << " / " << b.text << "\n";
            if (std::abs(a.xMin - b.xMin) > 1)
                fail() << a.text << " at x " << a.xMin << ", not " << b.xMin << "\n";
            if (b.yMin <= kLabelTop && std::abs(a.yMin - b.yMin) > 1)
                fail() << a.text << " at y " << a.yMin << ", not " << b.yMin << "\n";
        }
    }
    return result;
}

std::map<std::string, image_test::Bytes> Snapshot(const std::string& folder) {
    std::map<std::string, image_test::Bytes> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().string()] = image_test::ReadFileBytes(entry.path().string());
    return files;
}

} // namespace print_test
