/*
 * Keeps the business's style record and the shared style templates in step when a style is
 * customised, applied or restored. Opening a style also loads its palette, which can replace the
 * fields of a style without colours by the default template's. Applying and restoring look the
 * template up first and touch the business's style only once it is found. Edits of a customised
 * style go through one callback that runs on both records.
 */
#include "app/print/LInvoiceStyleCustomisation.h"

#include "app/data/LOptionFields.h"
#include "app/data/LOptionRecord.h"
#include "app/print/LInvoiceStyleOptions.h"
#include "app/print/LInvoiceTemplateList.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

void LoadColours(LInvoiceStyleOptions& style) {
    // The first call may only copy the default template's fields without building a palette; the
    // second then reads them. If no default template exists the count stays 0 after both.
    style.LoadColors();
    // A style without colours has just taken the default template's.
    if (style.GetColorCount() == 0)
        style.LoadColors();
}

// Every field of the style becomes the template's: those it lacks are deleted, so that the
// stored record loses them too.
void ReplaceStyle(const LBusinessStore& business, const LRecord& from) {
    // Works on the plain record, without building a palette, since only fields are copied.
    LRecord style;
    LOptionRecordOpen(business, style, kLInvoiceStyleOptionsRecord);
    std::vector<std::string> names;
    for (const LRecordField* field = style.GetFields().GetFirst(); field; field = field->pNext)
        if (!field->bDeleted && !from.TestFieldExists(field->szName))
            names.push_back(field->szName);
    // Names are gathered first and deleted afterwards, so the field list is not changed while it
    // is being walked.
    for (const std::string& name : names)
        style.DeleteField(name.c_str());
    for (const LRecordField* field = from.GetFields().GetFirst(); field; field = field->pNext)
        if (!field->bDeleted)
            style.SetString(field->szName, field->GetValue().c_str());
}

} // namespace

void LInvoiceStyleEnsureCustomisedTemplate() {
    const LInvoiceTemplateList templates;
    if (templates.TestRecordExists(kLCustomisedStyleTemplateName))
        return;
    LRecord defaults;
    LRecord customised;
    templates.CreateNewRecord(customised, kLCustomisedStyleTemplateName);
    if (templates.Open(defaults, kLDefaultStyleTemplateName))
        customised.CopyRecord(defaults);
    // Set after the copy, which would otherwise leave the default template's own name in the
    // field. Without a default template this is the one field set here.
    customised.SetString("Name", kLCustomisedStyleTemplateName);
}

void LInvoiceStyleOpen(const LBusinessStore& business, LInvoiceStyleOptions& style) {
    LOptionRecordOpen(business, style);
    LoadColours(style);
}

void LInvoiceStyleRead(const LBusinessStore& business, LInvoiceStyleOptions& style) {
    LInvoiceStyleOpen(business, style);
    // Opening may have copied the default template's fields into the style; dropping the change
    // mark keeps that copy from being saved.
    style.ClearUnsavedChanges();
}

void LInvoiceStyleGetName(const LBusinessStore& business, char* out) {
    LRecord style;
    LOptionRecordOpen(business, style, kLInvoiceStyleOptionsRecord);
    style.GetString("Name", kLDefaultStyleTemplateName, out);
}

bool LInvoiceStyleIsCustomised(const LBusinessStore& business) {
    char name[kLFixedBufferSize];
    LInvoiceStyleGetName(business, name);
    return strcmp(name, kLCustomisedStyleTemplateName) == 0;
}

void LInvoiceStyleMarkCustomised(const LBusinessStore& business) {
    LInvoiceStyleOptions style;
    LInvoiceStyleOpen(business, style);
    // The name must follow the open: for a style without colours, the open replaces the fields by
    // the default template's.
    style.SetString("Name", kLCustomisedStyleTemplateName);
}

bool LInvoiceStyleWriteCustomised(const LBusinessStore& business,
                                  const std::function<void(LInvoiceStyleOptions&)>& write) {
    if (!LInvoiceStyleIsCustomised(business))
        return false;
    {
        // The inner scope closes the business's style, and so saves it, before the template is
        // opened.
        LInvoiceStyleOptions style;
        LInvoiceStyleOpen(business, style);
        write(style);
    }
    LInvoiceStyleOptions customised;
    // A missing template is passed over: the business's style has already been written and the
    // answer is still true.
    if (LInvoiceTemplateList().Open(customised, kLCustomisedStyleTemplateName)) {
        LoadColours(customised);
        write(customised);
    }
    return true;
}

bool LInvoiceStyleApplyTemplate(const LBusinessStore& business, const char* templateName) {
    LInvoiceStyleOptions chosen;
    if (!LInvoiceTemplateList().OpenByName(chosen, templateName))
        return false;
    ReplaceStyle(business, chosen);
    return true;
}

bool LInvoiceStyleRestoreTemplate(const LBusinessStore& business, const char* name) {
    if (!name || !name[0])
        return false;
    LRecord stored;
    // The exact key comes first because several templates can share a name; only when no such key
    // exists does the search by name decide.
    if (!LInvoiceTemplateList().Open(stored, name))
        return LInvoiceStyleApplyTemplate(business, name);
    ReplaceStyle(business, stored);
    return true;
}
