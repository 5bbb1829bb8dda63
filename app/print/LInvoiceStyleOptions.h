#pragma once
// The invoice style: the look of printed documents, read from a style record (the
// business's "InvoiceStyle" option record or a named template of the style store). It
// holds a colour palette, images placed on the page (PNG files of the "Templates" folder
// of the shared data folder, positions in inches on an A4 page) and six sets of text
// attributes. The printers open a style, load its colours and images once per job and
// fit the images to the paper.
//
// It lives with the printers rather than with the other option records because it holds
// drawing colours and decoded images.

#include "app/data/LOptionRecord.h"
#include "app/print/LReportSurface.h"
#include "llib/gen/LString.h"
#include "llib/graphics/LGuiColor.h"
#include "llib/graphics/LImageBuffer.h"
#include "llib/graphics/LPaperSize.h"

#include <memory>

// The alignment of text attributes.
inline constexpr int kLTextAlignLeft = 1;
inline constexpr int kLTextAlignCentre = 2;
inline constexpr int kLTextAlignRight = 4;

struct stTextAttributeSettings {
    // The program's font size.
    int fontSize = 0;
    // 100-900: 400 normal, 700 bold.
    int fontWeight = 0;
    char fontFace[kLFixedBufferSize] = {};
    bool italic = false;
    // kLTextAlignLeft, kLTextAlignCentre or kLTextAlignRight.
    int alignment = 0;
    LGuiColor colour;
};

// The layers of style images.
inline constexpr int kLStyleImageLayerFirstPage = 1;
inline constexpr int kLStyleImageLayerLastPage = 2;
inline constexpr int kLStyleImageLayerEveryPage = 3;

// One image of a style, flattened onto white; lengths in inches from the page's
// top-left corner. Layer 1 is drawn on the first page before the content, 2 on the last
// page after it, 3 on every page as it ends; 0 never.
struct LInvoiceStyleImage {
    LImageBuffer image;
    double x = 0;
    double y = 0;
    int layer = 0;
    double width = 0;
    double height = 0;
};

// How long an image file's reader waits for its shared lock.
inline constexpr unsigned kLStyleImageLockTimeoutMs = 3000;

class LInvoiceStyleOptions : public LOptionRecordView<LInvoiceStyleOptions> {
public:
    static constexpr const char* kRecordKey = kLInvoiceStyleOptionsRecord;

    // The palette from the record; a style without colours takes the fields of the
    // default template instead (found by the next LoadColors).
    void LoadColors();
    // Replaces the style's fields by those of the template "デフォルト" (marked changed);
    // without that template the style is left without fields.
    void LoadDefaultColors();
    // The images of the record: all of them, or none when one cannot be loaded.
    void LoadImages();
    // Fits the images from A4 to the paper of the code.
    void CorrectForPaperSize(LPrint::PaperSize code);
    // Draws the images of one layer in list order, each scaled into its place in
    // surface pixels from the surface's origin (on a printer, the printable area's
    // corner).
    template <class S>
    void DrawImages(int layer, S& surface) const;

    // Palette colour i (from 1); black outside the palette.
    const LGuiColor& GetColor(int i) const;
    bool GetColor(int i, LGuiColor& colour) const;
    // Writes colour i's fields; the palette in memory stays as it is.
    void SetColor(int i, const LGuiColor& colour);
    // The field := the number of the colour in the palette, which gains the colour at
    // its end when it is not there yet.
    void SetColor(const char* field, const LGuiColor& colour);

    void GetGlobalTextAttributes(stTextAttributeSettings& attributes) const;
    void GetCompanyNameTextAttributes(stTextAttributeSettings& attributes) const;
    void GetInvoiceTitleTextAttributes(stTextAttributeSettings& attributes) const;
    void GetHeaderTextAttributes(stTextAttributeSettings& attributes) const;
    // Returned as stored, without SanitizeTextAttributes.
    void GetTableHeadingTextAttributes(stTextAttributeSettings& attributes) const;
    void GetOtherTextAttributes(stTextAttributeSettings& attributes) const;
    void SetGlobalTextAttributes(const stTextAttributeSettings& attributes);
    void SetCompanyNameTextAttributes(const stTextAttributeSettings& attributes);
    void SetInvoiceTitleTextAttributes(const stTextAttributeSettings& attributes);
    void SetHeaderTextAttributes(const stTextAttributeSettings& attributes);
    void SetOtherTextAttributes(const stTextAttributeSettings& attributes);
    // Out-of-range values become usable ones.
    static void SanitizeTextAttributes(stTextAttributeSettings& attributes);
    // The attributes of body text: the style's global or other-text set, or without a
    // style Helvetica 11, regular, left, black.
    static void GetTextAttributes(stTextAttributeSettings& attributes,
                                  const LInvoiceStyleOptions* style);

    int GetColorCount() const { return m_colorCount; }
    int GetImageCount() const { return m_imageCount; }
    const LInvoiceStyleImage& GetImage(int index) const { return m_pImages[index]; }
    double GetScaleX() const { return m_scaleX; }
    double GetScaleY() const { return m_scaleY; }

    // The fields of one set of text attributes.
    struct TextAttributeSet;

private:
    void GetTextAttributeSet(const TextAttributeSet& set, stTextAttributeSettings& out) const;
    void SetTextAttributeSet(const TextAttributeSet& set, const stTextAttributeSettings& in);

    int m_colorCount = 0;
    std::unique_ptr<LGuiColor[]> m_pColors;
    int m_imageCount = 0;
    std::unique_ptr<LInvoiceStyleImage[]> m_pImages;
    double m_scaleX = 1;
    double m_scaleY = 1;
};

// Reads the PNG file of a style image into buffer under a shared lock; false when it
// cannot be opened or decoded.
bool LInvoiceStyleLoadTemplateImage(LImageBuffer& buffer, const char* path);

template <class S>
void LInvoiceStyleOptions::DrawImages(int layer, S& surface) const {
    for (int i = 0; i < m_imageCount; ++i) {
        const LInvoiceStyleImage& entry = m_pImages[i];
        if (entry.layer != layer)
            continue;
        LGuiImage image;
        image.SetFromImageBuffer(entry.image, false);
        LReportSurfaceDrawImage(
            surface, image, LReportPixels(surface, entry.x), LReportPixels(surface, entry.y),
            LReportPixels(surface, entry.width), LReportPixels(surface, entry.height));
        image.Release();
    }
}
