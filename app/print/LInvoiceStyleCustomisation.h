#pragma once
// The customised style. The settings pages that edit style fields (customise, captions,
// header grid, text attributes) rename the business's style "カスタム化" at the first change
// and, at OK, write their fields into the style and into the shared template of that key,
// so that the last customisation can be picked again, in this business or another. A
// style that is not customised at OK takes none of the page's fields.

#include <functional>

class LBusinessStore;
class LInvoiceStyleOptions;

// Makes the template "カスタム化", a copy of "デフォルト" under that name, when the store
// has none.
void LInvoiceStyleEnsureCustomisedTemplate();
// The business's style with its colours, saved when it closes: a style without colours
// takes the default template's.
void LInvoiceStyleOpen(const LBusinessStore& business, LInvoiceStyleOptions& style);
// The business's style with its colours, for reading: a style without colours shows the
// default template's, and nothing is written.
void LInvoiceStyleRead(const LBusinessStore& business, LInvoiceStyleOptions& style);
// The style's name ("デフォルト" when it has none) into out (kLFixedBufferSize bytes).
void LInvoiceStyleGetName(const LBusinessStore& business, char* out);
bool LInvoiceStyleIsCustomised(const LBusinessStore& business);
// Renames the business's style "カスタム化", saved at once; its other fields stay.
void LInvoiceStyleMarkCustomised(const LBusinessStore& business);
// While the style is customised, write runs on the style and then on the customised
// template (both with their colours loaded) and true is answered; otherwise nothing is
// written.
bool LInvoiceStyleWriteCustomised(const LBusinessStore& business,
                                  const std::function<void(LInvoiceStyleOptions&)>& write);
// The template of that name (ignoring ASCII case) becomes the business's style, "Name"
// included; false, with the style unchanged, when the store has none of that name.
bool LInvoiceStyleApplyTemplate(const LBusinessStore& business, const char* templateName);
// The same for the template stored under that name as key, else for the first of that
// name: the style in use when a page was loaded comes back.
bool LInvoiceStyleRestoreTemplate(const LBusinessStore& business, const char* name);
