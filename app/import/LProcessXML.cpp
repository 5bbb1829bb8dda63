/*
 * Writes a small XML file that holds one transaction with a date and an amount. The text is built
 * in memory in full, the date escaped and the amount made with integers alone, and it replaces the
 * file's content after a try for an advisory lock. Success is reported once the text was written,
 * flushed and closed without an error.
 */
#include "app/import/LProcessXML.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr int kMaxCurrencyDigits = 6;

std::string EscapeXML(const char* text) {
    std::string out;
    for (; *text; ++text) {
        switch (*text) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += *text;
        }
    }
    return out;
}

// The minor units as a decimal of the currency's digits, at least two after the point.
std::string AmountText(long long minor, int digits) {
    digits = digits < 0 ? 0 : digits > kMaxCurrencyDigits ? kMaxCurrencyDigits : digits;
    const bool negative = minor < 0;
    // Unsigned, so that the smallest value keeps its magnitude.
    unsigned long long magnitude = negative ? 0ull - static_cast<unsigned long long>(minor)
                                            : static_cast<unsigned long long>(minor);
    std::string decimals;
    // Takes digits from the low end and puts each in front: 5 with three digits gives "005" and so
    // "0.005", while 1234 with none gets two zeros below and becomes "1234.00".
    for (int i = 0; i < digits; ++i) {
        decimals.insert(decimals.begin(), char('0' + magnitude % 10));
        magnitude /= 10;
    }
    while (decimals.size() < 2)
        decimals += '0';
    return (negative ? "-" : "") + std::to_string(magnitude) + "." + decimals;
}

// write may take just a part of the text, so the loop goes on behind what was taken. An
// interrupted call is repeated; a result of 0 counts as a failure, which keeps the loop from
// spinning.
bool WriteAll(int descriptor, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t done = write(descriptor, text.data() + written, text.size() - written);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        written += size_t(done);
    }
    return true;
}

} // namespace

std::string LProcessXMLText(const LProcessXML& order) {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                       "<transactions>\r\n\t<transaction>\r\n\t\t<type>1</type>\r\n\t\t<date>") +
           EscapeXML(order.pDate ? order.pDate : "") + "</date>\r\n\t\t<amount>" +
           AmountText(order.amountMinor, order.currencyDigits) +
           "</amount>\r\n\t</transaction>\r\n</transactions>";
}

LProcessResult Process(LProcessInterface& process, LProcessXML& order) {
    process.SetStatus("xmlファイルを保存しています", 0);
    process.SetStatus("お待ちください...", 1);
    // O_TRUNC is left out because it would empty the file before the lock is tried; the truncation
    // follows the wait. With O_NOFOLLOW the open fails when the path's last part is a link.
    const int descriptor = open(order.szPath, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (descriptor < 0) {
        process.SetError("書き込み用のxmlファイルを開くことができません。");
        return kLProcessFailed;
    }
    // The reader may hold the file a moment; the write goes on after a short wait.
    for (int tries = 0; tries < 20 && flock(descriptor, LOCK_EX | LOCK_NB) != 0; ++tries)
        process.ProcessWait(100);
    const bool written = ftruncate(descriptor, 0) == 0 &&
                         WriteAll(descriptor, LProcessXMLText(order)) && fsync(descriptor) == 0;
    // Closed after a failed write too, which also gives up the lock. Its result counts, as some
    // file systems report a write error only here.
    const bool closed = close(descriptor) == 0;
    if (!written || !closed) {
        // A companion started on a partial file would import a wrong transaction.
        process.SetError("xmlファイルを書き込めませんでした。");
        return kLProcessFailed;
    }
    return kLProcessDone;
}
