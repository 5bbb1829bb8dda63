// The first invoice of a process: exec to a finished one-page PDF, as the program meets
// it after start-up. With "prepared", the document faces are prepared in the background
// from the start (as the desktop program and the service do) while the business is
// opened and start-up goes on; without, the first document prepares them itself.
// Prints the time from exec to the PDF and the document's own time, in milliseconds.
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/print/LInvoiceComposer.h"
#include "bench/BenchHome.h"
#include "llib/graphics/LPDFFont.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Milliseconds since the process started (its start time in /proc, in clock ticks).
double MillisecondsSinceExec() {
    std::ifstream stat("/proc/self/stat");
    std::string field;
    for (int i = 0; i < 22 && stat >> field; ++i) {
    }
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    double ticks = double(sysconf(_SC_CLK_TCK));
    return (double(now.tv_sec) + double(now.tv_nsec) / 1e9 - std::stod(field) / ticks) * 1000;
}

// Start-up work of the program before the first print: here, a pause of that length.
constexpr auto kStartUp = std::chrono::milliseconds(150);

} // namespace

int main(int argc, char** argv) {
    bool prepared = argc > 1 && strcmp(argv[1], "prepared") == 0;
    if (prepared)
        LPDFFontFace::PrepareDocumentFacesInBackground();
    BenchHome home;
    LProfile profile;
    {
        LRecord invoice;
        LFileStoreListBase(profile.GetDataStore(), kLListInvoices).CreateNewRecord(invoice, "1");
        invoice.SetString(LQVItemField(0, "Description"), "ボールペン 黒 0.5mm 10本入り");
        invoice.SetInt64(LQVItemField(0, "UnitValue"), 1200);
        invoice.SetInt("ItemCount", 1);
        invoice.SetString("Customer", "山田商店");
        invoice.Flush();
    }
    std::this_thread::sleep_for(kStartUp);
    auto start = std::chrono::steady_clock::now();
    std::string path = home.path + "/invoice.pdf";
    LInvoicePrinterData data(profile, "1");
    LPDFWriter writer(path.c_str(), data.GetPaperSize());
    PrintingFunction(writer, data);
    bool written = writer.Finish();
    double document =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    double total = MillisecondsSinceExec();
    printf("%s exec-to-pdf %.1f ms (of which start-up pause %lld ms) document %.1f ms%s\n",
           prepared ? "prepared" : "unprepared", total, (long long)kStartUp.count(), document,
           written ? "" : " NOT WRITTEN");
    return written ? 0 : 1;
}
