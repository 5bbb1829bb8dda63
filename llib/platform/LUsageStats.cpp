/*
 * Keeps usage counters in the user settings and writes samples of them into the addresses of web
 * pages. An address grows in one LTrackingURL that is handed from function to function; the common
 * part opens the query with "?" and so comes first, and the others go on with "&". Referral,
 * installation, system and usage facts are added after LUsageDataAgreed says yes, while counting
 * goes on regardless. LTrackingCheckLongTerm reports Runs plus one, so it reckons with
 * LCheckRateItCount not having counted the current run yet. The command table is one for the
 * process and is kept between runs in a small binary file.
 */
#include "llib/platform/LUsageStats.h"

#include "llib/gen/LClock.h"
#include "llib/gen/LEscape.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LFileLock.h"
#include "llib/gen/LOSVersion.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LSettingsFile.h"
#include "llib/gen/LUserSettings.h"
#include "llib/platform/LMakerServices.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <random>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr const char* kSoftware = "Software";
constexpr const char* kSettings = "Settings";

LUsageRandomFunction gRandom = nullptr;

// The bound must be above 0: with 0 the modulo would divide by zero and bound - 1 would wrap
// round.
unsigned Random(unsigned bound) {
    // The modulo keeps a replacement function in range: 7 for a bound of 5 gives 2.
    if (gRandom)
        return gRandom(bound) % bound;
    // Each thread seeds its own generator at its first draw, so drawing needs no lock.
    static thread_local std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<unsigned>(0, bound - 1)(generator);
}

std::string Setting(const char* section, const char* key) {
    LStringLongTemplate<char> value;
    _LSettingGetString(kLSettingCurrentUser, section, key, "", value);
    return value.c_str();
}

int IntSetting(const char* section, const char* key) {
    return LUserSettingGet<int>(section, key, 0);
}

// Takes long long so that times fit as well as counters; the longest value has 20 characters with
// its sign.
void SetInt(const char* section, const char* key, long long value) {
    char text[32];
    snprintf(text, sizeof text, "%lld", value);
    LUserSettingSetString(section, key, text);
}

// "&name=" and the value encoded, when the value is not empty.
void AppendIfSet(LTrackingURL& url, const char* name, const std::string& value) {
    if (value.empty())
        return;
    url.Append(name);
    url.AppendEncoded(value.c_str());
}

// The local calendar date, such as 2024-03-05, so that two times can be compared by day instead of
// by spans of 24 hours.
std::string Date(time_t t) {
    struct tm date = {};
    localtime_r(&t, &date);
    char text[32];
    snprintf(text, sizeof text, "%.4d-%.2d-%.2d", date.tm_year + 1900, date.tm_mon + 1,
             date.tm_mday);
    return text;
}

} // namespace

void LTrackingURL::Append(const std::string& text) {
    // Takes the part that still fits: with 8190 characters held, three more are added and the rest
    // is dropped.
    if (m_text.size() < kLTrackingURLLimit)
        m_text.append(text, 0, kLTrackingURLLimit - m_text.size());
}

void LTrackingURL::AppendEncoded(const char* text) {
    LStringLongTemplate<char> escaped;
    LStringLongTemplateAppender<char> writer(escaped);
    LURIEncodeToWriter(writer, text);
    writer.Terminate();
    std::string encoded = escaped.c_str();
    // An escape is never cut.
    if (m_text.size() + encoded.size() > kLTrackingURLLimit) {
        size_t keep = kLTrackingURLLimit - m_text.size();
        // Steps back while the cut would fall inside an escape. With room for 4 characters of
        // "ab%E3", keep goes from 4 to 3 to 2 and "ab" remains.
        while (keep > 0 && keep < encoded.size() &&
               (encoded[keep - 1] == '%' || (keep > 1 && encoded[keep - 2] == '%')))
            --keep;
        encoded.resize(keep);
    }
    m_text += encoded;
}

// Unset, empty and "0" mean no; other text means yes. The setting is read on each call, so a
// withdrawn agreement holds from the next address on.
bool LUsageDataAgreed() {
    const std::string value = Setting(kSoftware, "SendUsageData");
    return !value.empty() && value != "0";
}

void LAppUsageStatsSuccess(const char* name) {
    char fullKey[kLFixedBufferSize * 2];
    _LSettingGetFullKeyName(fullKey, "UsageStats", name);
    // Counts of threads that come while another writes the settings go into that writer's
    // next write, so that requests side by side do not queue for the file one by one.
    static std::mutex mutex;
    static std::map<std::string, int> pending;
    static bool writing = false;
    std::unique_lock<std::mutex> lock(mutex);
    // Added under the lock before writing is looked at: the count goes either into this thread's
    // batch or to the thread now writing, whose loop tests pending again before it ends.
    ++pending[fullKey];
    if (writing)
        return;
    writing = true;
    while (!pending.empty()) {
        std::map<std::string, int> counts;
        // The swap takes the whole batch and leaves pending empty, so no count is written twice.
        // The lock is released during the slow write; three calls for one event in that time
        // become a single entry of 3.
        counts.swap(pending);
        lock.unlock();
        LSettingsFile::Update(LSettingGetProgramDomain(), [&](LSettingsEntries& entries) {
            for (const auto& [key, count] : counts) {
                std::string& value = entries[key];
                // A missing entry starts as empty text, which atoi reads as 0, so a first batch of
                // 3 stores "3".
                value = std::to_string(atoi(value.c_str()) + count);
            }
            return true;
        });
        lock.lock();
    }
    // Cleared under the same hold of the lock that saw pending empty. Otherwise a thread could
    // leave its count to a writer that had already finished.
    writing = false;
}

bool LAppGetDaysSinceFirstInstalled(int& days) {
    days = 0;
    const long long first = LUserSettingGet<long>(kSettings, "InstallDateFirst", 0);
    if (first == 0)
        return false;
    // Adding 0.5 before the cut rounds to the nearest day: 36 hours give 2, 35 hours give 1.
    days = int((LClockGetTime() - first) / 86400.0 + 0.5);
    return true;
}

void LUsageSetRandomFunction(LUsageRandomFunction function) {
    gRandom = function;
}

void LTrackingParametersAppendCommon(LTrackingURL& url) {
    url.Append(
        "?software=Tallion&appname=Tallion&version=10.24MAC&appbits=64&base=invoice&domain=");
    char domain[kLFixedBufferSize];
    _LUserSettingGetString(kLMakerServicesSection, "Domain", "", domain);
    url.AppendEncoded(domain);
    url.Append("&buyoffer=invoice&pclass=plus");
    if (!LUsageDataAgreed())
        return;
    AppendIfSet(url, "&ref=", Setting(kSoftware, "Ref"));
    url.Append("&instby=");
    const std::string installedBy = Setting(kSoftware, "InstalledBy");
    // With no installer recorded the parameter reads "dl". The iid below is written even when
    // empty, while ref and svar are then left out.
    url.AppendEncoded(installedBy.empty() ? "dl" : installedBy.c_str());
    url.Append("&iid=");
    url.AppendEncoded(Setting(kSoftware, "IID").c_str());
    url.Append("&help=" + std::to_string(IntSetting(kSoftware, "HelpOpens")));
    unsigned char major = 0, minor = 0, patch = 0;
    LGetOSVersion(major, minor, patch);
    char os[32];
    snprintf(os, sizeof os, "&osver=%u.%u.%u", major, minor, patch);
    url.Append(os);
    AppendIfSet(url, "&svar=", Setting(kSoftware, "SVar"));
}

// An address carries one random sample from the command table and one from each of the two count
// sections, not the whole of them.
void LTrackingParametersAppendUsage(LTrackingURL& url) {
    if (!LUsageDataAgreed())
        return;
    const auto& table = LOptionsCountTable();
    if (!table.empty() && table[0].command != 0) {
        size_t candidates = 0;
        // A record with command 0 ends the usable part of the table. The first was tested above,
        // so candidates is at least 1, a valid bound for Random.
        while (candidates < table.size() && table[candidates].command != 0)
            ++candidates;
        const LOptionsCountRecord& record = table[Random(unsigned(candidates))];
        char usage[32];
        // Packs the low 16 bits of the command and the count, held to 0 to 255, into hexadecimal:
        // command 9310 with count 300 becomes "245EFF".
        snprintf(usage, sizeof usage, "&usage=%04X%02X", unsigned(record.command) & 0xFFFF,
                 unsigned(record.count < 0     ? 0
                          : record.count > 255 ? 255
                                               : record.count));
        url.Append(usage);
    }
    std::string name;
    int count = 0;
    if (LAppUsageStatsGetRandomEntry("UsageStats", {"LastFailed", "LastFailedReason"}, name,
                                     count)) {
        url.Append("&usagestats=");
        url.AppendEncoded(name.c_str());
        url.Append("(" + std::to_string(count) + ")");
    }
    // The call clears name and count first, so nothing of the sample before carries over.
    if (LAppUsageStatsGetRandomEntry("UsageStatsChoice", {}, name, count)) {
        url.Append("&usechoice=");
        url.AppendEncoded(name.c_str());
        url.Append("(" + std::to_string(count) + ")");
    }
    const int days = IntSetting(kSettings, "DaysUsedProgram");
    if (days > 0)
        url.Append("&daysusedprogram=" + std::to_string(days));
    AppendIfSet(url, "&usedkeys=", Setting(kSettings, "UsedKeys"));
}

void LTrackingParametersAppendInstallerSVar(LTrackingURL& url) {
    if (LUsageDataAgreed())
        AppendIfSet(url, "&instsvar=", Setting(kSoftware, "InstallerSVar"));
}

void LTrackingParametersAppendRefData(LTrackingURL& url) {
    if (LUsageDataAgreed())
        AppendIfSet(url, "&refdata=", Setting(kSoftware, "RefData"));
}

// Goes by the old address classes: 10 gives "A", 172 "B" and 192 "C". 0, 127 and everything from
// 224 up give "".
const char* LTrackingPrivateAddressClass(unsigned firstOctet) {
    if (firstOctet >= 1 && firstOctet <= 126)
        return "A";
    if (firstOctet >= 128 && firstOctet <= 191)
        return "B";
    if (firstOctet >= 192 && firstOctet <= 223)
        return "C";
    return "";
}

bool LAppUsageStatsGetRandomEntry(const char* section, const std::vector<std::string>& excluded,
                                  std::string& name, int& count) {
    name.clear();
    count = 0;
    // The slash matters: without it "UsageStats" would also match the keys of "UsageStatsChoice".
    const std::string prefix = std::string(section) + "/";
    auto entries = LSettingsFile::Read(LSettingGetProgramDomain());
    std::vector<std::pair<std::string, std::string>> candidates;
    for (const auto& [key, value] : *entries) {
        if (key.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::string rest = key.substr(prefix.size());
        bool skip = rest.empty();
        // This name is the loop's own and hides the output parameter. The full key is compared,
        // before it is shortened for the candidate list.
        for (const std::string& name : excluded)
            skip = skip || rest == name;
        if (!skip)
            candidates.emplace_back(rest.substr(0, kLFixedBufferSize - 1), value);
    }
    if (candidates.empty())
        return false;
    // The draw does not weigh the counts, so a rare event is a candidate on the same terms as a
    // frequent one.
    const auto& chosen = candidates[Random(unsigned(candidates.size()))];
    name = chosen.first;
    count = atoi(chosen.second.c_str());
    return true;
}

void LTrackDaysUsedProgram() {
    const time_t now = LClockGetTime();
    const time_t last = LUserSettingGet<long>(kSettings, "DayFirstRunDate", 0);
    // Runs at 23:50 and 00:10 count as two days, ten runs on one date as one. An unset date reads
    // as time 0, so the first call counts a day. The test is for a different date, not a later
    // one.
    if (Date(last) == Date(now))
        return;
    SetInt(kSettings, "DaysUsedProgram", IntSetting(kSettings, "DaysUsedProgram") + 1);
    SetInt(kSettings, "DayFirstRunDate", now);
}

// LongTermDays holds the day number at which the page last opened, 0 before the first time. A
// value above 364 ends the matter for good.
bool LTrackingCheckLongTerm() {
    const int longTermDays = IntSetting(kSettings, "LongTermDays");
    int days = 0;
    if (longTermDays > 364 || !LAppGetDaysSinceFirstInstalled(days) || days < 180)
        return false;
    // With 0 stored, day 200 passes and 200 is stored; day 300 then fails both tests; day 365
    // passes by the second, and the stored 365 stops later checks. A first opening on day 400
    // stores 400, so there is no second one.
    if (!(longTermDays < 180 || days >= 365))
        return false;
    // A page that opens without the user's action opens only with the user's agreement.
    char page[kLFixedBufferSize];
    if (!LUsageDataAgreed() || !LGetTEVWebPageURL(page, "+software/jp/thanksforusing"))
        return false;
    LTrackingURL url(page);
    LTrackingParametersAppendCommon(url);
    LTrackingParametersAppendUsage(url);
    url.Append("&days=" + std::to_string(days) +
               "&runs=" + std::to_string(IntSetting(kSettings, "Runs") + 1));
    LTrackingParametersAppendRefData(url);
    if (!LMakerOpenWebAddress(url.Text().c_str()))
        return false;
    // Stored only once the page has opened, so a failed attempt is made again at the next check.
    SetInt(kSettings, "LongTermDays", days);
    return true;
}

bool LCheckRateItCount() {
    const int runs = IntSetting(kSettings, "Runs") + 1;
    SetInt(kSettings, "Runs", runs);
    SetInt(kSettings, "RunsSinceLastInstall", IntSetting(kSettings, "RunsSinceLastInstall") + 1);
    // Equal to 9 and not at least 9: the answer is true for one run, and both counters are already
    // stored by then.
    return runs == 9;
}

std::string LRateItPageAddress(int choice) {
    char page[kLFixedBufferSize];
    if (choice < 5000 || choice > 5003 || !LGetTEVWebPageURL(page, "+software/jp/rateit"))
        return "";
    LTrackingURL url(page);
    // This page opens its own query, so LTrackingParametersAppendCommon, which would add a second
    // "?", is not used here.
    url.Append("?software=Tallion&appname=");
    url.AppendEncoded("Tallion 請求書作成ソフト");
    // Choice 5000 becomes rating 1 and 5003 becomes rating 4.
    url.Append("&version=10.24&rating=" + std::to_string(choice - 4999) +
               "&buyoffer=invoice&os=Mac&lang=ja&appbits=64&base=invoice&domain=");
    char domain[kLFixedBufferSize];
    _LUserSettingGetString(kLMakerServicesSection, "Domain", "", domain);
    url.AppendEncoded(domain);
    if (LUsageDataAgreed()) {
        AppendIfSet(url, "&ref=", Setting(kSoftware, "Ref"));
        url.Append("&instby=");
        const std::string installedBy = Setting(kSoftware, "InstalledBy");
        url.AppendEncoded(installedBy.empty() ? "dl" : installedBy.c_str());
        url.Append("&iid=");
        url.AppendEncoded(Setting(kSoftware, "IID").c_str());
        AppendIfSet(url, "&svar=", Setting(kSoftware, "SVar"));
    }
    LTrackingParametersAppendRefData(url);
    LTrackingParametersAppendUsage(url);
    return url.Text();
}

// The reference leads to the table itself. LOptionsCountLoad refills it, so a reference to a
// single record must not be kept across a load.
std::vector<LOptionsCountRecord>& LOptionsCountTable() {
    static std::vector<LOptionsCountRecord> table;
    return table;
}

std::string LOptionsCountPath() {
    char folder[kLFixedBufferSize];
    LFile::GetTempFolder(folder);
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + "TallionCounts.txt";
}

// Reads a 32-bit count and then the records just as they lie in memory, so a change to
// LOptionsCountRecord changes the file format. The table is cleared first and stays empty when
// there is no file.
void LOptionsCountLoad() {
    auto& table = LOptionsCountTable();
    table.clear();
    const int file = open(LOptionsCountPath().c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return;
    // Read on whether or not the lock came.
    flocktimed(file, LOCK_SH, 1000);
    uint32_t count = 0;
    if (read(file, &count, sizeof count) == ssize_t(sizeof count)) {
        // The count comes from the file, so it is capped before it sizes the table; a damaged
        // count cannot ask for a huge allocation.
        table.resize(count > kLOptionsCountMax ? kLOptionsCountMax : count);
        const ssize_t got = read(file, table.data(), table.size() * sizeof(LOptionsCountRecord));
        // Keeps whole records only: 20 bytes read give two records of 8 bytes, and the last 4 are
        // dropped. A failed read leaves the table empty.
        table.resize(got > 0 ? size_t(got) / sizeof(LOptionsCountRecord) : 0);
    }
    close(file);
}

void LOptionsCountSave() {
    const auto& table = LOptionsCountTable();
    // Opened without O_TRUNC, because the file may be emptied only once the lock is held;
    // otherwise a process reading under its shared lock would lose the data.
    const int file = open(LOptionsCountPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (file < 0)
        return;
    // LOCK_NB does not wait: when another process holds the lock, this save is dropped and the
    // file keeps what it had.
    if (flock(file, LOCK_EX | LOCK_NB) == 0 && ftruncate(file, 0) == 0) {
        const uint32_t count = uint32_t(table.size());
        if (write(file, &count, sizeof count) == ssize_t(sizeof count))
            (void)!write(file, table.data(), table.size() * sizeof(LOptionsCountRecord));
    }
    // Closing the descriptor also gives up the lock.
    close(file);
}
