#pragma once
// Subsets of a TrueType font (outlines in a 'glyf' table) as a PDF embeds them. The face's
// tables are found once per process; a subset then only copies the outlines of its glyphs,
// without hinting, renumbered in glyph order after .notdef, with the tables a CID font
// program needs (head, hhea, maxp, loca, glyf, hmtx, and OS/2 and post without glyph
// names). A document's subset differs from the last one's only in its glyphs, so nothing
// of the face is walked again.

#include <cstdint>
#include <string>
#include <vector>

typedef struct hb_face_t hb_face_t;
typedef struct hb_blob_t hb_blob_t;

class LPDFTrueTypeTables {
public:
    // The tables of the face, kept for the object's life.
    explicit LPDFTrueTypeTables(hb_face_t* face);
    ~LPDFTrueTypeTables();
    LPDFTrueTypeTables(const LPDFTrueTypeTables&) = delete;
    LPDFTrueTypeTables& operator=(const LPDFTrueTypeTables&) = delete;

    // Whether the face has TrueType outlines whose tables can be read.
    bool IsUsable() const { return m_usable; }
    // The font file of .notdef and the glyphs (ascending face glyph ids; the components of
    // composite glyphs come along), and the map from each face glyph id up to the last
    // one given to its glyph in the subset (two bytes each, big-endian; 0 for the ids not
    // given). False when a glyph's outline is not sound: the caller subsets otherwise.
    bool Subset(const std::vector<uint32_t>& glyphs, std::string& program,
                std::string& glyphMap) const;

private:
    struct Table {
        hb_blob_t* pBlob = nullptr;
        const uint8_t* data = nullptr;
        unsigned length = 0;
    };
    Table Reference(hb_face_t* face, const char* tag);
    // The glyph's outline in the 'glyf' table; false when loca points outside it.
    bool Outline(uint32_t glyph, const uint8_t*& data, unsigned& length) const;
    // Adds the components of the composite glyphs of retained to it (kept ascending).
    bool AddComponents(std::vector<uint32_t>& retained) const;
    // The outline without instructions, with its components renumbered.
    bool CopyOutline(uint32_t glyph, const std::vector<uint32_t>& retained, std::string& out) const;

    std::vector<Table> m_tables;
    Table m_head, m_hhea, m_maxp, m_loca, m_glyf, m_hmtx, m_os2, m_post;
    unsigned m_glyphCount = 0;
    unsigned m_metricCount = 0;
    bool m_longLoca = false;
    bool m_usable = false;
};
