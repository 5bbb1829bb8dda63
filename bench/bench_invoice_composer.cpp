// The invoice composer end to end: a stored business and an invoice key in, a finished
// PDF file out (records read, style, header, tables, notes, page furniture, the file
// written). The one-page invoice (3 lines) is measured as a business prints them: each
// round a different invoice, none written before in the process, so its texts are shaped
// and its font subsets made anew ("Distinct"); beside it the same invoice written again
// and again ("SameAgain", which finds its layouts and font streams kept from the round
// before: a floor, not what printing costs). Then one invoice of 300 lines, one of 300
// lines that all differ, and one whose only line has a description of 1 MB without a break
// point (wrapped in its cell over many pages; its letters repeating, and not). The
// program's PDF writer side by side with cairo's PDF output (the "Cairo" figures), each
// writer with invoices of its own.
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/print/LInvoiceComposer.h"
#include "bench/BenchHome.h"
#include "tests/app/print/CairoReferencePDF.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <string>

namespace {

void SetOption(LProfile& profile, const char* record, const char* field, const char* value) {
    LRecord options;
    LOptionRecordOpen(profile, options, record);
    options.SetString(field, value);
}

// One-page invoices of texts of their own, for each writer: a round writes the next one.
constexpr int kDistinctInvoices = 500;
constexpr int kDistinctFirstKey = 20000;
constexpr int kDistinctFirstKeyCairo = 30000;

// A text that differs with n: words of a small Japanese and Latin vocabulary.
std::string VariedText(int n, int words) {
    static const char* const kWords[] = {
        "ボールペン", "ノート", "封筒", "クリップ", "付箋",    "ファイル", "黒",   "赤",
        "青",         "A4",     "B5",   "特大",     "Premium", "Eco",      "Pack", "Refill"};
    std::string text;
    unsigned state = unsigned(n) * 2654435761u + 12345;
    for (int i = 0; i < words; ++i) {
        state = state * 1103515245u + 12345;
        text += kWords[(state >> 16) % (sizeof kWords / sizeof kWords[0])];
        text += ' ';
    }
    return text + std::to_string(n);
}

// An invoice of that many lines to a stored customer, as the editor stores it; varied
// invoices differ in every text from every other.
void WriteInvoice(LProfile& profile, const char* key, int lines, int varied = -1) {
    LRecord invoice;
    LFileStoreListBase(profile.GetDataStore(), kLListInvoices).CreateNewRecord(invoice, key);
    for (int i = 0; i < lines; ++i) {
        invoice.SetString(LQVItemField(i, "Code"), ("ITEM-" + std::to_string(1000 + i)).c_str());
        invoice.SetString(LQVItemField(i, "Description"),
                          varied < 0 ? "ボールペン 黒 0.5mm 10本入り"
                                     : VariedText(varied * 1000 + i, 4).c_str());
        invoice.SetFloat(LQVItemField(i, "Qty"), 1 + i % 7);
        invoice.SetInt64(LQVItemField(i, "UnitValue"), 1200 + 37 * i);
        invoice.SetString(LQVItemField(i, "TaxName"), "消費税");
    }
    invoice.SetInt("ItemCount", lines);
    invoice.SetString("Customer", varied < 0 ? "山田商店" : VariedText(varied, 2).c_str());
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

std::string DistinctKey(int first, int i) {
    return "INV" + std::to_string(first + i);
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
        WriteInvoice(profile, "INV10004", 300, 2 * kDistinctInvoices);
        WriteInvoice(profile, "INV10005", 1);
        LFileStoreListBase(profile.GetDataStore(), kLListInvoices).Open(invoice, "INV10005");
        invoice.SetString(LQVItemField(0, "Description"), MegabyteRandomWord().c_str());
        invoice.Flush();
        for (int i = 0; i < kDistinctInvoices; ++i) {
            WriteInvoice(profile, DistinctKey(kDistinctFirstKey, i).c_str(), 3, i);
            WriteInvoice(profile, DistinctKey(kDistinctFirstKeyCairo, i).c_str(), 3,
                         kDistinctInvoices + i);
        }
    }
    // 1 MB of letters without a space that do not repeat, from a fixed seed: no two
    // leading parts of a page share a layout.
    static std::string MegabyteRandomWord() {
        std::string word;
        unsigned state = 12345;
        while (word.size() < (1u << 20)) {
            state = state * 1103515245u + 12345;
            word += char('a' + (state >> 16) % 26);
        }
        return word;
    }
    // 1 MB of letters without a space: "abc...z" repeated.
    static std::string MegabyteWord() {
        std::string word;
        for (int i = 0; word.size() < (1u << 20); ++i)
            word += char('a' + i % 26);
        return word;
    }
};

Business& TheBusiness() {
    static Business business;
    return business;
}

template <class Writer>
bool WriteOne(const std::string& path, const char* key) {
    LInvoicePrinterData data(TheBusiness().profile, key);
    Writer writer(path.c_str(), data.GetPaperSize());
    PrintingFunction(writer, data);
    return writer.Finish();
}

// The size of the file written last, as a counter of the run.
void CountBytes(benchmark::State& state, const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) == 0)
        state.counters["bytes"] = double(status.st_size);
}

template <class Writer>
void InvoiceToPdf(benchmark::State& state, const char* key) {
    std::string path = TheBusiness().home.path + "/invoice.pdf";
    for (auto _ : state)
        if (!WriteOne<Writer>(path, key))
            state.SkipWithError("the PDF was not written");
    CountBytes(state, path);
}

// Before the rounds, outside them: one invoice written (the faces prepared, the page
// furniture laid out).
template <class Writer>
void WriteFirstInvoice(const benchmark::State&) {
    WriteOne<Writer>(TheBusiness().home.path + "/invoice.pdf", "INV10001");
}

// Each round writes the next of the writer's distinct invoices: as many rounds as there
// are of them.
template <class Writer>
void DistinctInvoicesToPdf(benchmark::State& state, int firstKey) {
    std::string path = TheBusiness().home.path + "/invoice.pdf";
    int next = 0;
    for (auto _ : state)
        if (!WriteOne<Writer>(path, DistinctKey(firstKey, next++ % kDistinctInvoices).c_str()))
            state.SkipWithError("the PDF was not written");
    CountBytes(state, path);
}

using Cairo = print_test::CairoReferencePDF;

void BM_OnePageInvoiceToPdfDistinct(benchmark::State& state) {
    DistinctInvoicesToPdf<LPDFWriter>(state, kDistinctFirstKey);
}
BENCHMARK(BM_OnePageInvoiceToPdfDistinct)
    ->Setup(WriteFirstInvoice<LPDFWriter>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kDistinctInvoices);

void BM_OnePageInvoiceToPdfDistinctCairo(benchmark::State& state) {
    DistinctInvoicesToPdf<Cairo>(state, kDistinctFirstKeyCairo);
}
BENCHMARK(BM_OnePageInvoiceToPdfDistinctCairo)
    ->Setup(WriteFirstInvoice<Cairo>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kDistinctInvoices);

void BM_OnePageInvoiceToPdfSameAgain(benchmark::State& state) {
    InvoiceToPdf<LPDFWriter>(state, "INV10001");
}
BENCHMARK(BM_OnePageInvoiceToPdfSameAgain)->Unit(benchmark::kMillisecond);

void BM_OnePageInvoiceToPdfSameAgainCairo(benchmark::State& state) {
    InvoiceToPdf<Cairo>(state, "INV10001");
}
BENCHMARK(BM_OnePageInvoiceToPdfSameAgainCairo)->Unit(benchmark::kMillisecond);

void BM_300LineInvoiceToPdf(benchmark::State& state) {
    InvoiceToPdf<LPDFWriter>(state, "INV10002");
}
BENCHMARK(BM_300LineInvoiceToPdf)->Unit(benchmark::kMillisecond);

void BM_300DistinctLineInvoiceToPdf(benchmark::State& state) {
    InvoiceToPdf<LPDFWriter>(state, "INV10004");
}
BENCHMARK(BM_300DistinctLineInvoiceToPdf)->Unit(benchmark::kMillisecond);

void BM_300DistinctLineInvoiceToPdfCairo(benchmark::State& state) {
    InvoiceToPdf<Cairo>(state, "INV10004");
}
BENCHMARK(BM_300DistinctLineInvoiceToPdfCairo)->Unit(benchmark::kMillisecond);

void BM_MegabyteDescriptionInvoiceToPdf(benchmark::State& state) {
    InvoiceToPdf<LPDFWriter>(state, "INV10003");
}
BENCHMARK(BM_MegabyteDescriptionInvoiceToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MegabyteRandomDescriptionInvoiceToPdf(benchmark::State& state) {
    InvoiceToPdf<LPDFWriter>(state, "INV10005");
}
BENCHMARK(BM_MegabyteRandomDescriptionInvoiceToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
