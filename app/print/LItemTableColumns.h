#pragma once
// The item table of the sales documents: which columns it has, in which order, their
// titles and widths, and one row of text cells per document line (on small paper extra
// rows for a line's discount and tax).
//
// Calling order: LInvoicePrinterGetItemColumnOrder, then LInvoicePrinterInitItemColumns
// (or LRefundPrinterInitItemColumns) on zeroed definitions, then give the table those
// definitions, then LInvoicePrinterFillItemTable, then the column sizing.
//
// The caller provides the buffers: kLItemColumnListSize ids (the ids and the end mark),
// kLItemColumnListSize column definitions, all zero (the entry after the last column
// stays zero and ends the table), and kLItemColumnListSize title buffers of
// kLFixedBufferSize bytes, which the definitions' titles point into.

#include "app/print/LReportTable.h"

class LProfile;
class LQVItemCollectionRecord;

// The item columns; kLItemColumnEnd ends an id list.
enum eItemColumnId : int {
    kLItemColumnQuantity = 0,
    kLItemColumnItemCode = 1,
    kLItemColumnDescription = 2,
    kLItemColumnUnitPrice = 3,
    kLItemColumnDiscount = 4,
    kLItemColumnTaxName = 5,
    kLItemColumnTaxRate = 6,
    kLItemColumnTaxAmount = 7,
    kLItemColumnLineTotal = 8,
    kLItemColumnEnd = 9,
};
inline constexpr int kLItemColumnIdCount = 9;
inline constexpr int kLItemColumnListSize = kLItemColumnIdCount + 1;

// The column templates by id, normal and small paper; only the description stretches.
extern const LVColDynamicGlobal InvoiceTableCols[kLItemColumnIdCount + 1];
extern const LVColDynamicGlobal InvoiceTableColsSmall[kLItemColumnIdCount + 1];

// Where the user's column order lives: "ColumnHeader0" to "ColumnHeader6" hold the group
// printed in each place (0 quantity, 1 item code, 2 description, 3 unit price,
// 4 discount, 5 tax: name, amount and rate, 6 line total).
inline constexpr const char* kLItemColumnOrderSection = "InvoiceOption";
inline constexpr const char* kLItemColumnOrderKey = "ColumnHeader%d";

// The columns a printout asks for beside quantity, description and line total.
struct LItemColumnsShown {
    bool itemCode = false;
    bool discount = false;
    bool unitPrice = false;
    bool taxRate = false;
    bool taxAmount = false;
    bool taxName = false;
};

// Writes the ids of the columns to print in the user's order, then kLItemColumnEnd, into
// ids (kLItemColumnListSize entries); answers the number of ids. Quantity, description
// and line total are always there; a group named twice by the settings, or a value
// outside 0-6, adds nothing.
int LInvoicePrinterGetItemColumnOrder(int* ids, const LItemColumnsShown& shown);

// One definition per id from the template of the paper, titled from the business's
// "Invoice" options (on small paper the discount and tax name and rate stay untitled).
void LInvoicePrinterInitItemColumns(LVColDynamicGlobal* columns, char (*titles)[kLFixedBufferSize],
                                    const int* ids, LProfile& profile, bool smallPaper);
// The same with the fixed titles of a refund: "品名", "金額" and "返金".
void LRefundPrinterInitItemColumns(LVColDynamicGlobal* columns, char (*titles)[kLFixedBufferSize],
                                   const int* ids, bool smallPaper);

// Appends a row of kind 1 per document line, one cell per id. Lines without item code
// are text lines: their zero numbers and their tax cells are empty. A line's total is its
// amount after its discount, as the document's totals count it (LQVGetItemTotal), so the
// lines add up to the printed subtotal whichever columns are shown or hidden.
void LInvoicePrinterFillItemTable(LReportTable& table, const LQVItemCollectionRecord& document,
                                  const int* ids, LProfile& profile, bool smallPaper);
