// The invoice composer end to end: a stored business and an invoice key in, a finished
// PDF file out (records read, style, header, tables, notes, page furniture, the file
// written). A one-page invoice of 3 lines, one of 300 lines, and one whose only line has a
// description of 1 MB without a break point (wrapped in its cell over many pages).
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/print/LInvoiceComposer.h"
#include "bench/BenchHome.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void SetOption(LProfile& profile, const char* record, const char* field, const char* value) {
    LRecord options;
    LOptionRecordOpen(profile, options, record);
    options.SetString(field, value);
}

// An invoice of that many lines to a stored customer, as the editor stores it.
void WriteInvoice(LProfile& profile, const char* key, int lines) {
    LRecord invoice;
    LFileStoreListBase(profile.GetDataStore(), kLListInvoices).CreateNewRecord(invoice, key);
    for (int i = 0; i < lines; ++i) {
        invoice.SetString(LQVItemField(i, "Code"), ("ITEM-" + std::to_string(1000 + i)).c_str());
        invoice.SetString(LQVItemField(i, "Description"), "ボールペン 黒 0.5mm 10本入り");
        invoice.SetFloat(LQVItemField(i, "Qty"), 1 + i % 7);
        invoice.SetInt64(LQVItemField(i, "UnitValue"), 1200 + 37 * i);
        invoice.SetString(LQVItemField(i, "TaxName"), "消費税");
    }
    invoice.SetInt("ItemCount", lines);
    invoice.SetString("Customer", "山田商店");
    invoice.SetString("Address", "大阪府大阪市北区梅田2-2");
    invoice.SetString("Date", "2024-05-10");
    invoice.SetString("Notes",
                      "毎度ありがとうございます。お振込手数料は御社負担でお願いいたします。");
    invoice.SetInt64("Total", 4200000);
    invoice.SetInt("TaxAmountCount", 1);
    invoice.SetInt64("TaxAmount1", 380000);
    invoice.SetString("TaxAmountName1", "消費税");
    invoice.SetInt64("AmountPaid", 1000000);
    invoice.Flush();
}

struct Business {
    BenchHome home;
    LProfile profile;
    Business() {
        SetOption(profile, "Options", "CurrencySymbol", "¥");
        SetOption(profile, "Options", "CurrencyDigits", "0");
        profile.Reload();
        SetOption(profile, "Company", "Name", "タリオン商事");
        SetOption(profile, "Company", "Address", "東京都千代田区丸の内1-2-3");
        SetOption(profile, "Invoice", "RemittanceSlip", "1");
        WriteInvoice(profile, "INV10001", 3);
        WriteInvoice(profile, "INV10002", 300);
        WriteInvoice(profile, "INV10003", 1);
        LRecord invoice;
        LFileStoreListBase(profile.GetDataStore(), kLListInvoices).Open(invoice, "INV10003");
        invoice.SetString(LQVItemField(0, "Description"), MegabyteWord().c_str());
        invoice.Flush();
    }
    // 1 MB of letters without a space.
    static std::string MegabyteWord() {
        std::string word;
        for (int i = 0; word.size() < (1u << 20); ++i)
            word += char('a' + i % 26);
        return word;
    }
};

void InvoiceToPdf(benchmark::State& state, const char* key) {
    static Business business;
    std::string path = business.home.path + "/invoice.pdf";
    for (auto _ : state) {
        LInvoicePrinterData data(business.profile, key);
        LPDFWriter writer(path.c_str(), data.GetPaperSize());
        PrintingFunction(writer, data);
        if (!writer.Finish())
            state.SkipWithError("the PDF was not written");
    }
}

void BM_OnePageInvoiceToPdf(benchmark::State& state) {
    InvoiceToPdf(state, "INV10001");
}
BENCHMARK(BM_OnePageInvoiceToPdf)->Unit(benchmark::kMillisecond);

void BM_300LineInvoiceToPdf(benchmark::State& state) {
    InvoiceToPdf(state, "INV10002");
}
BENCHMARK(BM_300LineInvoiceToPdf)->Unit(benchmark::kMillisecond);

void BM_MegabyteDescriptionInvoiceToPdf(benchmark::State& state) {
    InvoiceToPdf(state, "INV10003");
}
BENCHMARK(BM_MegabyteDescriptionInvoiceToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
