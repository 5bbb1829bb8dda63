// A 300-line invoice item table laid out and rendered to a PDF file: filling the rows,
// sizing and positioning the columns, the totals block and the paginating printer with
// its page furniture, then writing the file.
#include "app/data/LDocuments.h"
#include "app/data/LOptions.h"
#include "app/data/LProfile.h"
#include "app/print/LReportTablePrinter.h"
#include "app/print/LTotalsTable.h"
#include "bench/BenchHome.h"
#include "llib/gen/LPrintf.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// One invoice is filled in memory before the timed loop, and each round turns it into a complete
// PDF of its own. Within a round the steps build on each other: the column order gives the ids,
// the ids shape and fill the item table, and the sized item columns then place the totals. The
// height of the totals is measured before anything is printed, because the item printer takes it
// too. No round reuses the tables or the writer of another.
constexpr int kLines = 300;

// An invoice of kLines article lines with a tax each, as the editor stores them.
void MakeInvoice(LInvoice& invoice) {
    // The figures are fixed or follow from i alone, so each run lays out the same texts. For the
    // last line, i = 299, the code is "ITEM-1299" and the unit value 1200 + 37 * 299 = 12263.
    // Total is a constant, not the sum of the lines.
    invoice.SetPrimaryKey("INV10001");
    for (int i = 0; i < kLines; ++i) {
        char code[kLFixedBufferSize];
        tplsnprintf(code, sizeof code, "ITEM-%d", 1000 + i);
        invoice.SetString(LQVItemField(i, "Code"), code);
        invoice.SetString(LQVItemField(i, "Description"), "ボールペン 黒 0.5mm 10本入り");
        invoice.SetFloat(LQVItemField(i, "Qty"), 1 + i % 7);
        invoice.SetInt64(LQVItemField(i, "UnitValue"), 1200 + 37 * i);
        invoice.SetString(LQVItemField(i, "TaxName"), "消費税");
        invoice.SetString(LQVItemField(i, "VATPercentage"), "10%");
        invoice.SetInt64(LQVItemField(i, "VATAmount"), 120 + i);
    }
    invoice.SetInt("ItemCount", kLines);
    invoice.SetInt64("Total", 4200000);
    invoice.SetInt64("TaxAmount1", 380000);
    invoice.SetString("TaxAmountName1", "消費税");
    invoice.SetInt64("AmountPaid", 1000000);
}

void BM_ItemTableToPdf(benchmark::State& state) {
    // Static, so that one home serves each call of this function by the library, which may call it
    // several times to settle the number of rounds. It stands before the profile, so the home
    // exists when the profile is constructed.
    static BenchHome home;
    LProfile profile;
    LInvoice invoice;
    MakeInvoice(invoice);
    std::string path = home.path + "/items.pdf";
    int pages = 0;
    for (auto _ : state) {
        LPDFWriter writer(path.c_str(), LPrint::kPaperA4);
        LReportStartPage(writer);
        LReportSetDefaultStroke(writer);
        LOptions options;
        LOptionRecordOpen(profile, options);
        LReportLayoutData frame(options, writer, false, nullptr);
        // The item table.
        int ids[kLItemColumnListSize];
        int count = LInvoicePrinterGetItemColumnOrder(ids, {.itemCode = true,
                                                            .unitPrice = true,
                                                            .taxRate = true,
                                                            .taxAmount = true,
                                                            .taxName = true});
        LVColDynamicGlobal columns[kLItemColumnListSize] = {};
        char titles[kLItemColumnListSize][kLFixedBufferSize];
        LInvoicePrinterInitItemColumns(columns, titles, ids, profile, false);
        LReportTable items(&profile, columns, kLItemTableFlags);
        LInvoicePrinterFillItemTable(items, invoice, ids, profile, false);
        // With more than six columns the items are sized, measured and printed in the compact
        // form. The same flag has to reach these calls, or widths and heights would not match.
        bool compact = count > 6;
        LInvoicePrinterSizeItemColumns(writer, items, columns, ids, nullptr, compact);
        // The totals.
        LReportTable totals(&profile, InvoiceSubTotalTableCols, kLTotalsTableFlags);
        LInvoicePrinterFillTotalTable(totals, invoice, profile, true);
        LReportTablePrinterColunm itemColumns[kLReportTableMaxColumns];
        LReportTablePrinterColunm totalsColumns[2];
        LReportTablePrinterGetColumns(writer, items, frame.left, frame.left, itemColumns, nullptr,
                                      false);
        // Needs itemColumns, so it comes after the item columns have been positioned.
        LInvoicePrinterMeasureAndAlignTotals(writer, nullptr, totals, totalsColumns, itemColumns,
                                             ids);
        int totalsHeight =
            LReportMeasureTableHeight(writer, totals, totalsColumns, nullptr, compact);
        // Both tables, the last page's furniture and the file.
        unsigned long page = 1;
        // The same y and page variables go to both print calls, items first and totals second.
        int y = frame.top;
        LReportTablePrinterPrintWithCols(writer, items, y, frame, itemColumns, page, totalsHeight,
                                         0, true, nullptr, compact);
        LReportTablePrinterPrintWithCols(writer, totals, y, frame, totalsColumns, page,
                                         totalsHeight, 0, false, nullptr, false);
        // Taken before page is changed below, so a one-page invoice still reports 1.
        pages = int(page);
        // An invoice that fits on one page passes 0 as its page number to the header and footer;
        // one of three pages passes 3.
        if (page == 1)
            page = 0;
        LReportPageHeaderFooter(writer, items, page, frame, nullptr);
        PrintingFunction_EndPage(writer, nullptr);
        if (!writer.Finish())
            state.SkipWithError("the PDF was not written");
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_ItemTableToPdf)->Unit(benchmark::kMillisecond);

} // namespace
