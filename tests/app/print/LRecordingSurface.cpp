/*
 * Measures text by plain arithmetic and keeps a list of drawing operations for tests to inspect.
 * The surface operations in the header call Measure during layout, and for drawn text pass the
 * result of TextOp to Record, which stamps the page and appends it. Measure and TextOp both take
 * their size from ProgramSize, so measured and recorded sizes agree. Record only reads the page
 * counters, so a page start must raise them first.
 */
#include "tests/app/print/LRecordingSurface.h"

#include <algorithm>
#include <cmath>

namespace print_test {

namespace {

// A box at least this wide does not limit the lines.
constexpr float kUnboundedWidth = 1e9f;

// The lines of a text, broken at "\n" (a "\r" before it belongs to the break), each as
// its number of characters.
std::vector<size_t> ParagraphLengths(const char* text) {
    // Starts with one line, so a text ending in a break has an empty last line.
    std::vector<size_t> lengths(1, 0);
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p == '\r' && p[1] == '\n')
            continue;
        // UTF-8 continuation bytes (10xxxxxx) are skipped, so a three-byte character counts once.
        if (*p == '\n')
            lengths.push_back(0);
        else if ((*p & 0xC0) != 0x80)
            ++lengths.back();
    }
    return lengths;
}

} // namespace

int ProgramSize(const LGuiFont& font) {
    return int(std::lround(font.GetPointSize() * kLFontSizeRatio));
}

std::string FaceOf(const LGuiFont& font) {
    char face[kLFixedBufferSize] = {};
    font.GetFamilyName(face);
    return face;
}

void Recorder::Measure(const LGuiFont& font, float& width, float& height, const char* text,
                       const LBoundingBox2T<float>& box, const LDrawTextFormat& format) const {
    width = height = 0;
    if (!text || !text[0])
        return;
    double size = ProgramSize(font);
    double characterWidth = size / 2;
    bool bounded = box.GetWidth() > 0 && box.GetWidth() < kUnboundedWidth && box.GetHeight() > 0 &&
                   format.wrapping != 0;
    // At least one, or a box narrower than a character would divide by zero below.
    size_t perLine = bounded ? std::max<size_t>(1, size_t(box.GetWidth() / characterWidth)) : 0;
    size_t lines = 0, widest = 0;
    for (size_t length : ParagraphLengths(text)) {
        // An empty line must come here: the rounding below would count it as no line.
        if (!bounded || length <= perLine) {
            ++lines;
            widest = std::max(widest, length);
        } else {
            // Rounds up: at size 12 a box 50 wide holds 8 characters, so 20 take (20 + 7) / 8 = 3
            // lines.
            lines += (length + perLine - 1) / perLine;
            widest = std::max(widest, perLine);
        }
    }
    width = float(widest * characterWidth);
    height = float(lines * size);
}

void Recorder::Record(RecordedOp op) {
    bool pageOperation = op.kind == RecordedOp::kStartPage || op.kind == RecordedOp::kEndPage;
    // A stroke may be set before the first page without being counted.
    if (!pageOperation && op.kind != RecordedOp::kStroke && openPages <= 0)
        ++drawnOutsidePage;
    op.page = pagesStarted;
    ops.push_back(op);
}

std::vector<RecordedOp> Recorder::Of(RecordedOp::Kind kind) const {
    std::vector<RecordedOp> found;
    for (const RecordedOp& op : ops)
        if (op.kind == kind)
            found.push_back(op);
    return found;
}

RecordedOp TextOp(const LPaintContext& context, const char* text, int x, int y, int width,
                  int height, const LDrawTextFormat& format) {
    RecordedOp op;
    op.kind = RecordedOp::kText;
    op.text = text ? text : "";
    op.x = x, op.y = y, op.width = width, op.height = height;
    op.format = format;
    op.colour = context.textColor;
    op.face = FaceOf(context.font);
    op.fontSize = ProgramSize(context.font);
    op.fontWeight = context.font.GetWeight();
    op.italic = context.font.IsItalic();
    return op;
}

} // namespace print_test
