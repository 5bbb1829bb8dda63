/*
 * Cuts a TrueType font down to the glyphs shown. The constructor takes references to the face's
 * tables and checks their sizes; Subset then adds the components of composites, copies the
 * outlines without their instructions, rebuilds loca and hmtx, patches the other tables and writes
 * a new file with its checksums. A glyph's new number is its index in the sorted list of retained
 * glyphs, which CopyOutline and the glyph map look up by binary search, so that list must be
 * complete before the first outline is copied. Numbers in the tables are big-endian.
 */
#include "llib/graphics/LPDFTrueTypeSubset.h"

#include <hb.h>

#include <algorithm>

namespace {

// Offsets and sizes of the fields the subset reads or rewrites.
constexpr unsigned kHeadLength = 54;
constexpr unsigned kHeadChecksumAdjustment = 8;
constexpr unsigned kHeadIndexToLocFormat = 50;
constexpr unsigned kHheaLength = 36;
constexpr unsigned kHheaMetricCount = 34;
// Enough for the version and the glyph count, the only field read here.
constexpr unsigned kMaxpMinLength = 6;
constexpr unsigned kMaxpGlyphCount = 4;
constexpr unsigned kPostHeaderLength = 32;
constexpr uint32_t kPostWithoutNames = 0x00030000;
constexpr uint32_t kTrueTypeVersion = 0x00010000;
constexpr uint32_t kChecksumMagic = 0xB1B0AFBA;
constexpr unsigned kDirectoryHeader = 12;
constexpr unsigned kDirectoryEntry = 16;
// A simple glyph: contour count, bounding box, the contours' last points, instructions.
constexpr unsigned kGlyphHeader = 10;
// Composite glyph component flags.
constexpr uint16_t kArgsAreWords = 0x0001;
constexpr uint16_t kHasScale = 0x0008;
constexpr uint16_t kMoreComponents = 0x0020;
constexpr uint16_t kHasXYScale = 0x0040;
constexpr uint16_t kHasTwoByTwo = 0x0080;
constexpr uint16_t kHasInstructions = 0x0100;

uint16_t Read16(const uint8_t* p) {
    return uint16_t((p[0] << 8) | p[1]);
}

uint32_t Read32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Overwrites in place: the string must already reach past the value.
void Put16(std::string& out, size_t at, uint16_t value) {
    out[at] = char(value >> 8);
    out[at + 1] = char(value & 0xFF);
}

void Put32(std::string& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[at + size_t(i)] = char((value >> (24 - 8 * i)) & 0xFF);
}

void Append16(std::string& out, uint16_t value) {
    out += char(value >> 8);
    out += char(value & 0xFF);
}

void Append32(std::string& out, uint32_t value) {
    Append16(out, uint16_t(value >> 16));
    Append16(out, uint16_t(value & 0xFFFF));
}

void PadToFour(std::string& out) {
    while (out.size() % 4)
        out += '\0';
}

// The sum of the big-endian words of the data, its end padded with zeros.
uint32_t Checksum(const std::string& data) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
    size_t whole = data.size() / 4 * 4;
    // Wraps at 32 bits, as the format's checksums do.
    uint32_t sum = 0;
    for (size_t i = 0; i < whole; i += 4)
        sum += Read32(bytes + i);
    // For 6 bytes, whole is 4 and this word is the last two bytes and two zeros, so the sum is
    // that of the table as padded in the file.
    uint32_t last = 0;
    for (size_t i = whole; i < whole + 4; ++i)
        last = (last << 8) | (i < data.size() ? bytes[i] : 0);
    return whole < data.size() ? sum + last : sum;
}

// The size of a component after its flags and glyph id.
unsigned ComponentTail(uint16_t flags) {
    // The two arguments take 4 or 2 bytes, then comes at most one kind of scale: word arguments
    // with an x and y scale make 4 + 4 = 8.
    unsigned size = flags & kArgsAreWords ? 4 : 2;
    if (flags & kHasScale)
        size += 2;
    else if (flags & kHasXYScale)
        size += 4;
    else if (flags & kHasTwoByTwo)
        size += 8;
    return size;
}

// The components of a composite outline, each with the offset of its glyph id; false when
// the outline ends inside one.
template <class Visit>
bool ForEachComponent(const uint8_t* data, unsigned length, Visit visit) {
    // Both length checks come before the bytes they cover are used. Each round moves on by at
    // least 6 bytes, so the walk ends even if the flags keep promising more components.
    unsigned at = kGlyphHeader;
    for (;;) {
        if (at + 4 > length)
            return false;
        uint16_t flags = Read16(data + at);
        unsigned next = at + 4 + ComponentTail(flags);
        if (next > length)
            return false;
        // A visitor that refuses a component gives the same false as a truncated outline.
        if (!visit(at, flags, uint32_t(Read16(data + at + 2))))
            return false;
        at = next;
        if (!(flags & kMoreComponents))
            return true;
    }
}

} // namespace

// A table the face does not have comes back as an empty blob, with length 0. The blob is kept in
// m_tables because data points into it.
LPDFTrueTypeTables::Table LPDFTrueTypeTables::Reference(hb_face_t* face, const char* tag) {
    Table table;
    table.pBlob = hb_face_reference_table(face, hb_tag_from_string(tag, 4));
    table.data = reinterpret_cast<const uint8_t*>(hb_blob_get_data(table.pBlob, &table.length));
    m_tables.push_back(table);
    return table;
}

LPDFTrueTypeTables::LPDFTrueTypeTables(hb_face_t* face) {
    m_head = Reference(face, "head");
    m_hhea = Reference(face, "hhea");
    m_maxp = Reference(face, "maxp");
    m_loca = Reference(face, "loca");
    m_glyf = Reference(face, "glyf");
    m_hmtx = Reference(face, "hmtx");
    m_os2 = Reference(face, "OS/2");
    m_post = Reference(face, "post");
    // These lengths are checked before the counts are read from the tables. OS/2 and post are not
    // required: Subset leaves them out when they are too short.
    if (m_head.length < kHeadLength || m_hhea.length < kHheaLength ||
        m_maxp.length < kMaxpMinLength || !m_glyf.length)
        return;
    m_glyphCount = Read16(m_maxp.data + kMaxpGlyphCount);
    // Glyphs from this number on have only a side bearing in hmtx and share the last advance.
    m_metricCount = Read16(m_hhea.data + kHheaMetricCount);
    m_longLoca = Read16(m_head.data + kHeadIndexToLocFormat) == 1;
    // loca has one entry more than there are glyphs, for the end of the last. With 100 glyphs, 10
    // metrics and short offsets, loca needs 202 bytes and hmtx 40 + 180 = 220.
    size_t locaNeeded = (size_t(m_glyphCount) + 1) * (m_longLoca ? 4 : 2);
    size_t hmtxNeeded = size_t(m_metricCount) * 4 + (size_t(m_glyphCount) - m_metricCount) * 2;
    // The metric count is compared with the glyph count before hmtxNeeded is used, since with more
    // metrics than glyphs the subtraction above wraps.
    m_usable = m_glyphCount > 0 && m_metricCount > 0 && m_metricCount <= m_glyphCount &&
               m_loca.length >= locaNeeded && m_hmtx.length >= hmtxNeeded;
}

LPDFTrueTypeTables::~LPDFTrueTypeTables() {
    for (Table& table : m_tables)
        hb_blob_destroy(table.pBlob);
}

// Points into the glyf table without copying. An empty outline, such as a space's, is a success
// with length 0. Reading loca relies on the size checks behind m_usable.
bool LPDFTrueTypeTables::Outline(uint32_t glyph, const uint8_t*& data, unsigned& length) const {
    if (glyph >= m_glyphCount)
        return false;
    uint32_t start, end;
    if (m_longLoca) {
        start = Read32(m_loca.data + 4 * glyph);
        end = Read32(m_loca.data + 4 * glyph + 4);
    } else {
        // Short offsets are stored halved: an entry of 150 means byte 300.
        start = uint32_t(Read16(m_loca.data + 2 * glyph)) * 2;
        end = uint32_t(Read16(m_loca.data + 2 * glyph + 2)) * 2;
    }
    if (start > end || end > m_glyf.length)
        return false;
    data = m_glyf.data + start;
    length = end - start;
    return true;
}

// Expects the list sorted and without duplicates, and keeps it so. Composites may be built of
// composites, so what is added is examined in turn.
bool LPDFTrueTypeTables::AddComponents(std::vector<uint32_t>& retained) const {
    // A copy, as inserting into retained shifts its elements.
    std::vector<uint32_t> pending(retained);
    while (!pending.empty()) {
        uint32_t glyph = pending.back();
        pending.pop_back();
        const uint8_t* data;
        unsigned length;
        if (!Outline(glyph, data, length))
            return false;
        // A contour count of zero or more is a simple glyph, which refers to no others; a negative
        // one is a composite.
        if (length < kGlyphHeader || int16_t(Read16(data)) >= 0)
            continue;
        bool sound = ForEachComponent(data, length, [&](unsigned, uint16_t, uint32_t component) {
            if (component >= m_glyphCount)
                return false;
            auto at = std::lower_bound(retained.begin(), retained.end(), component);
            // Only a component not yet listed is queued, so composites that refer to each other
            // cannot loop. With 0, 5, 9 retained, component 7 goes between 5 and 9.
            if (at == retained.end() || *at != component) {
                retained.insert(at, component);
                pending.push_back(component);
            }
            return true;
        });
        if (!sound)
            return false;
    }
    return true;
}

// Appends the outline without padding, which is left to Subset. The retained list must already
// hold the glyph's components.
bool LPDFTrueTypeTables::CopyOutline(uint32_t glyph, const std::vector<uint32_t>& retained,
                                     std::string& out) const {
    const uint8_t* data;
    unsigned length;
    if (!Outline(glyph, data, length))
        return false;
    // Nothing is appended, so two equal loca offsets mark the glyph as empty.
    if (length == 0)
        return true;
    if (length < kGlyphHeader)
        return false;
    const char* bytes = reinterpret_cast<const char*>(data);
    int16_t contours = int16_t(Read16(data));
    if (contours >= 0) {
        // The instructions are left out: their length becomes 0.
        unsigned counted = kGlyphHeader + 2 * unsigned(contours);
        if (counted + 2 > length)
            return false;
        // Where the flags and coordinates start: with 2 contours counted is 14, and 30 bytes of
        // instructions make it 14 + 2 + 30 = 46.
        unsigned rest = counted + 2 + Read16(data + counted);
        if (rest > length)
            return false;
        out.append(bytes, counted);
        Append16(out, 0);
        out.append(bytes + rest, length - rest);
        return true;
    }
    // A composite: its components renumbered, without instructions after the last.
    size_t start = out.size();
    unsigned end = kGlyphHeader;
    // The first walk checks the whole outline and finds the end of its last component before
    // anything is appended.
    bool sound = ForEachComponent(data, length, [&](unsigned at, uint16_t, uint32_t) {
        end = at + 4 + ComponentTail(Read16(data + at));
        return true;
    });
    if (!sound)
        return false;
    out.append(bytes, end);
    // Reads from the face and patches the copy at the same offsets, which match because the bytes
    // up to end were copied unchanged.
    ForEachComponent(data, length, [&](unsigned at, uint16_t flags, uint32_t component) {
        auto renumbered = std::lower_bound(retained.begin(), retained.end(), component);
        // With the instructions cut off, a flag left set would make a reader look for them after
        // the last component.
        Put16(out, start + at, uint16_t(flags & ~kHasInstructions));
        Put16(out, start + at + 2, uint16_t(renumbered - retained.begin()));
        return true;
    });
    return true;
}

// The glyphs must come in ascending order; repeats are allowed. The failures come before program
// and glyphMap are touched, so on false both are as they were.
bool LPDFTrueTypeTables::Subset(const std::vector<uint32_t>& glyphs, std::string& program,
                                std::string& glyphMap) const {
    if (!m_usable)
        return false;
    // 1. The glyphs kept, with .notdef and the components of composites, in face order.
    std::vector<uint32_t> retained;
    retained.reserve(glyphs.size() + 1);
    retained.push_back(0);
    for (uint32_t glyph : glyphs) {
        if (glyph >= m_glyphCount)
            return false;
        // The list starts with 0, so this drops a .notdef among the glyphs as well as repeats.
        if (glyph != retained.back())
            retained.push_back(glyph);
    }
    if (!AddComponents(retained))
        return false;
    // Fits, as the list holds distinct ids below a glyph count that was itself read from 16 bits.
    const uint16_t count = uint16_t(retained.size());

    // 2. Outlines, their places and their metrics.
    size_t outlines = 0;
    for (uint32_t glyph : retained) {
        const uint8_t* data;
        unsigned length;
        if (!Outline(glyph, data, length))
            return false;
        // Up to 3 bytes of padding each. Copying does not lengthen an outline, so this is enough
        // for the whole of glyf.
        outlines += length + 3;
    }
    std::string glyf, loca(size_t(count + 1) * 4, '\0'), hmtx(size_t(count) * 4, '\0');
    glyf.reserve(outlines);
    for (size_t i = 0; i < retained.size(); ++i) {
        uint32_t glyph = retained[i];
        Put32(loca, i * 4, uint32_t(glyf.size()));
        if (!CopyOutline(glyph, retained, glyf))
            return false;
        // Keeps every offset put in loca a multiple of four.
        PadToFour(glyf);
        // With 10 metrics, glyph 25 takes its advance from entry 9 and its side bearing from byte
        // 40 + 2 * 15 = 70.
        uint32_t metric = std::min(glyph, m_metricCount - 1);
        Put16(hmtx, i * 4, Read16(m_hmtx.data + 4 * metric));
        Put16(hmtx, i * 4 + 2,
              glyph < m_metricCount
                  ? Read16(m_hmtx.data + 4 * glyph + 2)
                  : Read16(m_hmtx.data + 4 * m_metricCount + 2 * (glyph - m_metricCount)));
    }
    // The extra entry that ends the last glyph.
    Put32(loca, retained.size() * 4, uint32_t(glyf.size()));
    std::string head(reinterpret_cast<const char*>(m_head.data), m_head.length);
    // The field counts as zero while the sums are taken; its value is put in at the end.
    Put32(head, kHeadChecksumAdjustment, 0);
    // loca was written above with four-byte offsets, whatever the face used.
    Put16(head, kHeadIndexToLocFormat, 1);
    std::string hhea(reinterpret_cast<const char*>(m_hhea.data), m_hhea.length);
    // Every glyph kept has a full advance and side bearing in the new hmtx.
    Put16(hhea, kHheaMetricCount, count);
    std::string maxp(reinterpret_cast<const char*>(m_maxp.data), m_maxp.length);
    Put16(maxp, kMaxpGlyphCount, count);

    // 3. The file: its tables in tag order, each on a four-byte boundary.
    struct Out {
        const char* tag;
        const std::string* data;
    };
    std::string os2(reinterpret_cast<const char*>(m_os2.data), m_os2.length);
    std::string post;
    if (m_post.length >= kPostHeaderLength) {
        // Only the header is kept, under the version that has no glyph names, since names would
        // follow the face's numbering.
        post.assign(reinterpret_cast<const char*>(m_post.data), kPostHeaderLength);
        Put32(post, 0, kPostWithoutNames);
    }
    std::vector<Out> tables;
    if (!os2.empty())
        tables.push_back({"OS/2", &os2});
    // Capitals sort before small letters, so OS/2 comes before these and post after them.
    for (Out table : {Out{"glyf", &glyf}, Out{"head", &head}, Out{"hhea", &hhea},
                      Out{"hmtx", &hmtx}, Out{"loca", &loca}, Out{"maxp", &maxp}})
        tables.push_back(table);
    if (!post.empty())
        tables.push_back({"post", &post});
    // The largest power of two not above the number of tables, for the directory's binary search
    // fields: 7 tables give 4 and 2, so 64, 2 and 48 are written.
    uint16_t power = 1, log = 0;
    while (power * 2 <= tables.size())
        power = uint16_t(power * 2), ++log;
    program.clear();
    Append32(program, kTrueTypeVersion);
    Append16(program, uint16_t(tables.size()));
    Append16(program, uint16_t(power * kDirectoryEntry));
    Append16(program, log);
    Append16(program, uint16_t((tables.size() - power) * kDirectoryEntry));
    // With 8 tables the first starts at 12 + 128 = 140, a multiple of four as for any number of
    // tables.
    size_t offset = kDirectoryHeader + tables.size() * kDirectoryEntry;
    size_t headAt = 0;
    // The whole file's sum is the directory's and the tables', as each is padded.
    uint32_t tablesSum = 0;
    for (const Out& table : tables) {
        program.append(table.tag, 4);
        uint32_t sum = Checksum(*table.data);
        tablesSum += sum;
        Append32(program, sum);
        Append32(program, uint32_t(offset));
        // The length without padding, while the offsets step by the padded size.
        Append32(program, uint32_t(table.data->size()));
        if (table.data == &head)
            headAt = offset;
        offset += (table.data->size() + 3) / 4 * 4;
    }
    // Must be taken now, while program holds the directory alone; the tables' sums are already in
    // tablesSum.
    uint32_t fileSum = Checksum(program) + tablesSum;
    program.reserve(offset);
    for (const Out& table : tables) {
        program += *table.data;
        PadToFour(program);
    }
    // Makes the sum of the finished file equal the magic number; the subtraction may wrap.
    Put32(program, headAt + kHeadChecksumAdjustment, kChecksumMagic - fileSum);

    // 4. Each face glyph id given to its glyph in the subset.
    glyphMap.assign((size_t(glyphs.empty() ? 0 : glyphs.back()) + 1) * 2, '\0');
    // Two bytes for each face id up to the largest shown. For glyphs 5 and 9 with 0, 5, 7, 9
    // retained, the map has 20 bytes, with 1 at byte 10 and 3 at byte 18. The other ids, component
    // 7 included, stay 0, which is .notdef.
    for (uint32_t glyph : glyphs) {
        auto at = std::lower_bound(retained.begin(), retained.end(), glyph);
        Put16(glyphMap, size_t(glyph) * 2, uint16_t(at - retained.begin()));
    }
    return true;
}
