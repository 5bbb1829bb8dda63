/*
 * Translates between the editors' record methods, their button texts and the stored method codes.
 * Orders and quotes each have a table of their own, and the public functions only choose the table
 * for three shared linear searches. The first matching row wins, and a value without a row gets a
 * fallback instead of an error.
 */
#include "app/data/LOrderRecordMethods.h"

#include <cstddef>

namespace {

// The two numberings differ: save as draft is method 5 but stored as 6, and PDF is method 7 but
// stored as 10.
struct MethodRow {
    int method;
    const char* text;
    // The stored preferred or last method code of the same action.
    int stored;
};

constexpr MethodRow kMethods[] = {
    {kLOrderRecordAndPrint, "記録して印刷", 1},
    {kLOrderRecordAndEmail, "記録してメール送信", 2},
    {kLOrderRecordPlain, "記録", 0},
    {kLOrderRecord, "記録", 4},
    {kLOrderSaveAsDraft, "下書きとして保存", 6},
    {kLOrderSaveAsRecurring, "定期発行として保存", 7},
    {kLOrderRecordAsPDF, "記録してPDF保存", 10},
    {kLOrderRecordAndPreview, "記録してプレビュー表示", 0},
};

// Draft and recurring have stored code 0 here, so a preferred 6 or 7 leaves a quote's current
// method alone.
constexpr MethodRow kQuoteMethods[] = {
    {kLOrderRecordAndPrint, "記録して印刷", 1},
    {kLOrderRecordAndEmail, "記録してメール送信", 2},
    {kLOrderRecordPlain, "記録してFax送信", 0},
    {kLOrderRecord, "記録", 4},
    {kLOrderSaveAsDraft, "下書きとして保存", 0},
    {kLOrderSaveAsRecurring, "記録", 0},
    {kLOrderRecordAsPDF, "記録してPDF保存", 10},
    {kLOrderRecordAndPreview, "記録してプレビュー表示", 0},
};

template <size_t N>
const char* TextOf(const MethodRow (&rows)[N], int method) {
    for (const MethodRow& row : rows)
        if (row.method == method)
            return row.text;
    return "記録";
}

template <size_t N>
int MethodOf(const MethodRow (&rows)[N], int preferred, int current) {
    // Rows with code 0 are skipped; otherwise a preferred 0, meaning none, would pick the plain
    // record row.
    for (const MethodRow& row : rows)
        if (row.stored && row.stored == preferred)
            return row.method;
    return current;
}

template <size_t N>
int StoredOf(const MethodRow (&rows)[N], int method) {
    for (const MethodRow& row : rows)
        if (row.method == method)
            return row.stored;
    return 0;
}

} // namespace

const char* LOrderRecordMethodText(int method) {
    return TextOf(kMethods, method);
}

int LOrderRecordMethodFromPreferred(int preferred, int current) {
    return MethodOf(kMethods, preferred, current);
}

int LOrderStoredMethodOf(int method) {
    return StoredOf(kMethods, method);
}

const char* LQuoteRecordMethodText(int method) {
    return TextOf(kQuoteMethods, method);
}

int LQuoteRecordMethodFromPreferred(int preferred, int current) {
    return MethodOf(kQuoteMethods, preferred, current);
}

int LQuoteStoredMethodOf(int method) {
    return StoredOf(kQuoteMethods, method);
}
