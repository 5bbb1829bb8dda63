/*
 * Gives the measuring and the printing of the bottom custom fields one shared count and line text,
 * read from the invoice record.
 */
#include "app/print/LBottomCustomFields.h"

#include "app/data/LRecordFieldNumbers.h"
#include "llib/gen/LPrintf.h"

int LInvoiceBottomCustomFieldCount(const LInvoice& invoice) {
    return LRecordCountWithinFields(invoice, invoice.GetInt("CustomFieldsBottomCount", 0));
}

void LInvoiceBottomCustomFieldLine(const LInvoice& invoice, int n,
                                   char (&line)[kLBottomCustomFieldLineSize]) {
    char field[kLFixedBufferSize], name[kLFixedBufferSize], value[kLFixedBufferSize];
    // For n = 2 the key is "CustomFieldsBottomName2"; with name and value both missing the line is
    // a single blank.
    tplsnprintf(field, sizeof field, "CustomFieldsBottomName%d", n);
    invoice.GetString(field, "", name);
    tplsnprintf(field, sizeof field, "CustomFieldsBottomValue%d", n);
    invoice.GetString(field, "", value);
    tplsnprintf(line, sizeof line, "%s %s", name, value);
}
