/*
 * Picks a header block's style number, shared or its own, and derives its colour slot from that
 * number's parity.
 */
#include "app/print/LStyledBlocks.h"

eInvoiceStyleBlockOptions ReportGetBlockStyle(const LInvoiceStyleOptions& style,
                                              const char* blockKey) {
    const char* key = style.GetOptionBool("UseGlobalHeaderStyle") ? "GlobalHeaderStyle" : blockKey;
    return static_cast<eInvoiceStyleBlockOptions>(style.GetOptionInt(key));
}

int ReportBlockStyleColour(eInvoiceStyleBlockOptions style) {
    // Box1 (3) gives 1 and Box2 (4) gives 2; none (0) also gives 2.
    return style % 2 == 1 ? 1 : 2;
}
