/*
 * Builds a PDF file in memory from cairo drawing calls. The drawing methods read path, source and
 * matrix from the caller's cairo context and append operators to m_content, which EndPage turns
 * into a stream object. Objects are appended to m_out, and m_offsets, indexed by object number,
 * remembers where each begins. Images and gradients become numbered resources when they are
 * painted; fonts, shared resources, the page tree and the cross-reference table wait for Finish.
 * These methods write to the content only between StartPage and EndPage, and a recorded failure
 * makes Finish hand out no file.
 */
#include "llib/graphics/LPDFDocument.h"

#include "llib/gen/LClock.h"
#include "llib/graphics/LPDFFont.h"

#include <cairo.h>
#include <glib-object.h>
#include <libdeflate.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <new>

namespace {

const cairo_user_data_key_t kDocumentKey = {};

// Fixed numbers, set aside by the constructor, so that a page can refer to the page tree and the
// resources that Finish writes later.
constexpr int kCatalogObject = 1;
constexpr int kPagesObject = 2;
constexpr int kInfoObject = 3;
constexpr int kResourcesObject = 4;
constexpr int kDeflateLevel = 6;
constexpr int kFastDeflateLevel = 1;
constexpr int kThousandths = 1000;
// What an image may hold: beyond this its RGB copy alone would be gigabytes.
constexpr int64_t kMaxImagePixels = int64_t(1) << 28;
// How far a coordinate may lie from the page and still be written.
constexpr double kMaxCoordinate = 1e7;
// With at most six decimals a scaled value stays within 1e15, which a long long holds.
constexpr double kMaxNumber = 1e9;
// Room the file starts with: a page of text and its font subset fit, so that the file is
// not copied each time it outgrows its room.
constexpr size_t kInitialFileBytes = size_t(64) << 10;

void AppendColour(std::string& out, double r, double g, double b, const char* op) {
    LPDFAppendNumber(out, r), out += ' ';
    LPDFAppendNumber(out, g), out += ' ';
    LPDFAppendNumber(out, b), out += ' ';
    out += op;
    out += '\n';
}

// A literal string with its delimiters escaped.
std::string LiteralString(const std::string& text) {
    std::string out = "(";
    for (char c : text) {
        if (c == '(' || c == ')' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + ")";
}

struct Compressor {
    explicit Compressor(int level) : pCompressor(libdeflate_alloc_compressor(level)) {}
    ~Compressor() { libdeflate_free_compressor(pCompressor); }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;
    libdeflate_compressor* pCompressor;
};

// The data deflated in zlib form; empty when it cannot be.
std::string Deflate(const std::string& data, bool fast) {
    // A compressor cannot serve two threads at once, so each thread makes its own pair on its
    // first call and keeps it.
    thread_local Compressor normal(kDeflateLevel), quick(kFastDeflateLevel);
    libdeflate_compressor* compressor = fast ? quick.pCompressor : normal.pCompressor;
    if (!compressor)
        return {};
    // The bound covers the worst case, so a length of 0 means failure. Even empty input packs to a
    // header and checksum, so an empty result cannot be mistaken for success.
    size_t bound = libdeflate_zlib_compress_bound(compressor, data.size());
    std::string out;
    out.resize(bound);
    size_t length =
        libdeflate_zlib_compress(compressor, data.data(), data.size(), out.data(), bound);
    out.resize(length);
    return out;
}

// Deflate's bits, first bit lowest.
class BitWriter {
public:
    explicit BitWriter(std::string& out) : m_out(out) {}
    // Fewer than 8 bits wait in m_buffer between calls; new bits go above them and whole bytes
    // leave from the low end. value must have no bits beyond count, or they would mix with the
    // next ones.
    void Bits(uint32_t value, int count) {
        m_buffer |= uint64_t(value) << m_count;
        m_count += count;
        while (m_count >= 8) {
            m_out += char(m_buffer & 0xFF);
            m_buffer >>= 8;
            m_count -= 8;
        }
    }
    // A Huffman code, whose first bit is its highest.
    void Code(uint32_t code, int length) {
        // Bits sends the lowest bit first, so the code is mirrored: 0x30 in 8 bits, 00110000, is
        // passed on as 00001100.
        uint32_t reversed = 0;
        for (int i = 0; i < length; ++i)
            reversed |= ((code >> i) & 1) << (length - 1 - i);
        Bits(reversed, length);
    }
    void Flush() {
        if (m_count > 0)
            Bits(0, 8 - m_count);
    }

private:
    std::string& m_out;
    uint64_t m_buffer = 0;
    int m_count = 0;
};

// A symbol of the fixed literal and length codes.
void FixedSymbol(BitWriter& bits, int symbol) {
    // Symbols 0-143 take 8 bits, 144-255 take 9, 256-279 take 7 and 280-287 take 8 again. A zero
    // byte is thus 0x30, and symbol 285 is 0xC0 + 5 = 0xC5.
    constexpr int kEightBitEnd = 144, kNineBitEnd = 256, kSevenBitEnd = 280;
    if (symbol < kEightBitEnd)
        bits.Code(0x30 + uint32_t(symbol), 8);
    else if (symbol < kNineBitEnd)
        bits.Code(0x190 + uint32_t(symbol - kEightBitEnd), 9);
    else if (symbol < kSevenBitEnd)
        bits.Code(uint32_t(symbol - kNineBitEnd), 7);
    else
        bits.Code(0xC0 + uint32_t(symbol - kSevenBitEnd), 8);
}

// A copy of length 3-258 of the byte before.
void RepeatLast(BitWriter& bits, int length) {
    // The shortest length of each symbol; kExtra counts the bits that tell apart the lengths
    // sharing it.
    static const int kBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const int kExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    constexpr int kFirstLengthSymbol = 257;
    // Searches down for the last base not above the length; a length below 3 would run off the
    // table. Length 20 stops at base 19, index 12, so symbol 269 goes out, followed by 20 - 19 = 1
    // in 2 bits.
    int code = int(std::size(kBase)) - 1;
    while (kBase[code] > length)
        --code;
    FixedSymbol(bits, kFirstLengthSymbol + code);
    if (kExtra[code])
        bits.Bits(uint32_t(length - kBase[code]), kExtra[code]);
    bits.Code(0, 5); // distance 1
}

// The first byte from `from` on that is not zero, or end; a word at a time, as a glyph map
// is mostly zeros.
size_t NextNonZero(const unsigned char* bytes, size_t from, size_t end) {
    for (uint64_t word = 0; from + sizeof word <= end; from += sizeof word) {
        std::memcpy(&word, bytes + from, sizeof word);
        if (word)
            break;
    }
    while (from < end && bytes[from] == 0)
        ++from;
    return from;
}

// The result of one call can start the next, so that separate pieces hash as one run of bytes. The
// product wraps modulo 2^64, as unsigned arithmetic defines.
uint64_t HashBytes(uint64_t hash, const void* data, size_t length) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < length; ++i)
        hash = (hash ^ p[i]) * 1099511628211ull;
    return hash;
}

// The JPEG's components (1 grey, 3 colour, 4 CMYK), or 0 when no frame header is found.
int JpegComponents(const unsigned char* data, size_t length) {
    // Skips the two-byte start marker, then walks the segments. A segment's length counts its own
    // two bytes but not the marker, hence the 2 added at each step.
    size_t i = 2;
    while (i + 9 < length) {
        if (data[i] != 0xFF)
            return 0;
        unsigned char marker = data[i + 1];
        size_t segment = size_t(data[i + 2]) << 8 | data[i + 3];
        // C4, C8 and CC lie among the frame markers without being frame headers. Marker (2 bytes),
        // length (2), precision (1), height (2) and width (2) come first, so the component count
        // is byte 9.
        bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame)
            return data[i + 9];
        i += 2 + segment;
    }
    return 0;
}

// The creation date of the clock, in UTC.
std::string CreationDate() {
    time_t now = LClockGetTime();
    struct tm utc {};
    gmtime_r(&now, &utc);
    char date[64];
    std::snprintf(date, sizeof date, "D:%04d%02d%02d%02d%02d%02dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return date;
}

bool IsUniformScale(const cairo_matrix_t& m) {
    constexpr double kEpsilon = 1e-9;
    return std::fabs(m.xy) < kEpsilon && std::fabs(m.yx) < kEpsilon &&
           std::fabs(m.xx - m.yy) < kEpsilon && m.xx > 0;
}

// The number as LPDFAppendNumber writes it, at out (room for kNumberLength); the end.
constexpr size_t kNumberLength = 24;
// Rounds to a whole count of the last decimal and writes it with integer arithmetic, so the locale
// plays no part. At 3 decimals -1.25 becomes -1250; after the sign, 1 and 250 come out as 1.25. No
// terminating zero is written.
char* FormatNumber(char* out, double value, int decimals) {
    static const long long kScales[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    decimals = std::clamp(decimals, 0, 6);
    // PDF has no form for infinity or NaN. This comes before the clamp, which would not remove a
    // NaN.
    if (!std::isfinite(value))
        value = 0;
    value = std::clamp(value, -kMaxNumber, kMaxNumber);
    long long scale = kScales[decimals];
    long long scaled = std::llround(value * double(scale));
    if (scaled < 0) {
        *out++ = '-';
        scaled = -scaled;
    }
    out = std::to_chars(out, out + kNumberLength - 1, scaled / scale).ptr;
    long long fraction = scaled % scale;
    if (fraction == 0)
        return out;
    // The decimals without their trailing zeros.
    int length = decimals;
    // At 3 decimals 0.05 has the fraction 50, which becomes 5 with length 2, so the loop below
    // writes 05 and keeps the leading zero. Returning early for 0 is what lets this loop end.
    for (; fraction % 10 == 0; fraction /= 10)
        --length;
    *out++ = '.';
    for (int i = length - 1; i >= 0; --i, fraction /= 10)
        out[i] = char('0' + fraction % 10);
    return out + length;
}

} // namespace

void LPDFAppendNumber(std::string& out, double value, int decimals) {
    char number[kNumberLength];
    out.append(number, FormatNumber(number, value, decimals));
}

// Writes a zlib stream by hand, as one block of the fixed codes in which only runs of zeros are
// compressed. Other bytes take 8 or 9 bits each, so the result is small only when zeros prevail.
std::string LPDFDeflateZeroRuns(const std::string& data) {
    constexpr int kShortestRepeat = 3, kLongestRepeat = 258, kEndOfBlock = 256;
    std::string out = "\x78\x01";
    BitWriter bits(out);
    bits.Bits(1, 1); // the last block
    bits.Bits(1, 2); // of the fixed codes
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    for (size_t i = 0; i < data.size();) {
        FixedSymbol(bits, bytes[i]);
        // A repeat copies the byte before it, so the first zero goes out as a symbol and run
        // counts just the zeros after it.
        size_t run = bytes[i] == 0 ? NextNonZero(bytes, i + 1, data.size()) - (i + 1) : 0;
        i += 1 + run;
        // The zeros after the first as repeats of it; a rest too short to repeat, as bytes.
        while (run >= size_t(kShortestRepeat)) {
            int length = int(std::min(run, size_t(kLongestRepeat)));
            // Avoids a rest of 1 or 2, too short for a repeat. For run 259 the length drops from
            // 258 to 255, and 4 remain for a second repeat.
            if (run - size_t(length) > 0 && run - size_t(length) < size_t(kShortestRepeat))
                length -= kShortestRepeat;
            RepeatLast(bits, length);
            run -= size_t(length);
        }
        for (; run > 0; --run)
            FixedSymbol(bits, 0);
    }
    FixedSymbol(bits, kEndOfBlock);
    bits.Flush();
    uint32_t adler = libdeflate_adler32(1, data.data(), data.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((adler >> shift) & 0xFF);
    return out;
}

std::string LPDFPack(const std::string& data, LPDFStreamPacking packing) {
    switch (packing) {
    case kLPDFStreamDeflated:
    case kLPDFStreamDeflatedFast:
        return Deflate(data, packing == kLPDFStreamDeflatedFast);
    case kLPDFStreamZeroRuns:
        return LPDFDeflateZeroRuns(data);
    case kLPDFStreamStored:
    case kLPDFStreamPacked:
        break;
    }
    return data;
}

LPDFDocument::LPDFDocument(double widthPt, double heightPt, const char* title, const char* creator)
    : m_width(widthPt), m_height(heightPt), m_title(title ? title : ""),
      m_creator(creator ? creator : "") {
    // Written as !(x > 0) so that NaN is refused along with zero and negative sizes.
    if (!(widthPt > 0) || !(heightPt > 0) || widthPt > kMaxCoordinate ||
        heightPt > kMaxCoordinate) {
        Fail("the page has no area");
        return;
    }
    // The state machine behind the drawing: nothing is drawn into its target.
    m_pTarget = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    m_pContext = cairo_create(m_pTarget);
    if (cairo_status(m_pContext) != CAIRO_STATUS_SUCCESS) {
        Fail("out of memory for a drawing context");
        return;
    }
    cairo_set_user_data(m_pContext, &kDocumentKey, this, nullptr);
    m_out.reserve(kInitialFileBytes);
    m_out = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
    // Slot 0 is the head of the free list and the others are the fixed objects, so the first
    // NewObject returns 5.
    m_offsets.assign(kResourcesObject + 1, 0);
}

LPDFDocument::~LPDFDocument() {
    for (auto& [font, run] : m_runFonts)
        g_object_unref(font);
    if (m_pContext)
        cairo_destroy(m_pContext);
    if (m_pTarget)
        cairo_surface_destroy(m_pTarget);
}

// Null for a null context and for one that no document made, which lets a caller tell PDF drawing
// from other drawing.
LPDFDocument* LPDFDocument::Of(cairo_t* cr) {
    return cr ? static_cast<LPDFDocument*>(cairo_get_user_data(cr, &kDocumentKey)) : nullptr;
}

void LPDFDocument::Fail(const std::string& reason) {
    if (m_error.empty())
        m_error = reason;
}

// Reserves a number whose offset stays 0 until BeginObject sets it. Other objects may refer to it
// at once, but it must be written before Finish lists the offsets.
int LPDFDocument::NewObject() {
    m_offsets.push_back(0);
    return int(m_offsets.size() - 1);
}

void LPDFDocument::BeginObject(int number) {
    m_offsets[size_t(number)] = m_out.size();
    m_out += std::to_string(number);
    m_out += " 0 obj\n";
}

void LPDFDocument::WriteObject(int number, const std::string& body) {
    BeginObject(number);
    m_out += body;
    m_out += "\nendobj\n";
}

// dictionary holds the entries other than Length. A caller whose data is encoded already in
// another way, such as a JPEG, names that filter there and passes kLPDFStreamStored, so that no
// second Filter is added.
void LPDFDocument::WriteStream(int number, const std::string& dictionary, const std::string& data,
                               LPDFStreamPacking packing) {
    // Packed here, or written as it came: stored, packed already, or not compressible.
    bool packHere = packing != kLPDFStreamStored && packing != kLPDFStreamPacked;
    std::string packed = packHere ? LPDFPack(data, packing) : std::string();
    if (packHere && packed.empty() && !data.empty()) {
        // The plain data is written instead, and clearing packHere also leaves out the Filter
        // entry, so dictionary and data still agree.
        Fail("a stream could not be compressed");
        packHere = false;
    }
    bool deflate = packHere || packing == kLPDFStreamPacked;
    const std::string& body = packHere ? packed : data;
    BeginObject(number);
    m_out += "<<";
    if (!dictionary.empty())
        m_out += ' ' + dictionary;
    m_out += " /Length " + std::to_string(body.size());
    if (deflate)
        m_out += " /Filter /FlateDecode";
    m_out += " >>\nstream\n";
    m_out += body;
    m_out += "\nendstream\nendobj\n";
}

void LPDFDocument::StartPage() {
    if (!m_pContext || m_bInPage)
        return;
    m_bInPage = true;
    m_content.clear();
    // y downward from the top-left, as cairo's device space.
    m_content += "1 0 0 -1 0 ";
    // Completes y' = height - y: on a page 800 high, y 0 lands at 800, the top in PDF, and y 800
    // at 0.
    LPDFAppendNumber(m_content, m_height);
    m_content += " cm\n";
}

void LPDFDocument::EndPage() {
    if (!m_bInPage)
        return;
    m_bInPage = false;
    int contents = NewObject(), page = NewObject();
    WriteStream(contents, "", m_content, kLPDFStreamDeflatedFast);
    std::string box = "[0 0 ";
    LPDFAppendNumber(box, m_width);
    box += ' ';
    LPDFAppendNumber(box, m_height);
    box += ']';
    // Every page names the same resources object, so an image first painted on one page can be
    // used again on another.
    WriteObject(page, "<< /Type /Page /Parent " + std::to_string(kPagesObject) + " 0 R /MediaBox " +
                          box + " /Contents " + std::to_string(contents) + " 0 R /Resources " +
                          std::to_string(kResourcesObject) + " 0 R >>");
    m_pages.push_back(page);
    m_content.clear();
}

// Closes an open page, writes the objects that had to wait and hands the bytes over. file is
// cleared first, so it is empty whenever the result is false.
bool LPDFDocument::Finish(std::string& file) {
    file.clear();
    if (!m_pContext)
        return false;
    if (m_bInPage)
        EndPage();
    // A file without pages has one blank page.
    if (m_pages.empty()) {
        StartPage();
        EndPage();
    }
    // Fonts, now that every glyph they show is known.
    struct Sink : LPDFFont::ObjectSink {
        // Leads the font writer to this document's own methods, so that font objects share its
        // numbering and offsets.
        LPDFDocument& document;
        explicit Sink(LPDFDocument& d) : document(d) {}
        int NewObject() override { return document.NewObject(); }
        void WriteObject(int number, const std::string& body) override {
            document.WriteObject(number, body);
        }
        void WriteStream(int number, const std::string& dictionary, const std::string& data,
                         LPDFStreamPacking packing) override {
            document.WriteStream(number, dictionary, data, packing);
        }
    } sink(*this);
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        std::string error;
        if (!m_fonts[i]->Write(sink, m_fontObjects[i], error))
            Fail(error);
    }
    // Resources shared by every page.
    std::string resources = "<< /ProcSet [/PDF /Text /ImageB /ImageC]";
    // Names count from 1, as the numbers from ImageResource and ShadingResource do: the first
    // image object is Im1. A kind without objects is left out.
    auto addNamed = [&](const char* kind, const char* prefix, const std::vector<int>& objects) {
        if (objects.empty())
            return;
        resources += std::string(" /") + kind + " <<";
        for (size_t i = 0; i < objects.size(); ++i)
            resources += std::string(" /") + prefix + std::to_string(i + 1) + ' ' +
                         std::to_string(objects[i]) + " 0 R";
        resources += " >>";
    };
    addNamed("Font", "F", m_fontObjects);
    addNamed("XObject", "Im", m_imageObjects);
    addNamed("Shading", "Sh", m_shadingObjects);
    if (!m_alphas.empty()) {
        resources += " /ExtGState <<";
        for (const auto& [alpha, used] : m_alphas) {
            std::string value;
            LPDFAppendNumber(value, alpha / double(kThousandths));
            resources +=
                " /Ga" + std::to_string(alpha) + " << /ca " + value + " /CA " + value + " >>";
        }
        resources += " >>";
    }
    resources += " >>";
    WriteObject(kResourcesObject, resources);
    // The page tree, the catalogue, the information.
    std::string kids;
    for (int page : m_pages) {
        if (!kids.empty())
            kids += ' ';
        kids += std::to_string(page);
        kids += " 0 R";
    }
    WriteObject(kPagesObject, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                                  std::to_string(m_pages.size()) + " >>");
    WriteObject(kCatalogObject,
                "<< /Type /Catalog /Pages " + std::to_string(kPagesObject) + " 0 R >>");
    WriteObject(kInfoObject, "<< /Title " + LiteralString(m_title) + " /Creator " +
                                 LiteralString(m_creator) + " /CreationDate " +
                                 LiteralString(CreationDate()) + " >>");
    // Checked after the fonts, since writing them can fail too.
    if (HasFailed())
        return false;
    // The cross-reference table and the trailer.
    size_t xref = m_out.size();
    m_out += "xref\n0 " + std::to_string(m_offsets.size()) + "\n0000000000 65535 f \n";
    char entry[24];
    for (size_t i = 1; i < m_offsets.size(); ++i) {
        // Readers find an entry by its position, so each must be exactly 20 bytes: 10 digits,
        // space, 5 digits, space, n, space, newline.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", m_offsets[i]);
        m_out += entry;
    }
    m_out += "trailer\n<< /Size " + std::to_string(m_offsets.size()) + " /Root " +
             std::to_string(kCatalogObject) + " 0 R /Info " + std::to_string(kInfoObject) +
             " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    // The swap avoids a copy. m_offsets and m_pages still describe the file given away, so this is
    // the last call on a document.
    file.swap(m_out);
    m_out.clear();
    return true;
}

// Drawing.

void LPDFDocument::AppendMatrix(const cairo_matrix_t& m, const char* op) {
    // Factors multiply coordinates, so their rounding grows with distance: half a unit in the
    // sixth decimal is 0.0005 over 1000 points. Offsets are only added and need fewer decimals.
    constexpr int kMatrixDecimals = 6, kOffsetDecimals = 3;
    char line[6 * kNumberLength + 8];
    char* end = line;
    for (double factor : {m.xx, m.yx, m.xy, m.yy})
        end = FormatNumber(end, factor, kMatrixDecimals), *end++ = ' ';
    for (double offset : {m.x0, m.y0})
        end = FormatNumber(end, offset, kOffsetDecimals), *end++ = ' ';
    m_content.append(line, end);
    m_content += op;
    m_content += '\n';
}

// cairo returns the path in user space. With toDevice the points go through the matrix here;
// without it the caller must have written the matrix to the content. The context keeps its path,
// so dropping it is left to the caller.
void LPDFDocument::AppendPath(cairo_t* cr, bool toDevice) {
    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    cairo_path_t* path = cairo_copy_path(cr);
    if (!path || path->status != CAIRO_STATUS_SUCCESS) {
        cairo_path_destroy(path);
        return;
    }
    auto point = [&](const cairo_path_data_t& p) {
        double x = p.point.x, y = p.point.y;
        if (toDevice)
            cairo_matrix_transform_point(&ctm, &x, &y);
        LPDFAppendNumber(m_content, x), m_content += ' ';
        LPDFAppendNumber(m_content, y), m_content += ' ';
    };
    // header.length counts the header and its points, so this steps from header to header.
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t* d = &path->data[i];
        switch (d->header.type) {
        case CAIRO_PATH_MOVE_TO:
            point(d[1]), m_content += "m\n";
            break;
        case CAIRO_PATH_LINE_TO:
            point(d[1]), m_content += "l\n";
            break;
        case CAIRO_PATH_CURVE_TO:
            point(d[1]), point(d[2]), point(d[3]), m_content += "c\n";
            break;
        case CAIRO_PATH_CLOSE_PATH:
            m_content += "h\n";
            break;
        }
    }
    cairo_path_destroy(path);
}

void LPDFDocument::SetAlpha(double alpha) {
    // Rounds to thousandths, so 0.9996 counts as opaque. Nothing is written for full opacity, the
    // state a page begins with; a lower value must therefore be undone by Q, as another call
    // cannot raise it to 1.
    int thousandths = int(std::lround(std::clamp(alpha, 0.0, 1.0) * kThousandths));
    if (thousandths >= kThousandths)
        return;
    m_alphas[thousandths] = true;
    m_content += "/Ga" + std::to_string(thousandths) + " gs\n";
}

// Sets the solid source as the fill or stroke colour at its alpha times alpha; false
// for a source that is not a colour.
bool LPDFDocument::SetSourceColour(cairo_t* cr, bool stroke, double alpha) {
    double r, g, b, a;
    // Nothing is written before the source is known to be a colour, so after false the caller can
    // paint it another way.
    if (cairo_pattern_get_rgba(cairo_get_source(cr), &r, &g, &b, &a) != CAIRO_STATUS_SUCCESS)
        return false;
    SetAlpha(a * alpha);
    AppendColour(m_content, r, g, b, stroke ? "RG" : "rg");
    return true;
}

void LPDFDocument::Fill(cairo_t* cr, bool preserve) {
    if (m_bInPage && cairo_get_operator(cr) != CAIRO_OPERATOR_CLEAR) {
        bool evenOdd = cairo_get_fill_rule(cr) == CAIRO_FILL_RULE_EVEN_ODD;
        m_content += "q\n";
        // Colour and opacity go before the path, as PDF allows no state operators between a path's
        // start and its painting. Any other source makes the path a clip and is painted into it; q
        // and Q limit that clip to this fill.
        if (SetSourceColour(cr, false, 1)) {
            AppendPath(cr, true);
            m_content += evenOdd ? "f*\n" : "f\n";
        } else {
            AppendPath(cr, true);
            m_content += evenOdd ? "W* n\n" : "W n\n";
            PaintPattern(cr, cairo_get_source(cr), 1);
        }
        m_content += "Q\n";
    }
    // Dropped even outside a page, as cairo_fill does, so the context behaves the same either way.
    if (!preserve)
        cairo_new_path(cr);
}

void LPDFDocument::Stroke(cairo_t* cr, bool preserve) {
    if (m_bInPage) {
        cairo_matrix_t ctm;
        cairo_get_matrix(cr, &ctm);
        // With a uniform scale the path is written in device space and widths and dashes are
        // multiplied: width 2 at scale 1.5 becomes 3. Otherwise the matrix goes into the content,
        // which stretches the pen along with the path, and scale stays 1.
        bool uniform = IsUniformScale(ctm);
        double scale = uniform ? ctm.xx : 1;
        m_content += "q\n";
        if (!SetSourceColour(cr, true, 1))
            AppendColour(m_content, 0, 0, 0, "RG");
        if (!uniform)
            AppendMatrix(ctm, "cm");
        LPDFAppendNumber(m_content, cairo_get_line_width(cr) * scale);
        m_content += " w\n";
        // Butt caps and miter joins are PDF's starting values and change here only between q and
        // Q, so they need no operator.
        if (cairo_get_line_cap(cr) != CAIRO_LINE_CAP_BUTT)
            m_content += cairo_get_line_cap(cr) == CAIRO_LINE_CAP_ROUND ? "1 J\n" : "2 J\n";
        if (cairo_get_line_join(cr) != CAIRO_LINE_JOIN_MITER)
            m_content += cairo_get_line_join(cr) == CAIRO_LINE_JOIN_ROUND ? "1 j\n" : "2 j\n";
        int dashes = cairo_get_dash_count(cr);
        if (dashes > 0) {
            std::vector<double> dash(static_cast<size_t>(dashes));
            double offset = 0;
            cairo_get_dash(cr, dash.data(), &offset);
            m_content += '[';
            for (double d : dash)
                LPDFAppendNumber(m_content, d * scale), m_content += ' ';
            m_content += "] ";
            LPDFAppendNumber(m_content, offset * scale);
            m_content += " d\n";
        }
        // Follows the choice above: device points when no matrix was written, user points when one
        // was.
        AppendPath(cr, uniform);
        m_content += "S\nQ\n";
    }
    if (!preserve)
        cairo_new_path(cr);
}

void LPDFDocument::Clip(cairo_t* cr) {
    // W makes the path a clip and n ends it without painting. Cairo's own clip is left alone; the
    // PDF clip lasts until the Q of the enclosing PopState.
    if (m_bInPage) {
        AppendPath(cr, true);
        m_content += cairo_get_fill_rule(cr) == CAIRO_FILL_RULE_EVEN_ODD ? "W* n\n" : "W n\n";
    }
    cairo_new_path(cr);
}

void LPDFDocument::PushState(cairo_t* cr) {
    // A push and its pop must fall on the same page, or q and Q would not pair up in its content.
    cairo_save(cr);
    if (m_bInPage)
        m_content += "q\n";
}

void LPDFDocument::PopState(cairo_t* cr) {
    cairo_restore(cr);
    if (m_bInPage)
        m_content += "Q\n";
}

void LPDFDocument::Paint(cairo_t* cr, double alpha) {
    if (!m_bInPage || cairo_get_operator(cr) == CAIRO_OPERATOR_CLEAR)
        return;
    m_content += "q\n";
    // The rectangle is in device space, so it covers the page whatever the context's matrix; only
    // the clip in force limits it.
    if (SetSourceColour(cr, false, alpha)) {
        m_content += "0 0 ";
        LPDFAppendNumber(m_content, m_width), m_content += ' ';
        LPDFAppendNumber(m_content, m_height);
        m_content += " re f\n";
    } else {
        PaintPattern(cr, cairo_get_source(cr), alpha);
    }
    m_content += "Q\n";
}

// Paints an image or gradient source into the clip in force.
void LPDFDocument::PaintPattern(cairo_t* cr, cairo_pattern_t* pattern, double alpha) {
    cairo_matrix_t ctm, toUser;
    cairo_get_matrix(cr, &ctm);
    cairo_pattern_get_matrix(pattern, &toUser);
    // A pattern's matrix leads from user space to the pattern, so it is inverted and then followed
    // by the context's matrix. One without an inverse paints nothing.
    if (cairo_matrix_invert(&toUser) != CAIRO_STATUS_SUCCESS)
        return;
    cairo_matrix_t patternToDevice;
    cairo_matrix_multiply(&patternToDevice, &toUser, &ctm);
    cairo_surface_t* surface = nullptr;
    if (cairo_pattern_get_surface(pattern, &surface) == CAIRO_STATUS_SUCCESS) {
        if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) {
            Fail("an image that is not a pixel image cannot be written");
            return;
        }
        // The unit square of the image onto its pixels, row 0 at the top.
        int height = cairo_image_surface_get_height(surface);
        cairo_matrix_t unit, unitToDevice;
        // PDF has an image's bottom left at (0, 0) and top left at (0, 1). At height 100 these go
        // to y 100 and to -100 + 100 = 0, cairo's first row.
        cairo_matrix_init(&unit, cairo_image_surface_get_width(surface), 0, 0, -height, 0, height);
        cairo_matrix_multiply(&unitToDevice, &unit, &patternToDevice);
        PaintImage(unitToDevice, surface, alpha);
        return;
    }
    int shading = ShadingResource(pattern);
    if (shading <= 0)
        return;
    // Opacity and matrix stay changed afterwards, so callers wrap this method in q and Q. sh fills
    // the clip, which was set earlier and does not move with the new matrix.
    SetAlpha(alpha);
    AppendMatrix(patternToDevice, "cm");
    m_content += "/Sh" + std::to_string(shading) + " sh\n";
}

void LPDFDocument::PaintImage(const cairo_matrix_t& unitToDevice, cairo_surface_t* image,
                              double alpha) {
    // Looked up before q is written, so an unusable image leaves nothing in the content.
    int resource = ImageResource(image);
    if (resource <= 0)
        return;
    m_content += "q\n";
    SetAlpha(alpha);
    AppendMatrix(unitToDevice, "cm");
    m_content += "/Im" + std::to_string(resource) + " Do\nQ\n";
}

void LPDFDocument::DrawImage(cairo_t* cr, cairo_surface_t* image, double sx, double sy, double sw,
                             double sh, double x, double y, double w, double h, double alpha) {
    if (!m_bInPage || !image || sw <= 0 || sh <= 0 || w == 0 || h == 0)
        return;
    if (cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE) {
        Fail("an image that is not a pixel image cannot be written");
        return;
    }
    int width = cairo_image_surface_get_width(image);
    int height = cairo_image_surface_get_height(image);
    // A part is cut out, so that nothing outside it shows.
    int left = std::clamp(int(std::lround(sx)), 0, width);
    int top = std::clamp(int(std::lround(sy)), 0, height);
    int partWidth = std::clamp(int(std::lround(sw)), 0, width - left);
    int partHeight = std::clamp(int(std::lround(sh)), 0, height - top);
    if (partWidth == 0 || partHeight == 0)
        return;
    // Either way part holds one reference, which the destroy at the end releases. A cut copy
    // carries no JPEG data and is written from its pixels.
    cairo_surface_t* part = cairo_surface_reference(image);
    if (left || top || partWidth != width || partHeight != height) {
        cairo_surface_destroy(part);
        part = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, partWidth, partHeight);
        cairo_t* copy = cairo_create(part);
        cairo_set_source_surface(copy, image, -left, -top);
        cairo_set_operator(copy, CAIRO_OPERATOR_SOURCE);
        cairo_paint(copy);
        cairo_destroy(copy);
    }
    cairo_matrix_t ctm, unit, unitToDevice;
    cairo_get_matrix(cr, &ctm);
    // Sends (0, 1), the image's top left, to (x, y) and (0, 0) to (x, y + h).
    cairo_matrix_init(&unit, w, 0, 0, -h, x, y + h);
    cairo_matrix_multiply(&unitToDevice, &unit, &ctm);
    PaintImage(unitToDevice, part, alpha);
    cairo_surface_destroy(part);
}

// Returns the number that follows Im in the resource name, or 0 when there is nothing to paint.
// JPEG data attached to the surface is preferred; otherwise the pixels become an RGB stream, with
// a mask if some are translucent.
int LPDFDocument::ImageResource(cairo_surface_t* image) {
    int width = cairo_image_surface_get_width(image);
    int height = cairo_image_surface_get_height(image);
    cairo_format_t format = cairo_image_surface_get_format(image);
    if (width <= 0 || height <= 0)
        return 0;
    // Multiplied in 64 bits, as two int sides can overflow; 16384 by 16384 is just allowed.
    if (int64_t(width) * height > kMaxImagePixels) {
        Fail("an image is too large to be written");
        return 0;
    }
    const unsigned char* jpeg = nullptr;
    unsigned long jpegLength = 0;
    cairo_surface_get_mime_data(image, CAIRO_MIME_TYPE_JPEG, &jpeg, &jpegLength);
    int components = jpeg ? JpegComponents(jpeg, jpegLength) : 0;
    // Flushing lets go of the JPEG, so the pixels are read only without one.
    if (!components)
        cairo_surface_flush(image);

    // The same pixels are written once.
    const unsigned char* pixels = cairo_image_surface_get_data(image);
    int stride = cairo_image_surface_get_stride(image);
    if (!pixels && !components)
        return 0;
    // The size goes in first, so that equal bytes in another shape, such as 2 by 8 and 4 by 4,
    // differ. Rows are hashed by width, which leaves out the stride's padding.
    uint64_t hash = HashBytes(1469598103934665603ull, &width, sizeof width);
    hash = HashBytes(hash, &height, sizeof height);
    if (components)
        hash = HashBytes(hash, jpeg, jpegLength);
    else
        for (int row = 0; row < height; ++row)
            hash = HashBytes(hash, pixels + size_t(row) * size_t(stride), size_t(width) * 4);
    if (auto it = m_imagesByHash.find(hash); it != m_imagesByHash.end())
        return it->second;

    std::string size = "/Type /XObject /Subtype /Image /Width " + std::to_string(width) +
                       " /Height " + std::to_string(height) + " /BitsPerComponent 8";
    // A later return without writing leaves this number without an object, but each such return
    // follows Fail, so no file is handed out.
    int object = NewObject();
    // The Decode array for four components inverts the samples, so that a stored 0 means full ink.
    // The data goes out as stored because the dictionary already names its DCTDecode filter.
    if (components == 1 || components == 3 || components == 4) {
        // A JPEG passes through as it is.
        const char* space = components == 1   ? "/DeviceGray"
                            : components == 3 ? "/DeviceRGB"
                                              : "/DeviceCMYK /Decode [1 0 1 0 1 0 1 0]";
        WriteStream(object, size + " /ColorSpace " + space + " /Filter /DCTDecode",
                    std::string(reinterpret_cast<const char*>(jpeg), jpegLength),
                    kLPDFStreamStored);
    } else {
        if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) {
            Fail("an image of an unknown pixel format cannot be written");
            return 0;
        }
        std::string rgb, alpha;
        // Running out of memory becomes a failed document instead of an exception in the drawing
        // code.
        try {
            rgb.resize(size_t(width) * size_t(height) * 3);
            if (format == CAIRO_FORMAT_ARGB32)
                alpha.resize(size_t(width) * size_t(height));
        } catch (const std::bad_alloc&) {
            Fail("an image is too large for memory");
            return 0;
        }
        bool translucent = false;
        size_t out = 0;
        for (int row = 0; row < height; ++row) {
            const uint32_t* p =
                reinterpret_cast<const uint32_t*>(pixels + size_t(row) * size_t(stride));
            // out runs on across rows, as the PDF rows have no padding while cairo's lie stride
            // bytes apart.
            for (int column = 0; column < width; ++column, ++out) {
                uint32_t v = p[column];
                unsigned a = format == CAIRO_FORMAT_ARGB32 ? v >> 24 : 255;
                unsigned channels[3] = {(v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF};
                for (int c = 0; c < 3; ++c) {
                    // A channel of 64 at alpha 128 gives (64 * 255 + 64) / 128 = 128; adding a / 2
                    // rounds to nearest. The min covers a channel above its alpha, and alpha 0 is
                    // left out to avoid dividing by it.
                    unsigned value = channels[c];
                    // Premultiplied back to plain colour.
                    if (a && a < 255)
                        value = std::min(255u, (value * 255 + a / 2) / a);
                    rgb[out * 3 + size_t(c)] = char(value);
                }
                if (!alpha.empty())
                    alpha[out] = char(a);
                translucent = translucent || a < 255;
            }
        }
        std::string mask;
        // An ARGB image with only opaque pixels gets no mask. The mask has the later number yet is
        // written first, which the offset table allows.
        if (translucent) {
            int maskObject = NewObject();
            WriteStream(maskObject,
                        "/Type /XObject /Subtype /Image /Width " + std::to_string(width) +
                            " /Height " + std::to_string(height) +
                            " /BitsPerComponent 8 /ColorSpace /DeviceGray",
                        alpha);
            mask = " /SMask " + std::to_string(maskObject) + " 0 R";
        }
        WriteStream(object, size + " /ColorSpace /DeviceRGB" + mask, rgb);
    }
    // The list only grows, so numbers already used in page contents stay right.
    m_imageObjects.push_back(object);
    int resource = int(m_imageObjects.size());
    m_imagesByHash[hash] = resource;
    return resource;
}

// Writes a linear or radial gradient in the pattern's own coordinates, which PaintPattern's matrix
// then places. Returns 0 for a pattern of another kind or without stops. Each call writes a new
// object; gradients are not looked up as images are.
int LPDFDocument::ShadingResource(cairo_pattern_t* pattern) {
    int count = 0;
    if (cairo_pattern_get_color_stop_count(pattern, &count) != CAIRO_STATUS_SUCCESS || count < 1)
        return 0;
    struct Stop {
        double offset, rgb[3];
    };
    std::vector<Stop> stops;
    for (int i = 0; i < count; ++i) {
        Stop s{};
        double a;
        cairo_pattern_get_color_stop_rgba(pattern, i, &s.offset, &s.rgb[0], &s.rgb[1], &s.rgb[2],
                                          &a);
        stops.push_back(s);
    }
    // The colour before the first stop and after the last one, across 0-1.
    if (stops.front().offset > 0)
        stops.insert(stops.begin(), Stop{0, {stops[0].rgb[0], stops[0].rgb[1], stops[0].rgb[2]}});
    // A single stop at 0.5 is thus widened on both sides to 0, 0.5 and 1.
    if (stops.back().offset < 1) {
        Stop last = stops.back();
        last.offset = 1;
        stops.push_back(last);
    }
    auto colour = [](const double rgb[3]) {
        std::string out = "[";
        for (int c = 0; c < 3; ++c)
            LPDFAppendNumber(out, rgb[c]), out += c < 2 ? " " : "]";
        return out;
    };
    std::string functions, bounds, encode;
    // Each pair of neighbouring stops gets a linear function (N 1), and only inner offsets become
    // bounds: stops 0, 0.3 and 1 give two functions, the bound 0.3 and the encoding 0 1 0 1.
    for (size_t i = 0; i + 1 < stops.size(); ++i) {
        functions += "<< /FunctionType 2 /Domain [0 1] /C0 " + colour(stops[i].rgb) + " /C1 " +
                     colour(stops[i + 1].rgb) + " /N 1 >> ";
        encode += "0 1 ";
        if (i + 2 < stops.size())
            LPDFAppendNumber(bounds, stops[i + 1].offset), bounds += ' ';
    }
    if (stops.size() == 1)
        functions = "<< /FunctionType 2 /Domain [0 1] /C0 " + colour(stops[0].rgb) + " /C1 " +
                    colour(stops[0].rgb) + " /N 1 >> ",
        encode = "0 1 ";
    std::string function = "<< /FunctionType 3 /Domain [0 1] /Functions [" + functions +
                           "] /Bounds [" + bounds + "] /Encode [" + encode + "] >>";
    // These shadings can only carry their end colours on or stop, so repeat and reflect are
    // written like pad.
    bool extend = cairo_pattern_get_extend(pattern) != CAIRO_EXTEND_NONE;
    std::string coords;
    // Type 2 is axial and 3 radial; both take their numbers in cairo's order.
    int type = 0;
    double x0, y0, r0, x1, y1, r1;
    if (cairo_pattern_get_linear_points(pattern, &x0, &y0, &x1, &y1) == CAIRO_STATUS_SUCCESS) {
        type = 2;
        for (double v : {x0, y0, x1, y1})
            LPDFAppendNumber(coords, v), coords += ' ';
    } else if (cairo_pattern_get_radial_circles(pattern, &x0, &y0, &r0, &x1, &y1, &r1) ==
               CAIRO_STATUS_SUCCESS) {
        type = 3;
        for (double v : {x0, y0, r0, x1, y1, r1})
            LPDFAppendNumber(coords, v), coords += ' ';
    } else {
        return 0;
    }
    int object = NewObject();
    WriteObject(object, "<< /ShadingType " + std::to_string(type) +
                            " /ColorSpace /DeviceRGB /Coords [" + coords + "] /Function " +
                            function + " /Extend [" + (extend ? "true true" : "false false") +
                            "] >>");
    m_shadingObjects.push_back(object);
    return int(m_shadingObjects.size());
}
