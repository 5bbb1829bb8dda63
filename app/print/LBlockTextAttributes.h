#pragma once
// The text attributes of the styled header blocks and the fonts made from them. A style
// with UseGlobalTextAttributes set draws every block in its global attributes; otherwise
// each block takes its own set (company name, header text, other text).

#include "app/print/LInvoiceStyleOptions.h"
#include "app/print/LReportSurface.h"

using LStyleTextAttributeGetter = void (LInvoiceStyleOptions::*)(stTextAttributeSettings&) const;

// The block's own set, or the global one when the style says so.
inline void LReportGetBlockTextAttributes(const LInvoiceStyleOptions& style,
                                          LStyleTextAttributeGetter own,
                                          stTextAttributeSettings& attributes) {
    if (style.GetOptionBool("UseGlobalTextAttributes"))
        style.GetGlobalTextAttributes(attributes);
    else
        (style.*own)(attributes);
}

// The attributes' face, size (scaled as the surface scales fonts), weight and italic.
template <class S>
LGuiFont LReportAttributeFont(const S& s, const stTextAttributeSettings& attributes) {
    return LReportMakeFont(LReportScaledFontSize(s, attributes.fontSize), attributes.fontWeight,
                           attributes.italic, attributes.fontFace);
}
