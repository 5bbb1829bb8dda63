/*
 * Measures and draws text, resolves fonts, and checks the results mostly as relations: a height is
 * a number of lines times the line height, a width a number of letters times the letter width.
 * Measuring tests set a font in a paint context, pass a box and a format through one small helper,
 * and compare the sizes. Drawing tests paint on an image and read back which rows, columns or
 * colours hold ink. Where laid out text may be reused, the reference answer comes from a new
 * thread, joined before its result is read. The font tests resolve faces, weights and control
 * fonts without drawing.
 */
#include "llib/graphics/LTextLayout.h"
#include "llib/gen/LString.h"
#include "llib/graphics/LFontConfig.h"
#include "llib/graphics/LPaintSurface.h"
#include "llib/graphics/LPaintView.h"
#include "tests/llib/graphics/PaintTestSupport.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

using paint_test::ImageTarget;

namespace {

// Plain ASCII with a space between words, so every byte is one character. The mixed text next to
// it has characters of several bytes, which is why lengths must not be taken as character counts.
constexpr const char* kLatin = "The quick brown fox jumps over the lazy dog";
constexpr const char* kMixed = "請求書 Invoice 合計 ¥1,000 お支払い期限";
const LBoundingBox2T<float> kUnbounded;
// Text measured with this still breaks at the line break characters in it; it is only never
// wrapped to a width.
const LDrawTextFormat kOneLine;
// Platform point sizes are kept in 1/1024 points.
constexpr float kPointTolerance = 1.0f / 1024;

// A context with an 11-point Helvetica (program size 11 x 17 / 13).
void UseHelvetica(LPaintContext& context, float programSize = 11 * kLFontSizeRatio) {
    // The size is in program units: a caller that passes 30 gets 30 x 13 / 17, about 22.9 points.
    // Only the font of the context is replaced, so colours and outline settings stay as they were.
    context.font = LGuiFont(programSize, kLFontWeightRegular, 0, false, false, "Helvetica", false);
}

// Starts at zero, which lets the growth test compare its first prefix with an empty "previous"
// size.
struct Size {
    float width = 0, height = 0;
};

// Returns the two output values as one, so that a test can divide or compare a measurement within
// an expression. The box is given by its edges, not by a position and a size.
Size Measure(const LPaintContext& context, const char* text, LBoundingBox2T<float> box,
             LDrawTextFormat format) {
    Size s;
    LPaintSurface::MeasureText(context, s.width, s.height, text, box, format);
    return s;
}

// The unit for every height in lines. It depends on the font of the context, so it has to be taken
// after the font is set and again when the font changes.
float LineHeight(const LPaintContext& context) {
    return Measure(context, "Mg", kUnbounded, kOneLine).height;
}

// A view with fixed answers: a 16-point bold, underlined Times as the control font and a backing
// scale of 2. The sizes expected in the control and dialog font test are derived from these two
// numbers.
class FontView : public LPaintView {
public:
    void GetBoundsSize(double& width, double& height) const override { width = height = 0; }
    double GetBackingScaleFactor() const override { return scale; }
    void SetNeedsDisplay() override {}
    bool GetControlFont(LGuiFont& font) const override {
        font = LGuiFont(16 * kLFontSizeRatio, true, true, false, "Times", false);
        return true;
    }
    double scale = 2;
};

} // namespace

TEST(LTextMeasure, EmptyTextIsNothing) {
    LPaintContext context;
    Size s = Measure(context, "", LBoundingBox2T<float>(0, 0, 100, 100), kOneLine);
    EXPECT_EQ(s.width, 0);
    EXPECT_EQ(s.height, 0);
    s = Measure(context, nullptr, kUnbounded, kOneLine);
    EXPECT_EQ(s.width, 0);
    EXPECT_EQ(s.height, 0);
}

// Adding a character must never make the natural width or the wrapped height smaller.
TEST(LTextMeasure, GrowsWithTheText) {
    LPaintContext context;
    UseHelvetica(context);
    for (const char* text : {kLatin, kMixed}) {
        // Prefixes ending on whole characters, natural and wrapped.
        Size previous, previousWrapped;
        for (size_t n = 1; n <= strlen(text); ++n) {
            // A byte of the form 10xxxxxx continues a UTF-8 character, so a prefix that stops
            // before one would split it. For a three-byte character at the start, n = 1 and n = 2
            // are skipped and n = 3 is measured. At the full length text[n] is the terminating
            // zero, so the whole text is measured too.
            if ((text[n] & 0xC0) == 0x80)
                continue;
            std::string prefix(text, n);
            Size natural = Measure(context, prefix.c_str(), kUnbounded, kOneLine);
            Size wrapped =
                Measure(context, prefix.c_str(), LBoundingBox2T<float>(0, 0, 80, FLT_MAX),
                        LDrawTextFormat(0, 0, kLTextWrap, kLTextTrimClip));
            // The small allowance absorbs rounding in the layout. The wrapped width is only held
            // to the 80 units of the box, not to growth.
            EXPECT_GE(natural.width + 0.01f, previous.width) << prefix;
            EXPECT_GE(wrapped.height + 0.01f, previousWrapped.height) << prefix;
            EXPECT_LE(wrapped.width, 80.01f) << prefix;
            previous = natural;
            previousWrapped = wrapped;
        }
        // After the loop this is the size of the whole text. Being wider than 100, it also shows
        // that the 80-unit box really had to wrap it.
        EXPECT_GT(previous.width, 100) << text;
    }
}

TEST(LTextMeasure, WrappedHeightIsLinesTimesLineHeight) {
    LPaintContext context;
    UseHelvetica(context);
    float line = LineHeight(context);
    // Bounds for an 11-point font: more than the point size and less than 16.5, so a line height
    // in the wrong unit is noticed before it is used as a measure below.
    EXPECT_GT(line, 11);
    EXPECT_LT(line, 11 * 1.5);
    Size natural = Measure(context, kLatin, kUnbounded, kOneLine);
    EXPECT_FLOAT_EQ(natural.height, line);
    // A box with no area measures unbounded, wrapping or not.
    Size empty = Measure(context, kLatin, LBoundingBox2T<float>(0, 0, 0, 100),
                         LDrawTextFormat(0, 0, kLTextWrap, kLTextTrimWord));
    EXPECT_FLOAT_EQ(empty.width, natural.width);
    for (float width : {60.0f, 100.0f, 150.0f}) {
        // The line count comes from a layout set up by hand with the same text, box and format as
        // the measuring call, so the two ways into the layout code have to agree.
        LTextLayout layout(context);
        layout.SetText(kLatin);
        layout.SetBoundingRect(0, 0, width, FLT_MAX);
        layout.SetFormat(LDrawTextFormat(0, 0, kLTextWrap, kLTextTrimWord));
        int lines = layout.GetLineCount();
        EXPECT_GT(lines, 1) << width;
        Size wrapped = Measure(context, kLatin, LBoundingBox2T<float>(0, 0, width, FLT_MAX),
                               LDrawTextFormat(0, 0, kLTextWrap, kLTextTrimWord));
        EXPECT_NEAR(wrapped.height, lines * line, 0.01) << width;
        EXPECT_LE(wrapped.width, width) << width;
    }
    // A bounded height keeps the whole lines that fit.
    Size cut = Measure(context, kLatin, LBoundingBox2T<float>(0, 0, 60, 2.5f * line),
                       LDrawTextFormat(0, 0, kLTextWrap, kLTextTrimWord));
    EXPECT_NEAR(cut.height, 2 * line, 0.01);
}

TEST(LTextMeasure, AWordOfAnyLengthBreaksIntoFullLines) {
    // Every line of one long word holds as many characters as the first (a whole number
    // of them, as wide as the widest line), also far beyond the 2^31 layout units a line
    // can sum.
    LPaintContext context;
    UseHelvetica(context);
    float line = LineHeight(context);
    // Ten letters divided by ten spread the rounding of a single measurement, which matters as the
    // width is used as a divisor below.
    float b = Measure(context, "bbbbbbbbbb", kUnbounded, kOneLine).width / 10;
    const LDrawTextFormat wrapped(0, 0, kLTextWrap, kLTextTrimClip);
    struct Case {
        size_t length;
        float width;
    } cases[] = {{200, 100}, {257, 100}, {1000, 100}, {400000, 3000}};
    for (const Case& c : cases) {
        const LBoundingBox2T<float> box(0, 0, c.width, FLT_MAX);
        // The letters per line are found by measuring: the widest line of a 1000-letter word
        // divided by the width of one letter. Rounding removes the small error of that division,
        // so the result can be used as a count.
        float perLine =
            std::round(Measure(context, std::string(1000, 'b').c_str(), box, wrapped).width / b);
        Size s = Measure(context, std::string(c.length, 'b').c_str(), box, wrapped);
        EXPECT_LE(s.width, c.width) << c.length;
        // A word shorter than one line is as wide as its own letters, hence the smaller of the two
        // counts.
        EXPECT_NEAR(s.width / b, std::min<float>(perLine, c.length), 0.01) << c.length;
        // The last line may be partly filled and still counts in full. If a line held 16 letters,
        // 257 of them would need 17 lines: 16 full ones and one with a single letter.
        EXPECT_NEAR(s.height, std::ceil(c.length / perLine) * line, 0.01) << c.length;
    }
    // A long word starts a line of its own; the word after it may end its last line.
    const LBoundingBox2T<float> box(0, 0, 100, FLT_MAX);
    float perLine =
        std::round(Measure(context, std::string(1000, 'b').c_str(), box, wrapped).width / b);
    std::string text = "ab cd " + std::string(1000, 'b') + " ef";
    float lines = Measure(context, text.c_str(), box, wrapped).height / line;
    // "ab cd" takes the first line and the long word its own full lines; "ef" either fits behind
    // the word's end or needs one more line. With 16 letters a line the word takes 63 lines, so
    // the total is 64 or 65.
    EXPECT_GE(lines, 1 + std::ceil(1000 / perLine) - 0.01);
    EXPECT_LE(lines, 2 + std::ceil(1000 / perLine) + 0.01);
}

TEST(LTextMeasure, LineBreaksInEveryForm) {
    LPaintContext context;
    UseHelvetica(context);
    float line = LineHeight(context);
    for (const char* text : {"first\r\nsecond", "first\nsecond", "first\rsecond"}) {
        Size s = Measure(context, text, kUnbounded, kOneLine);
        EXPECT_NEAR(s.height, 2 * line, 0.01) << text;
        // The width is that of the wider line alone, so the break characters themselves add
        // nothing to it.
        EXPECT_FLOAT_EQ(s.width, Measure(context, "second", kUnbounded, kOneLine).width);
    }
    // Each \r\n pair counts as one break, and the empty line between the two pairs has the full
    // line height: "a", nothing, "b".
    EXPECT_NEAR(Measure(context, "a\r\n\r\nb", kUnbounded, kOneLine).height, 3 * line, 0.01);
}

TEST(LTextMeasure, WordAndCharacterWrapping) {
    LPaintContext context;
    UseHelvetica(context);
    const char* text = "aaaa bbbbbb";
    // Exactly enough for three of the six b's after "aaaa ". The extra half unit keeps rounding
    // from pushing the third one to the next line.
    float room = Measure(context, "aaaa bbb", kUnbounded, kOneLine).width + 0.5f;
    LBoundingBox2T<float> box(0, 0, room, FLT_MAX);
    Size word = Measure(context, text, box, LDrawTextFormat(0, 0, kLTextWrap, kLTextTrimWord));
    Size character =
        Measure(context, text, box, LDrawTextFormat(0, 0, kLTextWrap, kLTextTrimCharacter));
    // Words stay whole: the first line is "aaaa"; characters fill the line first.
    EXPECT_NEAR(word.width, Measure(context, "bbbbbb", kUnbounded, kOneLine).width, 0.5);
    // Broken by characters, the first line is "aaaa bbb", which is wider than "bbbbbb", the widest
    // line when words stay whole.
    EXPECT_GT(character.width, word.width);
    EXPECT_LE(character.width, room);
    // A word longer than the line is still broken inside.
    Size longWord =
        Measure(context, "bbbbbbbbbbbbbbbbbbbbbbbb", LBoundingBox2T<float>(0, 0, 40, FLT_MAX),
                LDrawTextFormat(0, 0, kLTextWrap, kLTextTrimWord));
    EXPECT_LE(longWord.width, 40);
    EXPECT_GT(longWord.height, 2 * LineHeight(context));
    // ... without a hyphen: the widest line is a whole number of b's.
    float b = Measure(context, "bbbbbbbbbb", kUnbounded, kOneLine).width / 10;
    EXPECT_NEAR(longWord.width / b, std::round(longWord.width / b), 0.01);
}

TEST(LTextMeasure, EllipsisWhereTheTextIsCut) {
    LPaintContext context;
    UseHelvetica(context);
    float line = LineHeight(context);
    // The first two cases are cut for different reasons: the wrapped text by the height, which
    // holds two lines of more, and the unwrapped text by the width. The last case is unwrapped
    // too, but 1000 units are enough for it, so nothing is cut.
    struct Case {
        int wrapping, trimming;
        float width, height;
        bool ellipsized;
    } cases[] = {
        {kLTextWrap, kLTextTrimEllipsis, 80, 2.5f * line, true},
        {kLTextNoWrapping, kLTextTrimEllipsis, 80, 2.5f * line, true},
        {kLTextWrap, kLTextTrimEllipsis, 80, FLT_MAX, false},       // everything fits
        {kLTextWrap, kLTextTrimWord, 80, 2.5f * line, false},       // cut without an ellipsis
        {kLTextNoWrapping, kLTextTrimClip, 80, 2.5f * line, false}, // clipped
        {kLTextNoWrapping, kLTextTrimEllipsis, 1000, line, false},
    };
    for (const Case& c : cases) {
        LTextLayout layout(context);
        layout.SetText(kLatin);
        layout.SetBoundingRect(0, 0, c.width, c.height);
        layout.SetFormat(LDrawTextFormat(0, 0, c.wrapping, c.trimming));
        EXPECT_EQ(layout.IsEllipsized(), c.ellipsized)
            << c.wrapping << " " << c.trimming << " " << c.width;
        double w, h;
        layout.Measure(w, h);
        // The larger of the box and one line is allowed, with a little room for rounding in the
        // case where the box is exactly one line high.
        EXPECT_LE(h, std::max(double(c.height), double(line)) + 0.01);
        // Only a text that ends in an ellipsis is held to the width of the box; an unwrapped text
        // that is merely clipped may measure wider.
        EXPECT_TRUE(!c.ellipsized || w <= c.width + 0.01);
    }
}

TEST(LTextMeasure, InvalidTextIsStillMeasured) {
    LPaintContext context;
    // 0xE3 0x81 starts a three-byte character that "b" interrupts, and 0xFF occurs nowhere in
    // UTF-8. Valid letters stand around them, so there is something to measure whatever becomes of
    // the bad bytes.
    const char broken[] = {'a', char(0xE3), char(0x81), 'b', char(0xFF), 0};
    Size s = Measure(context, broken, kUnbounded, kOneLine);
    EXPECT_GT(s.width, 0);
    EXPECT_GT(s.height, 0);
}

TEST(LTextMeasure, SameAnswerOnEveryThread) {
    LPaintContext context;
    UseHelvetica(context);
    LBoundingBox2T<float> box(0, 0, 90, FLT_MAX);
    LDrawTextFormat wrap(0, 0, kLTextWrap, kLTextTrimWord);
    Size expected = Measure(context, kMixed, box, wrap);
    // Sized before the threads start and not changed afterwards, so each thread writes its own
    // element and no lock is needed.
    std::vector<Size> results(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&, i] {
            // Every thread has a context of its own; only the text, the box and the format are
            // shared, and these are just read.
            LPaintContext own;
            UseHelvetica(own);
            for (int n = 0; n < 20; ++n)
                results[i] = Measure(own, kMixed, box, wrap);
        });
    // All threads must have ended before the results are read, and before the locals they hold by
    // reference go out of scope.
    for (std::thread& t : threads)
        t.join();
    for (const Size& s : results) {
        EXPECT_FLOAT_EQ(s.width, expected.width);
        EXPECT_FLOAT_EQ(s.height, expected.height);
    }
}

// Layouts are reused between calls: a text measured again in another font, face, style,
// width or format, or after many other texts, answers for what it is asked now.
TEST(LTextMeasure, ReusedLayoutsAnswerForTheSettingsAsked) {
    LPaintContext context;
    UseHelvetica(context);
    LBoundingBox2T<float> narrow(0, 0, 90, FLT_MAX);
    LDrawTextFormat wrap(0, 0, kLTextWrap, kLTextTrimWord);
    // The reference for the end of the test, where the same text, font, box and format are asked
    // for again after everything in between.
    Size first = Measure(context, kMixed, narrow, wrap);
    Size natural = Measure(context, kMixed, kUnbounded, kOneLine);
    Size wide = Measure(context, kMixed, LBoundingBox2T<float>(0, 0, 180, FLT_MAX), wrap);
    // The three measurements share text and font and differ only in box and format, so an answer
    // kept for one of them would be wrong for the others.
    EXPECT_GT(natural.width, wide.width);
    EXPECT_GT(first.height, wide.height);
    UseHelvetica(context, 22 * kLFontSizeRatio);
    Size large = Measure(context, kMixed, narrow, wrap);
    EXPECT_GT(large.height, first.height);
    context.font =
        LGuiFont(11 * kLFontSizeRatio, kLFontWeightBold, 0, false, false, "Helvetica", false);
    EXPECT_GT(Measure(context, kMixed, kUnbounded, kOneLine).width, natural.width);
    context.font =
        LGuiFont(11 * kLFontSizeRatio, kLFontWeightRegular, 0, false, false, "Times", false);
    EXPECT_NE(Measure(context, kMixed, kUnbounded, kOneLine).width, natural.width);
    UseHelvetica(context);
    // Three thousand different short texts in the same font and box come between the first
    // measurement and its repetition. Whether the old layout is still kept or has to be made
    // again, the answer must be the same.
    for (int i = 0; i < 3000; ++i)
        Measure(context, std::to_string(i).c_str(), narrow, wrap);
    Size again = Measure(context, kMixed, narrow, wrap);
    EXPECT_FLOAT_EQ(again.width, first.width);
    EXPECT_FLOAT_EQ(again.height, first.height);
}

// A text of one line laid out once serves the other widths it fits: measured after it was
// laid out unbounded and at other widths, each width (wider, just as wide, narrower, in
// each alignment) answers as on a thread that laid out nothing before.
TEST(LTextMeasure, OneLineLaidOutAtOtherWidthsAnswersAsAFreshLayout) {
    LPaintContext context;
    UseHelvetica(context);
    // Differs from the plain mixed text, which other tests measure, so this text is not laid out
    // before the test does so itself.
    const std::string text = std::string(kMixed) + " one line";
    float natural = Measure(context, text.c_str(), kUnbounded, kOneLine).width;
    // The order matters: the check at the end compares the entry one unit too narrow with the
    // entry exactly as wide as the text. The first of these has to wrap, so it must be taller.
    struct Case {
        float width;
        int alignmentX;
    } cases[] = {{natural + 40, 0}, {natural + 1, 0}, {natural, 0},  {natural - 1, 0},
                 {natural / 2, 0},  {natural + 40, 1}, {natural + 40, 2}, {natural / 2, 2}};
    auto measure = [&](const LPaintContext& c, const Case& k) {
        LDrawTextFormat format(k.alignmentX, 0, kLTextWrap, kLTextTrimWord);
        return Measure(c, text.c_str(), LBoundingBox2T<float>(0, 0, k.width, FLT_MAX), format);
    };
    // All widths run one after another on this thread, after the unbounded measurement above, so
    // each one can meet a layout made for an earlier width.
    std::vector<Size> reused;
    for (const Case& k : cases)
        reused.push_back(measure(context, k));
    // Each on a thread of its own: no layout of the text at another width.
    std::vector<Size> fresh;
    // Each thread is joined before the next one starts, so the results can be appended without a
    // lock and stay in the order of the cases.
    for (const Case& k : cases)
        std::thread([&] {
            LPaintContext alone;
            UseHelvetica(alone);
            fresh.push_back(measure(alone, k));
        }).join();
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_FLOAT_EQ(reused[i].width, fresh[i].width) << i;
        EXPECT_FLOAT_EQ(reused[i].height, fresh[i].height) << i;
    }
    EXPECT_GT(reused[3].height, reused[2].height);
}

// A long word cut page by page, as a table cell is: each page's part is fitted on a longer
// leading part, then measured alone, and the next page goes on from the cut. The lines
// found for one call serve the next ones; every answer is the one a thread that laid out
// nothing before gives.
TEST(LTextMeasure, LongWordCutPageByPageAnswersAsAFreshLayout) {
    static const char* const kLetters[] = {"a", "b", "c", "d", "e", "f", "g", "h",
                                           "x", "y", "z", "é", "ü", "W", "1", "2"};
    std::string word;
    // A fixed start value gives the same word in every run. The unsigned product wraps around by
    // the rules of the language, and the upper bits are used because the low bits of such a
    // generator repeat after few steps. Two of the sixteen letters take two bytes, so the word may
    // end one byte past the limit.
    unsigned state = 7;
    while (word.size() < 12000) {
        state = state * 1103515245u + 12345;
        word += kLetters[(state >> 16) % 16];
    }
    // The lengths are in bytes. Sizes are compared exactly, without a tolerance, because a reused
    // line must give the very same numbers as a new one.
    struct Answers {
        size_t fits = 0, partFits = 0;
        Size part;
        bool operator==(const Answers& o) const {
            return fits == o.fits && partFits == o.partFits && part.width == o.part.width &&
                   part.height == o.part.height;
        }
    };
    const float width = 120;
    // The fit on a longer part first, or (fresh) the part alone first.
    auto answer = [&](const std::string& rest, float page, size_t partLength) {
        LPaintContext context;
        UseHelvetica(context);
        float line = LineHeight(context);
        Answers a;
        // Takes the part's length from the argument or, when that is 0, from the fit. In the
        // second case the fit has to be made first.
        auto measurePart = [&] {
            std::string part = rest.substr(0, partLength ? partLength : a.fits);
            // Three lines are less than the lowest page of 150 units holds, so this fit ends
            // inside the part.
            a.partFits =
                LPaintSurface::MeasureFittingLength(context, part.c_str(), width, 3 * line);
            a.part = Measure(context, part.c_str(), LBoundingBox2T<float>(0, 0, width, FLT_MAX),
                             LDrawTextFormat(0, 0, kLTextWrap, kLTextTrimClip));
        };
        if (partLength)
            measurePart();
        // Longer than the part that fits, so the fit lays out text beyond the cut, as it does for
        // a cell that goes on over the next page.
        std::string probe = rest.substr(0, std::min<size_t>(rest.size(), 2400));
        a.fits = LPaintSurface::MeasureFittingLength(context, probe.c_str(), width, page);
        if (!partLength)
            measurePart();
        return a;
    };
    std::string rest = word;
    for (float page : {150.0f, 400.0f, 400.0f, 400.0f, 250.0f}) {
        Answers here = answer(rest, page, 0);
        Answers fresh;
        // The same questions in the opposite order: the part first, then the longer probe. It
        // needs the length found above to cut the same part, so it cannot run before or beside
        // that call.
        std::thread([&] { fresh = answer(rest, page, here.fits); }).join();
        EXPECT_TRUE(here == fresh) << page << " " << here.fits << " " << fresh.fits;
        // A fit of 0 would leave the rest unchanged, and the next page would start at the same
        // place again.
        ASSERT_GT(here.fits, 0u);
        ASSERT_LT(here.fits, rest.size());
        EXPECT_GT(here.partFits, 0u);
        EXPECT_LT(here.partFits, here.fits);
        // The next page starts at the cut, so its text begins in the middle of what was laid out
        // for this one.
        rest.erase(0, here.fits);
    }
}

TEST(LTextDraw, NothingForEmptyTextOrRectangle) {
    ImageTarget target(100, 40);
    LPaintSurface::DrawText(target.context, "", 0, 0, 100, 40, 0, 0, 0, 0);
    LPaintSurface::DrawText(target.context, nullptr, 0, 0, 100, 40, 0, 0, 0, 0);
    LPaintSurface::DrawText(target.context, "text", 0, 0, 0, 40, 0, 0, 0, 0);
    LPaintSurface::DrawText(target.context, "text", 0, 0, 100, -1, 0, 0, 0, 0);
    // This entry point takes one more argument than DrawText; it too must draw nothing when the
    // height is 0.
    LPaintSurface::_DrawText(target.context, "text", 0, 0, 100, 0, 0, 0, 0, 0, true);
    EXPECT_FALSE(target.AnyInk(0, 0, 100, 40));
    // The same text in a proper rectangle does leave ink, which shows that the check above can
    // tell the difference.
    LPaintSurface::DrawText(target.context, "text", 0, 0, 100, 40, 0, 0, 0, 0);
    EXPECT_TRUE(target.AnyInk(0, 0, 100, 40));
}

TEST(LTextDraw, DrawnTextStaysWithinWhatWasMeasured) {
    // A word broken on many lines, and one line wider than the 2^31 layout units a line
    // can sum.
    const std::string longWord(5000, 'b'), endlessLine(400000, 'b');
    struct Case {
        const char* text;
        float width, height;
        int wrapping, trimming;
    } cases[] = {
        {longWord.c_str(), 120, 200, kLTextWrap, kLTextTrimClip},
        {endlessLine.c_str(), 120, 30, kLTextNoWrapping, kLTextTrimClip},
        {kLatin, 120, 200, kLTextWrap, kLTextTrimWord},
        {kLatin, 120, 30, kLTextWrap, kLTextTrimWord},
        {kLatin, 120, 30, kLTextWrap, kLTextTrimEllipsis},
        {kLatin, 120, 200, kLTextNoWrapping, kLTextTrimClip},
        {kMixed, 90, 200, kLTextWrap, kLTextTrimCharacter},
        {"one\ntwo\nthree\nfour", 120, 40, kLTextNoWrapping, kLTextTrimClip},
    };
    for (const Case& c : cases) {
        // Larger than any of the boxes on every side, so ink outside the box lands on the image
        // and is counted instead of being lost at its edge.
        ImageTarget target(200, 220);
        UseHelvetica(target.context);
        // The box takes its right and bottom edges, while the drawing call below takes a width and
        // a height. Both describe the same rectangle at (10, 10).
        LBoundingBox2T<float> box(10, 10, 10 + c.width, 10 + c.height);
        LDrawTextFormat format(0, 0, c.wrapping, c.trimming);
        Size measured = Measure(target.context, c.text, box, format);
        LPaintSurface::_DrawText(target.context, c.text, 10, 10, c.width, c.height, 0, 0,
                                 c.wrapping, c.trimming, false);
        int firstRow, endRow, firstColumn, endColumn;
        target.InkRows(firstRow, endRow);
        target.InkColumns(firstColumn, endColumn);
        EXPECT_GE(firstRow, 10) << std::string(c.text).substr(0, 40);
        // Clipped text can measure larger than its box, so the smaller of the two is the limit. It
        // is rounded up because a partly covered row counts as ink.
        EXPECT_LE(endRow, 10 + std::ceil(std::min(measured.height, c.height)))
            << std::string(c.text).substr(0, 40);
        EXPECT_GE(firstColumn, 9) << std::string(c.text).substr(
            0, 40); // a glyph's ink may start left of its origin
        EXPECT_LE(endColumn, 10 + std::ceil(std::min(measured.width, c.width)) + 1)
            << std::string(c.text).substr(0, 40);
    }
}

// A page's part cut from a long word, drawn on an image after the fit laid out a longer
// part, shows the pixels it shows when drawn on its own.
TEST(LTextDraw, APartCutFromALongWordDrawsAsOnItsOwn) {
    std::string word;
    unsigned state = 3;
    while (word.size() < 3000) {
        state = state * 1103515245u + 12345;
        word += char('a' + (state >> 16) % 26);
    }
    const LDrawTextFormat format(kLAlignLeft, kLAlignTop, kLTextWrap, kLTextTrimClip);
    // With fitFirst the length is found here and written to the caller's variable; without it the
    // length must already be there. The fitted drawing therefore has to come first.
    auto draw = [&](ImageTarget& target, size_t& fits, bool fitFirst) {
        UseHelvetica(target.context);
        if (fitFirst)
            fits = LPaintSurface::MeasureFittingLength(target.context, word.c_str(), 120, 150);
        std::string part = word.substr(0, fits);
        LPaintSurface::_DrawText(target.context, part.c_str(), 10, 10, 120, 200, format.alignmentX,
                                 format.alignmentY, format.wrapping, format.trimming, false);
    };
    ImageTarget cut(140, 220), alone(140, 220);
    size_t fits = 0;
    draw(cut, fits, true);
    ASSERT_GT(fits, 0u);
    std::thread([&] { draw(alone, fits, false); }).join();
    int first, end;
    cut.InkRows(first, end);
    // The part reaches well down the image, so many lines are compared, yet it stays within the
    // 150 units it was fitted to although the drawing box is 200 high.
    EXPECT_GT(end, 100);
    EXPECT_LE(end, 10 + 150);
    auto pixels = [](ImageTarget& target) {
        // Cairo may still hold back drawing operations, and its pixel data may be read directly
        // only after a flush.
        cairo_surface_flush(target.Surface());
        const unsigned char* data = cairo_image_surface_get_data(target.Surface());
        return std::string(reinterpret_cast<const char*>(data),
                           size_t(cairo_image_surface_get_stride(target.Surface())) *
                               size_t(cairo_image_surface_get_height(target.Surface())));
    };
    EXPECT_TRUE(pixels(cut) == pixels(alone));
}

TEST(LTextDraw, AlignmentPlacesTheText) {
    // One line in a box 40 units taller than the line: centred starts 20 lower.
    ImageTarget reference(300, 100);
    UseHelvetica(reference.context);
    float line = LineHeight(reference.context);
    float lineWidth = Measure(reference.context, "Mg", kUnbounded, kOneLine).width;
    LPaintSurface::_DrawText(reference.context, "Mg", 0, 0, 300, line + 40, 0, 0, 0, 0, false);
    int topFirst, topEnd, leftFirst, leftEnd;
    reference.InkRows(topFirst, topEnd);
    reference.InkColumns(leftFirst, leftEnd);
    // The alignments to draw with and the shift they should cause. The free height is 40, so
    // centring moves the text down by 20 and bottom alignment by 40; across, the free space is 300
    // less the width of the line.
    struct Case {
        int x, y;
        int dx, dy;
    } cases[] = {{1, 1, int(std::lround((300 - lineWidth) / 2)), 20},
                 {2, 2, int(std::lround(300 - lineWidth)), 40},
                 {0, 2, 0, 40}};
    for (const Case& c : cases) {
        ImageTarget target(300, 100);
        UseHelvetica(target.context);
        LPaintSurface::_DrawText(target.context, "Mg", 0, 0, 300, line + 40, c.x, c.y, 0, 0, false);
        int first, end, firstColumn, endColumn;
        target.InkRows(first, end);
        target.InkColumns(firstColumn, endColumn);
        // Comparing with the ink of the reference drawing cancels the gap between the edge of the
        // line and its glyphs, so only the shift remains, give or take one pixel.
        EXPECT_NEAR(first - topFirst, c.dy, 1) << c.x << " " << c.y;
        EXPECT_NEAR(firstColumn - leftFirst, c.dx, 1) << c.x << " " << c.y;
    }
    // Wrapped and centred: every line centred on the box.
    ImageTarget wrapped(200, 200);
    UseHelvetica(wrapped.context);
    LPaintSurface::DrawText(wrapped.context, kLatin, 0, 0, 200, 200, 1, 0, 1, 2);
    int first, end;
    wrapped.InkColumns(first, end);
    // With equal margins the left edge is 200 minus the right edge, so the two add up to the width
    // of the image.
    EXPECT_NEAR(first + end, 200, 3);
}

TEST(LTextDraw, TextInTheContextColourAndOutline) {
    ImageTarget target(200, 60);
    UseHelvetica(target.context, 30);
    target.context.textColor = LGuiColorAlpha(0, 0, 255, 255);
    LPaintSurface::DrawText(target.context, "HI", 0, 0, 200, 60, 0, 0, 0, 0);
    // Only fully covered pixels have exactly this colour; those on the edge of a glyph are blended
    // and not counted.
    EXPECT_GT(target.CountPixels(paint_test::Rgba(0, 0, 255, 255)), 10);

    ImageTarget outlined(200, 60);
    UseHelvetica(outlined.context, 40);
    // The letters themselves are fully transparent, so the red pixels counted below can only come
    // from the outline.
    outlined.context.textColor = LGuiColorAlpha(0, 0, 0, 0);
    outlined.context.outlineColor = LGuiColorAlpha(255, 0, 0, 255);
    outlined.context.outlineWidth = 8;
    outlined.context.bOutline = true;
    LPaintSurface::DrawText(outlined.context, "HI", 0, 0, 200, 60, 0, 0, 0, 0);
    EXPECT_GT(outlined.CountPixels(paint_test::Rgba(255, 0, 0, 255)), 20);
}

TEST(LTextDraw, VertHorzCenterWrapsAndCentres) {
    ImageTarget target(120, 120);
    UseHelvetica(target.context);
    LPaintSurface::DrawTextVertHorzCenter(target.context, kLatin, 10, 10, 100, 100);
    int first, end, firstColumn, endColumn;
    target.InkRows(first, end);
    target.InkColumns(firstColumn, endColumn);
    // The box runs from 10 to 110, so these are the margins above and below the ink. The tolerance
    // allows for the ink not filling its first and last lines evenly.
    EXPECT_NEAR(first - 10, 110 - end, 4);
    EXPECT_NEAR(firstColumn - 10, 110 - endColumn, 4);
    EXPECT_GE(firstColumn, 10);
    EXPECT_LE(endColumn, 110);
}

TEST(LGuiFont, SizesAndFaces) {
    EXPECT_FLOAT_EQ(LMacFontSizeGetRatio(), 17.0f / 13.0f);
    LGuiFont bold(17, true, true, false, "Helvetica", false);
    // 17 program units times 13 / 17 are 13 points.
    EXPECT_FLOAT_EQ(bold.GetPointSize(), 13);
    EXPECT_TRUE(bold.IsBold());
    EXPECT_TRUE(bold.bUnderline);
    EXPECT_FALSE(bold.bSystemFont);
    char family[kLFixedBufferSize];
    bold.GetFamilyName(family);
    EXPECT_STREQ(family, "Helvetica");

    // A weight of 0 leaves the choice to the face: 400 unless the name itself says bold. No face,
    // an empty one or the system font's own name give the system font. An unknown face gets the
    // same family and keeps its weight, but does not count as the system font. The Liberation
    // entries need those fonts to be installed.
    struct Case {
        const char* face;
        int weight;
        const char* family;
        bool systemFont;
        int expectedWeight;
        bool italic;
    } cases[] = {
        {nullptr, 0, kLSystemFontFamily, true, 400, false},
        {"", 700, kLSystemFontFamily, true, 700, false},
        {".AppleSystemUIFont", 0, kLSystemFontFamily, true, 400, false},
        {"MS Gothic", 300, "MS Gothic", false, 300, false},               // a face the rules map
        {"Liberation Serif", 900, "Liberation Serif", false, 900, false}, // installed
        {"LiberationSans-BoldItalic", 0, "Liberation Sans", false, 700, true}, // a font name
        {"Liberation Mono Bold", 0, "Liberation Mono", false, 700, false},     // a full name
        {"No Such Face Anywhere", 500, kLSystemFontFamily, false, 500, false},
    };
    for (const Case& c : cases) {
        LGuiFont font(20 * kLFontSizeRatio, c.weight, 0, false, false, c.face, true);
        font.GetFamilyName(family);
        EXPECT_STREQ(family, c.family) << (c.face ? c.face : "null");
        EXPECT_EQ(font.bSystemFont, c.systemFont) << (c.face ? c.face : "null");
        EXPECT_EQ(font.GetWeight(), c.expectedWeight) << (c.face ? c.face : "null");
        EXPECT_EQ(font.IsItalic(), c.italic) << (c.face ? c.face : "null");
        EXPECT_TRUE(font.bStrikethrough);
        EXPECT_NEAR(font.GetPointSize(), 20, kPointTolerance);
    }
    // Copies own their platform font; SetBold changes only the copy.
    LGuiFont copy(bold);
    copy.SetBold(false);
    EXPECT_TRUE(bold.IsBold());
    EXPECT_FALSE(copy.IsBold());
    LGuiFontEx extended(copy);
    EXPECT_FALSE(extended.IsBold());
    EXPECT_TRUE(extended.bUnderline);
}

TEST(LGuiFont, FamiliesComeFromTheRules) {
    EXPECT_TRUE(LFontConfigLoadProgramFonts());
    for (const char* face :
         {"MS Gothic", "MS PGothic", "MS UI Gothic", "Osaka", "MS Mincho", "Helvetica", "Arial",
          "Times", "Times New Roman", "IPAGothic", "Liberation Sans"})
        EXPECT_TRUE(LFontConfigIsFamily(face)) << face;
    EXPECT_FALSE(LFontConfigIsFamily("No Such Face Anywhere"));
    // An empty name is no family here, although a font made with one falls back to the system
    // family.
    EXPECT_FALSE(LFontConfigIsFamily(""));
}

TEST(LGuiFont, ControlAndDialogFonts) {
    FontView view;
    LGuiFont font;
    // The control's 16 points times 1.5 are 24. Each style is taken from the control or forced on
    // or off, independently of the others; the checks below follow their order.
    font.CreateFromControl(&view, 1.5f, nullptr, kLFontStyleFromControl, kLFontStyleOn,
                           kLFontStyleFromControl, kLFontStyleOff);
    EXPECT_FLOAT_EQ(font.GetPointSize(), 24);
    EXPECT_TRUE(font.IsBold());   // from the control
    EXPECT_TRUE(font.IsItalic()); // on
    EXPECT_TRUE(font.bUnderline); // from the control
    EXPECT_FALSE(font.bStrikethrough);
    EXPECT_TRUE(font.bSystemFont); // no face given

    // Without a view: the system size and no styles from anywhere.
    font.CreateFromControl(nullptr, 2, "Helvetica", kLFontStyleFromControl, kLFontStyleFromControl,
                           kLFontStyleOn, kLFontStyleFromControl);
    // The 13-point system size times 2. A style that would come from the control is off, as there
    // is no control to ask.
    EXPECT_FLOAT_EQ(font.GetPointSize(), 26);
    EXPECT_FALSE(font.IsBold());
    EXPECT_TRUE(font.bUnderline);

    // The control's face at its size plus a change in program units.
    font.CreateFromControl(&view, 17, false, true);
    char family[kLFixedBufferSize];
    font.GetFamilyName(family);
    EXPECT_STREQ(family, "Times");
    // The change of 17 program units is 13 points, added to the control's 16.
    EXPECT_FLOAT_EQ(font.GetPointSize(), 16 + 13);

    // Dialog fonts follow the backing scale.
    font.CreateFromDialog(&view, 0, true, false);
    // The 13 points of the system size times the view's backing scale of 2. Without a view, as in
    // the next call, they stay 13.
    EXPECT_FLOAT_EQ(font.GetPointSize(), 26);
    EXPECT_TRUE(font.IsBold());
    font.CreateFromDialog(nullptr, 1.0f, nullptr, kLFontStyleOff, kLFontStyleOff, kLFontStyleOff,
                          kLFontStyleOff);
    EXPECT_FLOAT_EQ(font.GetPointSize(), 13);

    // Larger and smaller control fonts keep the old font as the previous one.
    LPaintContext context;
    context.pView = &view;
    SetFontSize(context, true);
    // The control's 16 points times 1.25. The previous font is the one the context started with,
    // at 13 points.
    EXPECT_FLOAT_EQ(context.font.GetPointSize(), 20);
    EXPECT_FLOAT_EQ(context.previousFont.GetPointSize(), 13);
    SetFontSize(context, false);
    // Taken from the control's 16 points again and not from the current 20, which would give 17.
    // The result, 13.6, is not a whole number of 1/1024 points, hence the tolerance.
    EXPECT_NEAR(context.font.GetPointSize(), 16 * 0.85f, kPointTolerance);
    EXPECT_FLOAT_EQ(context.previousFont.GetPointSize(), 20);

    LCharacterSize character = LMacCharacterSize();
    EXPECT_GT(character.width, 3);
    EXPECT_LT(character.width, 13);
    EXPECT_GE(character.height, 13);
}
