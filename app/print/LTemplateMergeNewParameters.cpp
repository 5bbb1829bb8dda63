/*
 * Refreshes a business's invoice style from the stock templates, along one of two paths chosen by
 * the style's stored name. An ordinary name leads to ReplaceFields, which makes the fields match
 * the template of that name. The customised name leads to MergeCustomised, which finds the base
 * template by counting equal fields and then only adds. If the needed template does not open, the
 * style stays as it was.
 */
#include "app/print/LTemplateMergeNewParameters.h"

#include "app/data/LOptionFields.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "app/print/LInvoiceTemplateList.h"
#include "llib/gen/LCharsets.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Copies the names out first, so that ReplaceFields can delete fields without walking the list it
// is changing.
std::vector<std::string> FieldNames(const LRecord& record) {
    std::vector<std::string> names;
    for (const LRecordField* field = record.GetFields().GetFirst(); field; field = field->pNext)
        if (!field->bDeleted)
            names.push_back(field->szName);
    return names;
}

// Fields the template lacks are deleted, then the template's are written over the rest. A style
// with A and B and a template with B and C end as B and C, both with the template's values.
void ReplaceFields(LRecord& style, const LRecord& from) {
    for (const std::string& name : FieldNames(style))
        if (!from.TestFieldExists(name.c_str()))
            style.DeleteField(name.c_str());
    for (const LRecordField* field = from.GetFields().GetFirst(); field; field = field->pNext)
        if (!field->bDeleted)
            style.SetString(field->szName, field->GetValue().c_str());
}

// How many fields of the customised copy read the same in the template.
int CountEqualFields(const LRecord& customised, const LRecord& candidate) {
    int count = 0;
    for (const LRecordField* field = customised.GetFields().GetFirst(); field;
         field = field->pNext) {
        if (field->bDeleted)
            continue;
        LStringLongTemplate<char> value;
        candidate.GetString(field->szName, "", value);
        // A field the candidate lacks reads as empty, so it counts as equal when the customised
        // value is empty too.
        count += strcmp(value.c_str(), field->GetValue().c_str()) == 0;
    }
    return count;
}

// The key of the stock template the customised copy came from; empty when none shares a
// field with it.
std::string FindBaseTemplate(const LInvoiceTemplateList& templates, const LRecord& customised) {
    std::string best;
    int bestCount = 0;
    LForEachRecord<LRecord>(templates, [&](LRecord& candidate) {
        char name[kLFixedBufferSize];
        candidate.GetString("Name", kLDefaultStyleTemplateName, name);
        if (strcmp(name, kLCustomisedStyleTemplateName) == 0)
            return true;
        int count = CountEqualFields(customised, candidate);
        // Strictly greater, so the first template met wins a tie: counts of 4, 7 and 7 pick the
        // second. A count of 0 leaves the key empty.
        if (count > bestCount) {
            bestCount = count;
            best = candidate.GetPrimaryKey();
        }
        return true;
    });
    return best;
}

void MergeCustomised(const LInvoiceTemplateList& templates, LRecord& style) {
    LRecord customised;
    if (!templates.Open(customised, kLCustomisedStyleTemplateName))
        return;
    const std::string base = FindBaseTemplate(templates, customised);
    LRecord stock;
    if (base.empty() || !templates.Open(stock, base.c_str()))
        return;
    for (const LRecordField* field = stock.GetFields().GetFirst(); field; field = field->pNext) {
        // A field the style already has keeps its value, even where the stock value differs.
        if (field->bDeleted || style.TestFieldExists(field->szName))
            continue;
        style.SetString(field->szName, field->GetValue().c_str());
        // What the user customised stays as it is.
        if (!customised.TestFieldExists(field->szName))
            customised.SetString(field->szName, field->GetValue().c_str());
    }
}

} // namespace

void LTemplateMergeNewParameters(LProfile& business) {
    LRecord style;
    LOptionRecordOpen(business, style, kLInvoiceStyleOptionsRecord);
    char name[kLFixedBufferSize];
    style.GetString("Name", kLDefaultStyleTemplateName, name);
    const LInvoiceTemplateList templates;
    if (strcmp(name, kLCustomisedStyleTemplateName) != 0) {
        LRecord stock;
        if (templates.Open(stock, name))
            ReplaceFields(style, stock);
        return;
    }
    MergeCustomised(templates, style);
}
