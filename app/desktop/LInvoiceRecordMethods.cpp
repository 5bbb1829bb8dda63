/*
 * Holds the record methods as constant tables with small lookups over them, and both lookups fall
 * back to plain recording for values they don't know.
 */
#include "app/desktop/LInvoiceRecordMethods.h"

#include <iterator>

namespace {

struct MethodText {
    int method;
    const char* text;
};

constexpr MethodText kMethodTexts[] = {
    {kLInvoiceRecordAndPrint, "記録して印刷"},
    {kLInvoiceRecordAndEmail, "記録してメール送信"},
    {kLInvoiceRecordAndPay, "記録して入金処理"},
    {kLInvoiceRecord, "記録"},
    {kLInvoiceSaveAsDraft, "下書きとして保存"},
    {kLInvoiceSaveAsRecurring, "定期発行として保存"},
    {kLInvoiceRecordAndPreview, "記録してプレビュー表示"},
    {kLInvoiceRecordAsPDF, "記録してPDF保存"},
};

// Indexed by the preferred method 0 to 10. Fax (3) and 9 have no method of the editor:
// they record, so that OK always does something.
constexpr int kFromPreferredNew[] = {5, 1, 2, 5, 5, 4, 6, 7, 5, 5, 10};
// Differs from the new-invoice row only at index 5: a preferred 5 gives 4, record and pay, on a
// new invoice but 5, plain recording, on an existing one.
constexpr int kFromPreferredExisting[] = {5, 1, 2, 5, 5, 5, 6, 7, 5, 5, 10};
// The range check measures only the first table, so the second must be as long.
static_assert(std::size(kFromPreferredNew) == std::size(kFromPreferredExisting));

} // namespace

const LInvoiceMethodMenuRow kLInvoiceMethodMenu[] = {
    {kLInvoiceRecord, LInvoiceMethodOffer::kAlways},
    {kLInvoiceRecordAndEmail, LInvoiceMethodOffer::kAlways},
    {kLInvoiceRecordAndPrint, LInvoiceMethodOffer::kAlways},
    {kLInvoiceRecordAsPDF, LInvoiceMethodOffer::kAlways},
    {kLInvoiceRecordAndPay, LInvoiceMethodOffer::kNewOnly},
    {0, LInvoiceMethodOffer::kAlways},
    {kLInvoiceSaveAsRecurring, LInvoiceMethodOffer::kAlways},
    {kLInvoiceSaveAsDraft, LInvoiceMethodOffer::kNewOrDraft},
    {0, LInvoiceMethodOffer::kNotFromPreview},
    {kLInvoiceRecordAndPreview, LInvoiceMethodOffer::kNotFromPreview},
};
// Other files see the menu as an array of unknown size and need this count to walk it.
const size_t kLInvoiceMethodMenuCount = std::size(kLInvoiceMethodMenu);

const char* LInvoiceRecordMethodText(int method) {
    for (const MethodText& row : kMethodTexts)
        if (row.method == method)
            return row.text;
    return "記録";
}

// Values outside 0 to 10 record plainly, so a stored number can't index past the tables.
int LInvoiceRecordMethodFromPreferred(int preferred, bool newInvoice) {
    if (preferred < 0 || preferred >= int(std::size(kFromPreferredNew)))
        return kLInvoiceRecord;
    return newInvoice ? kFromPreferredNew[preferred] : kFromPreferredExisting[preferred];
}
