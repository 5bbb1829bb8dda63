#pragma once
// The fonts of a PDF file. A font file is read and prepared for subsetting once per
// process (LPDFFontFace); each file then keeps which glyphs it showed and what text each
// stands for (LPDFFont), and embeds a subset of just those glyphs when it is finished:
// a CID font keyed by glyph id, its widths, and a ToUnicode map so that the text can be
// extracted and copied. The streams made for a face and a set of glyphs with their texts
// are kept for a while: a document written again shows the same ones.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

typedef struct hb_face_t hb_face_t;
struct LPDFFontStreams;
class LPDFTrueTypeTables;

// How a stream's data is stored: as it is (data already compressed, or small), deflated,
// deflated quickly (page contents: level 1 takes half the default level's time, the file
// grows by about one per cent), deflated as runs of zero bytes (a glyph map, mostly
// zeros: LPDFDeflateZeroRuns), or already deflated by LPDFPack.
enum LPDFStreamPacking : int {
    kLPDFStreamStored,
    kLPDFStreamDeflated,
    kLPDFStreamDeflatedFast,
    kLPDFStreamZeroRuns,
    kLPDFStreamPacked
};

// The data as the packing stores it (as it is for kLPDFStreamStored and kLPDFStreamPacked);
// empty when data that is not could not be compressed.
std::string LPDFPack(const std::string& data, LPDFStreamPacking packing);

// A font file as it is embedded. Read-only once made, shared by every thread.
struct LPDFFontFace {
    ~LPDFFontFace();

    hb_face_t* pPrepared = nullptr;
    // The tables TrueType outlines are subset from; null for other outlines, or tables
    // that cannot be read (subset from pPrepared).
    std::unique_ptr<LPDFTrueTypeTables> pTrueType;
    unsigned unitsPerEm = 1000;
    unsigned glyphCount = 0;
    // Outlines in a CFF table rather than TrueType glyphs.
    bool bCFF = false;
    std::string postScriptName;
    // In thousandths of the em.
    std::vector<uint16_t> widths;
    int bbox[4] = {0, 0, 0, 0};
    int ascent = 0;
    int descent = 0;
    int capHeight = 0;
    bool bItalic = false;

    // The face at index of the font file, made on first use; null with the reason when
    // the file cannot be read, or it has no character map to shape text with.
    static const LPDFFontFace* Get(const char* path, int index, std::string& error);
    // Prepares, on a thread of its own, the faces the program's font rules give the
    // faces documents name, so that the first document of the process finds them ready
    // (a document that needs one meanwhile waits for it rather than preparing it twice).
    // Once per process; a process that ends meanwhile waits for the face in hand only.
    static void PrepareDocumentFacesInBackground();
};

class LPDFFont {
public:
    LPDFFont(const LPDFFontFace& face, int number) : m_face(face), m_number(number) {}

    const LPDFFontFace& GetFace() const { return m_face; }
    // The resource name is /F<number>.
    int GetNumber() const { return m_number; }
    // The width of a glyph in thousandths of the em (0 outside the font).
    uint16_t GetWidth(uint32_t glyph) const;

    // The glyph is shown; text is what it stands for in UTF-16 (empty: no text of its
    // own). Answers false when the glyph already stands for other text, so the caller
    // must mark the text otherwise.
    bool Use(uint32_t glyph, const std::u16string& text);
    bool MapsTo(uint32_t glyph, const std::u16string& text) const;

    // Appends the font's objects, numbered from firstObject, as written by writeObject
    // (object number, dictionary, stream or empty); answers the number of objects used,
    // 0 with the reason when the subset could not be made.
    struct ObjectSink {
        virtual ~ObjectSink() = default;
        virtual int NewObject() = 0;
        virtual void WriteObject(int number, const std::string& body) = 0;
        virtual void WriteStream(int number, const std::string& dictionary, const std::string& data,
                                 LPDFStreamPacking packing) = 0;
    };
    bool Write(ObjectSink& sink, int fontObject, std::string& error) const;

private:
    // A glyph shown and the text it stands for.
    using Shown = std::pair<uint32_t, std::u16string>;
    // The glyphs shown, by glyph id.
    std::vector<const Shown*> InGlyphOrder() const;
    // The font file of the glyphs shown and .notdef, and for TrueType glyphs (renumbered)
    // the map from the face's glyph ids to the subset's.
    bool MakeSubset(const std::vector<const Shown*>& shown, std::string& program,
                    std::string& glyphMap, std::string& error) const;
    bool MakeStreams(const std::vector<const Shown*>& shown, LPDFFontStreams& streams,
                     std::string& error) const;
    std::string SubsetTag(const std::vector<const Shown*>& shown) const;
    std::string WidthsArray(const std::vector<const Shown*>& shown) const;
    std::string ToUnicodeCMap(const std::vector<const Shown*>& shown) const;

    const LPDFFontFace& m_face;
    int m_number;
    // Every glyph shown, in the order first shown; a glyph's place plus one in m_slots
    // (0: not shown), indexed by glyph id, as a document looks its glyphs up thousands of
    // times.
    std::vector<Shown> m_shown;
    std::vector<uint32_t> m_slots;
};

// UTF-8 to UTF-16 (invalid bytes become U+FFFD).
std::u16string LPDFUtf16FromUtf8(const char* text, size_t length);
// Big-endian UTF-16 as hex digits.
void LPDFAppendUtf16Hex(std::string& out, const std::u16string& text);
