/*
 * Turns the fields of a style record into a colour palette, decoded images and text attributes,
 * and writes colours and attributes back as fields. Text attributes store a colour as a palette
 * number, so LoadColors has to run before they are read, or their colours come out black.
 * LoadImages has to run before CorrectForPaperSize, which scales the loaded placements in memory
 * and leaves the record alone. Small constant descriptors name the fields of each attribute set,
 * so one reader and one writer serve them all.
 */
#include "app/print/LInvoiceStyleOptions.h"

#include "app/data/LOptionFields.h"
#include "app/print/LInvoiceTemplateList.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LFileLock.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LVector.h"
#include "llib/graphics/LGuiFont.h"
#include "llib/graphics/LImage.h"
#include "llib/graphics/LPlatformImageLoad.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

// One set of text attributes: the prefix of its fields and its alignment field.
struct LInvoiceStyleOptions::TextAttributeSet {
    const char* prefix;
    const char* alignmentField;
    // Whether reading the set replaces unusable values; when false the caller gets them as stored.
    bool sanitized;
};

namespace {

using TextAttributeSet = LInvoiceStyleOptions::TextAttributeSet;

constexpr TextAttributeSet kGlobalSet = {"Global", "GlobalTextAlign", true};
constexpr TextAttributeSet kCompanyNameSet = {"CompanyName", "CompanyNameTextAlign", true};
constexpr TextAttributeSet kInvoiceTitleSet = {"InvoiceTitle", "InvoiceTitleTextAlign", true};
constexpr TextAttributeSet kHeaderSet = {"HeaderText", "HeaderTextAlign", true};
constexpr TextAttributeSet kTableHeadingSet = {"TableHeadingText", "TableHeadingTextAlign", false};
constexpr TextAttributeSet kOtherTextSet = {"OtherText", "OtherTextAlign", true};

const LGuiColor kBlack(0, 0, 0);
// Moves an 8-bit component into the high byte of a 16-bit channel: 255 becomes 65280.
constexpr int kColourChannelShift = 8;
constexpr int kWhite = 0xFFFFFF;
constexpr double kA4WidthMm = 210;
constexpr double kA4HeightMm = 297;

// Stored alignment: 0 left, 1 right, 2 centred.
constexpr int kStoredAlignLeft = 0;
// The stored numbers differ from the kLTextAlign values: a stored 1 is right, while
// kLTextAlignLeft is 1. They must be translated in both directions.
constexpr int kStoredAlignRight = 1;
constexpr int kStoredAlignCentre = 2;

constexpr int kMinFontWeight = 100;
constexpr int kMaxFontWeight = 900;
constexpr int kDefaultFontSize = 12;
constexpr const char* kDefaultFace = "Helvetica";
// Used when there is no style at all; kDefaultFontSize instead replaces an unusable size within a
// style.
constexpr int kBodyFontSize = 11;

// "<prefix><suffix>" in a field-name buffer.
struct FieldName {
    // "Global" and "FontSize" give "GlobalFontSize".
    FieldName(const char* prefix, const char* suffix) {
        tplsnprintf(text, sizeof text, "%s%s", prefix, suffix);
    }
    // The format must hold exactly one %d: "Color%dRed" with 3 gives "Color3Red".
    FieldName(const char* format, int number) { tplsnprintf(text, sizeof text, format, number); }
    // In a temporary FieldName this text lasts until the end of the full expression, so it may be
    // passed to a call but its pointer must not be kept.
    char text[kLFixedBufferSize];
};

// A component outside 0-255 reads as the nearest of the two, not wrapped into another
// colour.
int StoredChannel(const LInvoiceStyleOptions& style, const char* format, int i) {
    // A missing component reads as 0; a stored 300 reads as 255 and -5 as 0.
    return std::clamp(style.GetInt(FieldName(format, i).text, 0), 0, 255);
}

// Only a plain file name of the folder itself is taken from a record.
bool IsPlainFileName(const char* name) {
    return name[0] && !strchr(name, '/') && !strchr(name, '\\') && strcmp(name, ".") != 0 &&
           strcmp(name, "..") != 0;
}

} // namespace

void LInvoiceStyleOptions::LoadColors() {
    // The count, given or counted.
    int count = 0;
    if (TestFieldExists("Colors")) {
        // A stored count takes precedence over counting, even when it differs from the colour
        // fields present; components missing below it read as 0.
        count = GetInt("Colors", 0);
    } else {
        // Counting stops at the first gap: with Color1Red, Color2Red and Color4Red the count is 2.
        while (TestFieldExists(FieldName("Color%dRed", count + 1).text))
            ++count;
    }
    // Without colours, the default template's fields.
    if (count <= 0) {
        // Only the record's fields change here; the palette is not built until LoadColors runs
        // again.
        LoadDefaultColors();
        return;
    }
    // The palette.
    LGuiColor* colours = LMemoryLargeArrayNew<LGuiColor>(size_t(count));
    m_pColors.reset(colours);
    // If the array could not be allocated the palette is empty, and GetColor then answers black
    // for every number.
    m_colorCount = colours ? count : 0;
    for (int i = 1; i <= m_colorCount; ++i) {
        LGuiColor& colour = colours[i - 1];
        colour.red = uint16_t(StoredChannel(*this, "Color%dRed", i) << kColourChannelShift);
        colour.green = uint16_t(StoredChannel(*this, "Color%dGreen", i) << kColourChannelShift);
        colour.blue = uint16_t(StoredChannel(*this, "Color%dBlue", i) << kColourChannelShift);
    }
}

void LInvoiceStyleOptions::LoadDefaultColors() {
    LInvoiceStyleOptions defaults;
    LInvoiceTemplateList templates;
    templates.OpenByName(defaults, kLDefaultStyleTemplateName);
    CopyRecord(defaults);
}

void LInvoiceStyleOptions::LoadImages() {
    // Cleared first, so that each early return below leaves the style without images rather than
    // with those of an earlier load.
    m_pImages.reset();
    m_imageCount = 0;
    // The entries.
    int count = GetInt("Images", 0);
    if (count <= 0)
        return;
    LInvoiceStyleImage* images = LMemoryLargeArrayNew<LInvoiceStyleImage>(size_t(count));
    if (!images)
        return;
    m_pImages.reset(images);
    // Each image from its file in the templates folder.
    char folder[kLFixedBufferSize];
    LFile::GetSharedDataFolderAppSubFolder(kLTemplatesListName, folder);
    int loaded = 0;
    for (int i = 1; i <= count; ++i) {
        char name[kLFixedBufferSize], path[kLFixedBufferSize];
        GetString(FieldName("Image%d", i).text, "", name);
        // Any break in this loop leaves loaded below count, which discards the whole list after
        // it.
        if (!name[0])
            break;
        if (!IsPlainFileName(name) || !LFile::MakeFilePathWhole(path, folder, name, ""))
            break;
        LInvoiceStyleImage& entry = images[i - 1];
        if (!LInvoiceStyleLoadTemplateImage(entry.image, path))
            break;
        // Only images with an alpha channel need flattening; other formats stay as decoded.
        if (entry.image.GetFormat().pixelFormat == kLPixelFormatB8G8R8A8) {
            LImageBuffer flattened;
            if (!LImage::DeleteAlpha(entry.image, flattened, kWhite))
                break;
            entry.image.Assign(flattened);
        }
        entry.x = GetFloat(FieldName("Image%dx", i).text, 0);
        entry.y = GetFloat(FieldName("Image%dy", i).text, 0);
        entry.layer = GetInt(FieldName("Image%dz", i).text, 0);
        entry.width = GetFloat(FieldName("Image%dw", i).text, 0);
        entry.height = GetFloat(FieldName("Image%dh", i).text, 0);
        ++loaded;
    }
    // All images or none.
    if (loaded < count) {
        m_pImages.reset();
        return;
    }
    // Set only once every entry is filled, because DrawImages and CorrectForPaperSize trust this
    // count as the bound of the array.
    m_imageCount = count;
}

void LInvoiceStyleOptions::CorrectForPaperSize(LPrint::PaperSize code) {
    // The images are placed for A4.
    if (code == LPrint::kPaperA4)
        return;
    // The paper's scales.
    double width, height;
    // Each axis gets its own scale, so an image's proportions can change. A paper 105 mm wide
    // gives 0.5 across, and an image at x = 4 inches moves to 2.
    LPrint::PaperSizeGetDimensionsMillimetres(code, width, height);
    m_scaleX = width / kA4WidthMm;
    m_scaleY = height / kA4HeightMm;
    // The images, unless the paper is A4's size.
    if (std::fabs(m_scaleX - 1) <= DBL_EPSILON && std::fabs(m_scaleY - 1) <= DBL_EPSILON)
        return;
    // The placements are multiplied in place, so a second call for the same loaded images would
    // scale them twice.
    for (int i = 0; i < m_imageCount; ++i) {
        LInvoiceStyleImage& entry = m_pImages[i];
        entry.x *= m_scaleX;
        entry.width *= m_scaleX;
        entry.y *= m_scaleY;
        entry.height *= m_scaleY;
    }
}

// The reference points into the palette, so it must not be kept across a LoadColors that rebuilds
// the array.
const LGuiColor& LInvoiceStyleOptions::GetColor(int i) const {
    return i >= 1 && i <= m_colorCount ? m_pColors[i - 1] : kBlack;
}

bool LInvoiceStyleOptions::GetColor(int i, LGuiColor& colour) const {
    // The colour is assigned in either case: on false the caller holds black.
    colour = GetColor(i);
    return i >= 1 && i <= m_colorCount;
}

void LInvoiceStyleOptions::SetColor(int i, const LGuiColor& colour) {
    // Numbers start at 1, but there is no upper limit: the overload below appends a colour by
    // writing one past the palette's end.
    if (i < 1)
        return;
    SetInt(FieldName("Color%dRed", i).text, colour.GetRed8());
    SetInt(FieldName("Color%dGreen", i).text, colour.GetGreen8());
    SetInt(FieldName("Color%dBlue", i).text, colour.GetBlue8());
}

void LInvoiceStyleOptions::SetColor(const char* field, const LGuiColor& colour) {
    // An equal colour is reused, so the palette does not grow with each write of the same colour.
    for (int i = 1; i <= m_colorCount; ++i) {
        if (m_pColors[i - 1] == colour) {
            SetInt(field, i);
            return;
        }
    }
    // With a palette of 3, a new colour is written to the fields of colour 4, and both the given
    // field and "Colors" become 4.
    int added = m_colorCount + 1;
    SetColor(added, colour);
    SetInt(field, added);
    SetInt("Colors", added);
    // Comes after "Colors" is written, so that the palette read back includes the new colour and
    // the next search finds it.
    LoadColors();
}

void LInvoiceStyleOptions::GetTextAttributeSet(const TextAttributeSet& set,
                                               stTextAttributeSettings& out) const {
    out.fontSize = GetOptionInt(FieldName(set.prefix, "FontSize").text);
    out.fontWeight = GetOptionInt(FieldName(set.prefix, "FontWeight").text);
    // A stored empty face stays empty (and is sanitised); only a missing one defaults.
    FieldName face(set.prefix, "FontFace");
    // The default face comes from the option's definition when it has one, else it is empty.
    const LOptionField* faceField = LOptionRecordFindField(kRecordKey, face.text);
    GetString(face.text, faceField ? faceField->pszDefaultText : "", out.fontFace);
    out.italic = GetOptionBool(FieldName(set.prefix, "Italic").text);
    // The field holds a palette number, not a colour; one outside the loaded palette gives black.
    out.colour = GetColor(GetOptionInt(FieldName(set.prefix, "Color").text));
    switch (GetOptionInt(set.alignmentField)) {
    case kStoredAlignRight:
        out.alignment = kLTextAlignRight;
        break;
    case kStoredAlignCentre:
        out.alignment = kLTextAlignCentre;
        break;
    // Any other stored number, 0 included, reads as left.
    default:
        out.alignment = kLTextAlignLeft;
        break;
    }
    // Comes last, so that defaults taken from the option definitions are checked as well.
    if (set.sanitized)
        SanitizeTextAttributes(out);
}

void LInvoiceStyleOptions::SetTextAttributeSet(const TextAttributeSet& set,
                                               const stTextAttributeSettings& in) {
    SetInt(FieldName(set.prefix, "FontSize").text, in.fontSize);
    SetInt(FieldName(set.prefix, "FontWeight").text, in.fontWeight);
    SetString(FieldName(set.prefix, "FontFace").text, in.fontFace);
    SetBool(FieldName(set.prefix, "Italic").text, in.italic);
    // May append to the palette and reload it, so writing attributes can also change the "Colors"
    // field and the palette in memory.
    SetColor(FieldName(set.prefix, "Color").text, in.colour);
    // An alignment that is neither right nor centred is stored as left.
    int stored = kStoredAlignLeft;
    if (in.alignment == kLTextAlignRight)
        stored = kStoredAlignRight;
    else if (in.alignment == kLTextAlignCentre)
        stored = kStoredAlignCentre;
    SetInt(set.alignmentField, stored);
}

void LInvoiceStyleOptions::GetGlobalTextAttributes(stTextAttributeSettings& attributes) const {
    GetTextAttributeSet(kGlobalSet, attributes);
}
void LInvoiceStyleOptions::GetCompanyNameTextAttributes(stTextAttributeSettings& attributes) const {
    GetTextAttributeSet(kCompanyNameSet, attributes);
}
void LInvoiceStyleOptions::GetInvoiceTitleTextAttributes(
    stTextAttributeSettings& attributes) const {
    GetTextAttributeSet(kInvoiceTitleSet, attributes);
}
void LInvoiceStyleOptions::GetHeaderTextAttributes(stTextAttributeSettings& attributes) const {
    GetTextAttributeSet(kHeaderSet, attributes);
}
void LInvoiceStyleOptions::GetTableHeadingTextAttributes(
    stTextAttributeSettings& attributes) const {
    GetTextAttributeSet(kTableHeadingSet, attributes);
}
void LInvoiceStyleOptions::GetOtherTextAttributes(stTextAttributeSettings& attributes) const {
    GetTextAttributeSet(kOtherTextSet, attributes);
}

void LInvoiceStyleOptions::SetGlobalTextAttributes(const stTextAttributeSettings& attributes) {
    SetTextAttributeSet(kGlobalSet, attributes);
}
void LInvoiceStyleOptions::SetCompanyNameTextAttributes(const stTextAttributeSettings& attributes) {
    SetTextAttributeSet(kCompanyNameSet, attributes);
}
void LInvoiceStyleOptions::SetInvoiceTitleTextAttributes(
    const stTextAttributeSettings& attributes) {
    SetTextAttributeSet(kInvoiceTitleSet, attributes);
}
void LInvoiceStyleOptions::SetHeaderTextAttributes(const stTextAttributeSettings& attributes) {
    SetTextAttributeSet(kHeaderSet, attributes);
}
void LInvoiceStyleOptions::SetOtherTextAttributes(const stTextAttributeSettings& attributes) {
    SetTextAttributeSet(kOtherTextSet, attributes);
}

void LInvoiceStyleOptions::SanitizeTextAttributes(stTextAttributeSettings& attributes) {
    if (attributes.fontSize < 1)
        attributes.fontSize = kDefaultFontSize;
    // A weight out of range becomes regular, not the nearest limit: 950 does not turn into 900.
    if (attributes.fontWeight < kMinFontWeight || attributes.fontWeight > kMaxFontWeight)
        attributes.fontWeight = kLFontWeightRegular;
    if (!attributes.fontFace[0])
        utf8strlcpy(attributes.fontFace, kDefaultFace, sizeof attributes.fontFace);
    // The three values are compared one by one because they are 1, 2 and 4; a range test would let
    // 3 through.
    if (attributes.alignment != kLTextAlignLeft && attributes.alignment != kLTextAlignCentre &&
        attributes.alignment != kLTextAlignRight)
        attributes.alignment = kLTextAlignLeft;
}

void LInvoiceStyleOptions::GetTextAttributes(stTextAttributeSettings& attributes,
                                             const LInvoiceStyleOptions* style) {
    // The style may be null. With one, its UseGlobalTextAttributes option picks which of the two
    // sets applies to body text.
    if (style) {
        if (style->GetOptionBool("UseGlobalTextAttributes"))
            style->GetGlobalTextAttributes(attributes);
        else
            style->GetOtherTextAttributes(attributes);
        return;
    }
    // Starts from a fresh struct so that nothing the caller had in it, such as italic, survives.
    attributes = stTextAttributeSettings();
    attributes.fontSize = kBodyFontSize;
    attributes.fontWeight = kLFontWeightRegular;
    utf8strlcpy(attributes.fontFace, kDefaultFace, sizeof attributes.fontFace);
    attributes.alignment = kLTextAlignLeft;
    attributes.colour = kBlack;
}

bool LInvoiceStyleLoadTemplateImage(LImageBuffer& buffer, const char* path) {
    // Declared before the stream and the loader, so it is destroyed after them and the file stays
    // open while they read.
    LFileDescriptor file(LFileOpenForReading(path, kLStyleImageLockTimeoutMs));
    if (!file.IsOpen())
        return false;
    LInputStreamFile stream(file.Get());
    // Decoding goes into a local buffer, so on failure the caller's buffer keeps what it had.
    LImageBuffer decoded;
    LProcessPNGLoad<LInputStreamFile> load(stream, decoded);
    LProcessInterfaceVoid process;
    // Both tests must pass: the process has to run to its end and the buffer has to hold a ready
    // image.
    if (Process(process, load) != kLProcessDone || !decoded.IsReady())
        return false;
    buffer.Assign(decoded);
    return true;
}
