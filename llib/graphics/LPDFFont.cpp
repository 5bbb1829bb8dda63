/*
 * Turns the glyphs a PDF document shows from one font into the embedded font objects of the file.
 * A face is read once per process, measured and prepared for subsetting, then shared by documents
 * through a locked cache. Each document's font gathers glyph ids with their text as runs are
 * drawn, and writing comes after that: the gathered set is sorted, made into a subset program,
 * widths and text map, and sent to the sink as linked objects. Finished streams are kept in a
 * second locked cache, so an equal set on the same face skips the subsetting. The UTF-8 to UTF-16
 * helpers supply the text form used in those maps.
 */
#include "llib/graphics/LPDFFont.h"

#include "llib/graphics/LFontConfig.h"
#include "llib/graphics/LPDFTrueTypeSubset.h"

#include <fontconfig/fontconfig.h>
#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// PDF measures glyphs in thousandths of the em, whatever units the font itself uses.
constexpr unsigned kThousandths = 1000;
constexpr size_t kMaxPostScriptName = 63;
constexpr size_t kSubsetTagLength = 6;
constexpr size_t kCMapEntriesPerBlock = 100;
// Serves two limits: the highest glyph id a two-byte code can carry, and the last character that
// needs no surrogate pair.
constexpr uint32_t kHighestBmp = 0xFFFF;
constexpr char16_t kReplacement = 0xFFFD;
// Offsets in the 'head' table.
constexpr unsigned kHeadUnitsPerEm = 18;
constexpr unsigned kHeadBoxStart = 36;
constexpr unsigned kHeadLength = 54;

// Rounds to the nearest unit: 1024 in a face of 2048 units per em gives 500. The caller must pass
// a nonzero unitsPerEm.
int ScaleToThousandths(double value, unsigned unitsPerEm) {
    return int(std::lround(value * kThousandths / unitsPerEm));
}

// Font tables are big-endian. Both bytes go through uint8_t so that a signed char cannot smear its
// sign over the other byte: FF 38 reads as -200. The caller checks that both bytes are in range.
int16_t ReadInt16(const char* data, unsigned offset) {
    return int16_t((uint8_t(data[offset]) << 8) | uint8_t(data[offset + 1]));
}

// A name PDF accepts: printable ASCII without delimiters, bounded.
std::string CleanName(const char* name) {
    std::string clean;
    for (const char* p = name; *p && clean.size() < kMaxPostScriptName; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c > ' ' && c < 0x7F && !std::strchr("()<>[]{}/%#", c))
            clean += char(c);
    }
    // A name with nothing left after the filter would make an empty PDF name, so a fixed one
    // stands in.
    return clean.empty() ? std::string("Font") : clean;
}

// Fills the measurements from the prepared face, all in thousandths of the em. It needs pPrepared
// to be set, and it decides bCFF, which selects the subsetting path and the kind of objects
// written later.
void ReadMetrics(LPDFFontFace& face) {
    hb_face_t* hb = face.pPrepared;
    face.glyphCount = hb_face_get_glyph_count(hb);
    face.unitsPerEm = std::max(1u, hb_face_get_upem(hb));
    hb_blob_t* head = hb_face_reference_table(hb, HB_TAG('h', 'e', 'a', 'd'));
    unsigned length = 0;
    const char* data = hb_blob_get_data(head, &length);
    // A missing or short table yields too few bytes, and the box then keeps the values it had.
    if (data && length >= kHeadLength) {
        // Read back as unsigned, and at least 1 because it is the divisor for the box.
        unsigned upem = std::max<unsigned>(1, uint16_t(ReadInt16(data, kHeadUnitsPerEm)));
        for (int i = 0; i < 4; ++i)
            face.bbox[i] = ScaleToThousandths(ReadInt16(data, kHeadBoxStart + 2 * i), upem);
    }
    hb_blob_destroy(head);
    hb_blob_t* cff = hb_face_reference_table(hb, HB_TAG('C', 'F', 'F', ' '));
    face.bCFF = hb_blob_get_length(cff) > 0;
    hb_blob_destroy(cff);

    hb_font_t* font = hb_font_create(hb);
    // With the scale equal to the em size, HarfBuzz reports positions in plain font units, which
    // is what the scaling below expects.
    hb_font_set_scale(font, int(face.unitsPerEm), int(face.unitsPerEm));
    std::vector<hb_codepoint_t> glyphs(face.glyphCount);
    for (unsigned g = 0; g < face.glyphCount; ++g)
        glyphs[g] = g;
    // Advances for all glyphs are fetched in one call, which is why the list of ids 0 to
    // glyphCount - 1 is built first.
    std::vector<hb_position_t> advances(face.glyphCount);
    if (face.glyphCount)
        hb_font_get_glyph_h_advances(font, face.glyphCount, glyphs.data(), sizeof(hb_codepoint_t),
                                     advances.data(), sizeof(hb_position_t));
    face.widths.resize(face.glyphCount);
    for (unsigned g = 0; g < face.glyphCount; ++g)
        face.widths[g] = uint16_t(
            std::clamp(ScaleToThousandths(advances[g], face.unitsPerEm), 0, int(UINT16_MAX)));
    hb_font_extents_t extents{};
    hb_font_get_h_extents(font, &extents);
    face.ascent = ScaleToThousandths(extents.ascender, face.unitsPerEm);
    face.descent = ScaleToThousandths(extents.descender, face.unitsPerEm);
    hb_position_t cap = 0;
    // A face that gives no cap height, or gives zero, uses its ascent instead.
    face.capHeight = hb_ot_metrics_get_position(font, HB_OT_METRICS_TAG_CAP_HEIGHT, &cap) && cap
                         ? ScaleToThousandths(cap, face.unitsPerEm)
                         : face.ascent;
    face.bItalic = hb_style_get_value(font, HB_STYLE_TAG_SLANT_ANGLE) != 0;
    hb_font_destroy(font);

    char name[kMaxPostScriptName + 1] = "";
    // Goes in as the buffer size including the terminator. The name starts out empty, so a face
    // without a PostScript name ends up with CleanName's substitute.
    unsigned nameLength = sizeof name;
    hb_ot_name_get_utf8(hb, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &nameLength, name);
    face.postScriptName = CleanName(name);
}

// Loads one face of a font file and makes everything that is shared about it. Returns null with
// the reason in error when the file cannot be read or the face maps no characters. A negative
// index counts as 0.
std::unique_ptr<LPDFFontFace> MakeFace(const char* path, int index, std::string& error) {
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(path);
    if (!blob) {
        error = std::string("cannot read the font file ") + path;
        return nullptr;
    }
    hb_face_t* source = hb_face_create(blob, unsigned(std::max(index, 0)));
    // The face holds its own reference to the data, so ours can go at once.
    hb_blob_destroy(blob);
    hb_set_t* characters = hb_set_create();
    hb_face_collect_unicodes(source, characters);
    // An unreadable font gives an empty face rather than null, so the empty character set also
    // catches files that are not fonts.
    bool usable = !hb_set_is_empty(characters);
    hb_set_destroy(characters);
    if (!usable) {
        hb_face_destroy(source);
        error = std::string("the font has no usable character map: ") + path;
        return nullptr;
    }
    auto face = std::make_unique<LPDFFontFace>();
    face->pPrepared = hb_subset_preprocess(source);
    auto trueType = std::make_unique<LPDFTrueTypeTables>(source);
    // The source must live until both the preprocessed face and the TrueType tables have been
    // built from it.
    hb_face_destroy(source);
    ReadMetrics(*face);
    // When this stays null, MakeSubset goes straight to HarfBuzz.
    if (!face->bCFF && trueType->IsUsable())
        face->pTrueType = std::move(trueType);
    return face;
}

// The faces prepared in this process, and the files that could not be.
struct PreparedFaces {
    // Guards both maps, which the background thread and the drawing code may reach together.
    std::mutex mutex;
    // Entries are added and not removed, and each face sits behind its own pointer, so an address
    // handed out stays valid until the process tears down its statics. KeptStreams relies on this
    // when it compares faces by address.
    std::map<std::string, std::unique_ptr<LPDFFontFace>> faces;
    // Keyed like the faces, with the reason, so that a bad file is tried once and later requests
    // get the same message.
    std::map<std::string, std::string> failures;
};

PreparedFaces& GetPreparedFaces() {
    static PreparedFaces prepared;
    return prepared;
}

// The faces documents name, as the program's font rules map them.
constexpr const char* kDocumentFaces[] = {"MS Gothic", "MS PGothic", "MS Mincho", "Helvetica"};
// Fontconfig keeps a named instance of a variable font above these bits of the index.
constexpr unsigned kFontIndexMask = 0xFFFF;

// Set when the process ends: a process asked to stop right after its start waits for the
// step in hand only, never for faces it will not use.
std::atomic<bool> gPreparationEnding{false};

// Asks fontconfig which file serves each name and loads it through LPDFFontFace::Get, so a later
// document finds the face ready. Errors are not reported here; Get records them for whoever asks
// next.
void PrepareDocumentFaces() {
    LFontConfigLoadProgramFonts();
    for (const char* name : kDocumentFaces) {
        if (gPreparationEnding.load())
            return;
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
        if (!pattern)
            continue;
        // Substitution and defaults have to be applied before matching, as FcFontMatch does not do
        // it itself.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcChar8* file = nullptr;
        int index = 0;
        if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            std::string error;
            // The file string belongs to the match, so the face is loaded before the match is
            // destroyed. An index of 0x10002 is masked to face 2.
            LPDFFontFace::Get(reinterpret_cast<const char*>(file),
                              int(unsigned(index) & kFontIndexMask), error);
        }
        if (match)
            FcPatternDestroy(match);
        FcPatternDestroy(pattern);
    }
}

// Writes exactly four digits, highest first, and drops bits above the sixteenth: 0x41 becomes
// 0041.
void AppendHex4(std::string& out, uint32_t value) {
    static const char kDigits[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kDigits[(value >> shift) & 0xF];
}

} // namespace

LPDFFontFace::~LPDFFontFace() {
    hb_face_destroy(pPrepared);
}

const LPDFFontFace* LPDFFontFace::Get(const char* path, int index, std::string& error) {
    PreparedFaces& prepared = GetPreparedFaces();
    std::string key = std::string(path ? path : "") + '\n' + std::to_string(index);
    // Held while the face is being made, so two threads asking for the same face do not build it
    // twice. The second waits, even if it wants a different face.
    std::lock_guard<std::mutex> lock(prepared.mutex);
    if (auto it = prepared.faces.find(key); it != prepared.faces.end())
        return it->second.get();
    if (auto it = prepared.failures.find(key); it != prepared.failures.end()) {
        error = it->second;
        return nullptr;
    }
    std::unique_ptr<LPDFFontFace> face = MakeFace(path ? path : "", index, error);
    if (!face) {
        prepared.failures[key] = error;
        return nullptr;
    }
    return prepared.faces.emplace(key, std::move(face)).first->second.get();
}

void LPDFFontFace::PrepareDocumentFacesInBackground() {
    // The faces outlive the thread: made first, they go last.
    GetPreparedFaces();
    // The thread starts when the static below is first constructed, so later calls start nothing.
    // On destruction the flag is set before the join, which lets the loop stop before its next
    // name.
    struct Preparer {
        std::thread thread{PrepareDocumentFaces};
        ~Preparer() {
            gPreparationEnding = true;
            thread.join();
        }
    };
    static Preparer preparer;
}

uint16_t LPDFFont::GetWidth(uint32_t glyph) const {
    return glyph < m_face.widths.size() ? m_face.widths[glyph] : 0;
}

// Records a glyph as shown with its text. A glyph can map to one text only, so false means it
// already stands for a different one; the glyph remains in the subset either way.
bool LPDFFont::Use(uint32_t glyph, const std::u16string& text) {
    // Grown as far as the highest glyph shown, not to the face's every glyph: a CJK face
    // has tens of thousands.
    if (glyph >= m_slots.size())
        m_slots.resize(std::max<size_t>(size_t(glyph) + 1,
                                        std::min<size_t>(m_slots.size() * 2, m_face.glyphCount)));
    // A slot holds the glyph's position in m_shown plus one, so zero means not shown yet. With 100
    // slots, glyph 150 and a large face, the table grows to 200; glyph 500 would make it 501.
    uint32_t& slot = m_slots[glyph];
    if (!slot) {
        m_shown.emplace_back(glyph, text);
        slot = uint32_t(m_shown.size());
        return true;
    }
    std::u16string& shown = m_shown[slot - 1].second;
    if (shown == text)
        return true;
    // A glyph first shown without text takes the first text that comes along. Glyph 0 is excluded,
    // since .notdef may stand for many different characters.
    if (shown.empty() && glyph != 0) {
        shown = text;
        return true;
    }
    return false;
}

// The slot is tested for zero before one is subtracted, as an unused slot has no entry in m_shown.
bool LPDFFont::MapsTo(uint32_t glyph, const std::u16string& text) const {
    return glyph < m_slots.size() && m_slots[glyph] && m_shown[m_slots[glyph] - 1].second == text;
}

// The pointers lead into m_shown and hold only until Use adds another glyph. Each glyph has one
// entry there, so the order has no ties and does not depend on the order of drawing.
std::vector<const LPDFFont::Shown*> LPDFFont::InGlyphOrder() const {
    std::vector<const Shown*> ordered;
    ordered.reserve(m_shown.size());
    for (const Shown& shown : m_shown)
        ordered.push_back(&shown);
    std::sort(ordered.begin(), ordered.end(),
              [](const Shown* a, const Shown* b) { return a->first < b->first; });
    return ordered;
}

std::string LPDFFont::SubsetTag(const std::vector<const Shown*>& shown) const {
    // The same glyphs give the same tag, so the same input gives the same file.
    uint64_t hash = 1469598103934665603ull;
    for (const Shown* entry : shown)
        hash = (hash ^ entry->first) * 1099511628211ull;
    // The font's number is mixed in so that two fonts of one document showing the same glyph ids
    // get different tags.
    hash ^= uint64_t(m_number) << 40;
    std::string tag;
    for (size_t i = 0; i < kSubsetTagLength; ++i, hash /= 26)
        tag += char('A' + hash % 26);
    return tag;
}

// Builds the /W array and needs glyph order to find the runs. Glyphs 5, 6 and 9 with widths 500,
// 600 and 700 give [5[500 600]9[700]], and no glyphs give [].
std::string LPDFFont::WidthsArray(const std::vector<const Shown*>& shown) const {
    // Runs of consecutive glyphs share one bracket.
    std::string out = "[";
    // Marks that no run is open yet, so the first glyph closes no bracket.
    uint32_t next = UINT32_MAX;
    for (const Shown* entry : shown) {
        uint32_t glyph = entry->first;
        if (glyph != next) {
            if (next != UINT32_MAX)
                out += "]";
            out += std::to_string(glyph) + "[";
        } else {
            out += ' ';
        }
        out += std::to_string(GetWidth(glyph));
        next = glyph + 1;
    }
    if (next != UINT32_MAX)
        out += "]";
    out += "]";
    return out;
}

// Maps each two-byte code to its UTF-16 text, so that a viewer can copy and search. Glyph 0x41
// shown for U+3042 gives the line <0041> <3042>. Glyphs without text, or with ids above two bytes,
// are left out.
std::string LPDFFont::ToUnicodeCMap(const std::vector<const Shown*>& shown) const {
    std::string out = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<std::pair<uint32_t, const std::u16string*>> mapped;
    for (const Shown* entry : shown)
        if (!entry->second.empty() && entry->first <= kHighestBmp)
            mapped.emplace_back(entry->first, &entry->second);
    // A CMap block may hold at most 100 entries, so 250 glyphs make blocks of 100, 100 and 50.
    for (size_t start = 0; start < mapped.size(); start += kCMapEntriesPerBlock) {
        size_t end = std::min(mapped.size(), start + kCMapEntriesPerBlock);
        out += std::to_string(end - start) + " beginbfchar\n";
        for (size_t i = start; i < end; ++i) {
            out += '<';
            AppendHex4(out, mapped[i].first);
            out += "> <";
            LPDFAppendUtf16Hex(out, *mapped[i].second);
            out += ">\n";
        }
        out += "endbfchar\n";
    }
    out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return out;
}

// The streams of a font's objects for one set of glyphs and texts.
struct LPDFFontStreams {
    std::string program;
    std::string widths;
    // Stored as it is: deflating a map of a page's glyphs costs a fresh document more
    // time than its thousand or so bytes are worth.
    std::string toUnicode;
    std::string glyphMap;
};

namespace {

// The streams made last, by face and the glyphs shown with their texts; the oldest go
// first, beyond a handful or a few megabytes.
class KeptStreams {
public:
    static KeptStreams& Get() {
        static KeptStreams kept;
        return kept;
    }
    std::shared_ptr<const LPDFFontStreams> Find(const LPDFFontFace* face, const std::string& key) {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (it->face == face && it->key == key) {
                // Moves the hit to the front without copying it, which keeps the list ordered by
                // last use and leaves the iterator valid.
                m_entries.splice(m_entries.begin(), m_entries, it);
                return it->streams;
            }
        return nullptr;
    }
    void Keep(const LPDFFontFace* face, std::string key,
              std::shared_ptr<const LPDFFontStreams> streams) {
        // Measured before key and streams are moved into the entry.
        size_t bytes = key.size() + streams->program.size() + streams->widths.size() +
                       streams->toUnicode.size() + streams->glyphMap.size();
        // A larger set would push out every other entry and then itself. After this check the new
        // entry fits alone, so the loop below cannot empty the list.
        if (bytes > kMaxBytes)
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.push_front({face, std::move(key), std::move(streams), bytes});
        m_bytes += bytes;
        while (m_entries.size() > kMaxEntries || m_bytes > kMaxBytes) {
            m_bytes -= m_entries.back().bytes;
            m_entries.pop_back();
        }
    }

private:
    static constexpr size_t kMaxEntries = 8;
    static constexpr size_t kMaxBytes = size_t(4) << 20;
    struct Entry {
        const LPDFFontFace* face;
        std::string key;
        // Shared, so an entry may be dropped here while a document is still writing its streams.
        std::shared_ptr<const LPDFFontStreams> streams;
        size_t bytes;
    };
    std::mutex m_mutex;
    std::list<Entry> m_entries;
    size_t m_bytes = 0;
};

// Each glyph id and its text, in glyph order.
std::string StreamsKey(const std::vector<const std::pair<uint32_t, std::u16string>*>& shown) {
    std::string key;
    for (const auto* entry : shown) {
        uint32_t head[2] = {entry->first, uint32_t(entry->second.size())};
        key.append(reinterpret_cast<const char*>(head), sizeof head);
        key.append(reinterpret_cast<const char*>(entry->second.data()),
                   entry->second.size() * sizeof(char16_t));
    }
    return key;
}

} // namespace

// Makes the font program, and for TrueType the map from CID to new glyph id. The glyphs must come
// in ascending order, since the last one sets the length of the map.
bool LPDFFont::MakeSubset(const std::vector<const Shown*>& shown, std::string& program,
                          std::string& glyphMap, std::string& error) const {
    // TrueType glyphs are renumbered (the CIDs stay the face's glyph ids, a map leads to
    // the new ones); CFF glyphs keep their ids, as a CID-keyed CFF has no such map.
    if (m_face.pTrueType) {
        std::vector<uint32_t> glyphs;
        glyphs.reserve(shown.size());
        for (const Shown* entry : shown)
            glyphs.push_back(entry->first);
        // If our own subsetter declines, the HarfBuzz path below takes over and overwrites both
        // results.
        if (m_face.pTrueType->Subset(glyphs, program, glyphMap))
            return true;
    }
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    if (!input) {
        error = "out of memory for a font subset";
        return false;
    }
    hb_set_t* glyphs = hb_subset_input_glyph_set(input);
    hb_set_add(glyphs, 0);
    for (const Shown* entry : shown)
        hb_set_add(glyphs, entry->first);
    // Glyphs are chosen by id alone, without any characters.
    hb_set_clear(hb_subset_input_unicode_set(input));
    unsigned flags = HB_SUBSET_FLAGS_NO_HINTING;
    if (m_face.bCFF)
        flags |= HB_SUBSET_FLAGS_RETAIN_GIDS;
    hb_subset_input_set_flags(input, flags);
    // Text in the file is shown by glyph id at known positions, so the tables for shaping, kerning
    // and vertical layout would only add bytes.
    hb_set_t* dropped = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (hb_tag_t tag :
         {HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'), HB_TAG('G', 'D', 'E', 'F'),
          HB_TAG('B', 'A', 'S', 'E'), HB_TAG('J', 'S', 'T', 'F'), HB_TAG('v', 'h', 'e', 'a'),
          HB_TAG('v', 'm', 't', 'x'), HB_TAG('V', 'O', 'R', 'G'), HB_TAG('k', 'e', 'r', 'n'),
          HB_TAG('m', 'o', 'r', 'x')})
        hb_set_add(dropped, tag);
    hb_subset_plan_t* plan = hb_subset_plan_create_or_fail(m_face.pPrepared, input);
    hb_subset_input_destroy(input);
    hb_face_t* subset = plan ? hb_subset_plan_execute_or_fail(plan) : nullptr;
    glyphMap.clear();
    if (subset && !m_face.bCFF) {
        // Two bytes per CID, big-endian: the glyph in the subset.
        const hb_map_t* oldToNew = hb_subset_plan_old_to_new_glyph_mapping(plan);
        uint32_t last = shown.empty() ? 0 : shown.back()->first;
        // Zero-filled, so CIDs that are not shown lead to .notdef. If glyph 300 is the last and
        // becomes 7, the map has 602 bytes and bytes 600 and 601 hold 00 07.
        glyphMap.assign((size_t(last) + 1) * 2, '\0');
        for (const Shown* entry : shown) {
            uint32_t glyph = entry->first;
            hb_codepoint_t renumbered = hb_map_get(oldToNew, glyph);
            if (renumbered == HB_MAP_VALUE_INVALID)
                continue;
            glyphMap[size_t(glyph) * 2] = char(renumbered >> 8);
            glyphMap[size_t(glyph) * 2 + 1] = char(renumbered & 0xFF);
        }
    }
    // The glyph mapping belongs to the plan, so the plan can go only after the map is filled.
    hb_subset_plan_destroy(plan);
    if (!subset) {
        error = "the font subset could not be made for " + m_face.postScriptName;
        return false;
    }
    hb_blob_t* blob = hb_face_reference_blob(subset);
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    program.assign(data ? data : "", data ? length : 0);
    hb_blob_destroy(blob);
    hb_face_destroy(subset);
    if (program.empty()) {
        error = "the font subset is empty for " + m_face.postScriptName;
        return false;
    }
    return true;
}

// Everything made here depends only on the face and the glyphs with their texts. That must stay
// so, because these alone identify the streams in the cache.
bool LPDFFont::MakeStreams(const std::vector<const Shown*>& shown, LPDFFontStreams& streams,
                           std::string& error) const {
    std::string glyphMap;
    if (!MakeSubset(shown, streams.program, glyphMap, error))
        return false;
    streams.widths = WidthsArray(shown);
    streams.toUnicode = ToUnicodeCMap(shown);
    if (!m_face.bCFF)
        streams.glyphMap = LPDFPack(glyphMap, kLPDFStreamZeroRuns);
    return true;
}

// Writes the font under the number fontObject, which the caller has already reserved. The streams
// are found or made first, so a failure returns before any object is numbered or written.
bool LPDFFont::Write(ObjectSink& sink, int fontObject, std::string& error) const {
    // The subset: the glyphs shown and .notdef, with their widths and texts.
    const std::vector<const Shown*> shown = InGlyphOrder();
    std::string key = StreamsKey(shown);
    std::shared_ptr<const LPDFFontStreams> streams = KeptStreams::Get().Find(&m_face, key);
    if (!streams) {
        auto made = std::make_shared<LPDFFontStreams>();
        if (!MakeStreams(shown, *made, error))
            return false;
        KeptStreams::Get().Keep(&m_face, std::move(key), made);
        streams = std::move(made);
    }

    // The objects: Type0 font, CID font, descriptor, program, ToUnicode.
    int cidFont = sink.NewObject(), descriptor = sink.NewObject(), file = sink.NewObject(),
        toUnicode = sink.NewObject(), map = m_face.bCFF ? 0 : sink.NewObject();
    // All numbers are reserved by now, so the objects can refer to others written after them. The
    // map's number stays 0 for CFF, which means there is none.
    std::string name = SubsetTag(shown) + "+" + m_face.postScriptName;
    sink.WriteObject(fontObject, "<< /Type /Font /Subtype /Type0 /BaseFont /" + name +
                                     " /Encoding /Identity-H /DescendantFonts [" +
                                     std::to_string(cidFont) + " 0 R] /ToUnicode " +
                                     std::to_string(toUnicode) + " 0 R >>");
    // With Identity-H the codes in the page content are the CIDs, and these are the face's own
    // glyph ids. Widths are therefore listed by the old ids even though a TrueType program is
    // renumbered.
    sink.WriteObject(
        cidFont, std::string("<< /Type /Font /Subtype ") +
                     (m_face.bCFF ? "/CIDFontType0" : "/CIDFontType2") + " /BaseFont /" + name +
                     " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 "
                     ">> /FontDescriptor " +
                     std::to_string(descriptor) + " 0 R /DW 1000 /W " + streams->widths +
                     (m_face.bCFF ? "" : " /CIDToGIDMap " + std::to_string(map) + " 0 R") + " >>");
    const int* b = m_face.bbox;
    // Flags 4 marks a symbolic font; 68 adds 64, the italic bit.
    sink.WriteObject(
        descriptor,
        "<< /Type /FontDescriptor /FontName /" + name + " /Flags " + (m_face.bItalic ? "68" : "4") +
            " /FontBBox [" + std::to_string(b[0]) + " " + std::to_string(b[1]) + " " +
            std::to_string(b[2]) + " " + std::to_string(b[3]) + "] /ItalicAngle 0 /Ascent " +
            std::to_string(m_face.ascent) + " /Descent " + std::to_string(m_face.descent) +
            " /CapHeight " + std::to_string(m_face.capHeight) + " /StemV 80 " +
            (m_face.bCFF ? "/FontFile3 " : "/FontFile2 ") + std::to_string(file) + " 0 R >>");
    // A CFF face is embedded as a whole OpenType file, which the subtype has to say. A TrueType
    // program states its unpacked length instead.
    sink.WriteStream(file,
                     m_face.bCFF ? std::string("/Subtype /OpenType")
                                 : "/Length1 " + std::to_string(streams->program.size()),
                     streams->program, kLPDFStreamStored);
    sink.WriteStream(toUnicode, "", streams->toUnicode, kLPDFStreamStored);
    // The glyph map was packed when the streams were made, so it is passed on as already packed.
    if (map)
        sink.WriteStream(map, "", streams->glyphMap, kLPDFStreamPacked);
    return true;
}

// Decodes UTF-8 and puts U+FFFD in place of each byte it cannot use, so malformed input still
// gives a result. E3 81 82 becomes the single unit 3042.
std::u16string LPDFUtf16FromUtf8(const char* text, size_t length) {
    std::u16string out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* end = p + length;
    while (p < end) {
        uint32_t c = *p;
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // Catches bytes that cannot start a sequence and sequences cut off by the end of the text,
        // before any byte past the end is read.
        if (extra < 0 || end - p <= extra) {
            out += kReplacement;
            ++p;
            continue;
        }
        // Strips the length marker from the lead byte: the mask is 1F, 0F or 07 for one, two or
        // three following bytes.
        if (extra)
            c &= 0x3F >> extra;
        bool valid = true;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                valid = false;
            c = (c << 6) | (p[i] & 0x3F);
        }
        if (!valid) {
            out += kReplacement;
            // Only the lead byte is skipped, so good text after it survives: E3 41 42 gives
            // U+FFFD, A, B.
            ++p;
            continue;
        }
        p += extra + 1;
        if (c > kHighestBmp) {
            // Splits the character into a surrogate pair: U+20BB7 leaves 0x10BB7, giving D842 and
            // DFB7.
            c -= 0x10000;
            out += char16_t(0xD800 + (c >> 10));
            out += char16_t(0xDC00 + (c & 0x3FF));
        } else {
            out += char16_t(c);
        }
    }
    return out;
}

// Surrogates are written as two units of four digits, which is the big-endian UTF-16 a ToUnicode
// map expects.
void LPDFAppendUtf16Hex(std::string& out, const std::u16string& text) {
    for (char16_t unit : text)
        AppendHex4(out, unit);
}
