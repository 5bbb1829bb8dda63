/*
 * Maps the numbers of the record methods to button texts and decides which of them pass between a
 * customer and the editor. Values outside the expected ones fall back to a default, so stored
 * numbers need no check beforehand.
 */
#include "app/data/LCreditNoteRecordMethods.h"

namespace {

struct MethodRow {
    int method;
    const char* text;
};

constexpr MethodRow kMethods[] = {
    {kLCreditNoteRecordAndPrint, "記録して印刷"},
    {kLCreditNoteRecordAndEmail, "記録してメール送信"},
    {kLCreditNoteRecordAndFax, "記録してFax送信"},
    {kLCreditNoteRecord, "記録"},
    {kLCreditNoteSaveAsDraft, "下書きとして保存"},
    {kLCreditNoteRecordAndPreview, "記録してプレビュー表示"},
};

} // namespace

const char* LCreditNoteRecordMethodText(int method) {
    for (const MethodRow& row : kMethods)
        if (row.method == method)
            return row.text;
    return "記録";
}

// A customer whose method is print (1) leaves the editor's current method as it is.
int LCreditNoteRecordMethodFromCustomer(int customerMethod, int current) {
    switch (customerMethod) {
    case kLCreditNoteRecordAndEmail:
    case kLCreditNoteRecordAndFax:
    case kLCreditNoteRecord:
        return customerMethod;
    default:
        return current;
    }
}

int LCreditNoteStoredMethodOf(int method) {
    // The range test relies on the enum keeping print to record at 1 to 4 without a gap; drafts
    // (5) and previews (6) give 0.
    return method >= kLCreditNoteRecordAndPrint && method <= kLCreditNoteRecord ? method : 0;
}

bool LCreditNoteMethodShowsPreview(int method) {
    return method == kLCreditNoteRecord || method == kLCreditNoteRecordAndPreview;
}
