#pragma once
// Usage counts and the tracking parameters of the maker's pages. Counters live in the
// user settings and are counted whatever the user chose; they leave the machine, with
// the variant record, the referral and installation facts and the system version, only
// when the user agreed ("Software"/"SendUsageData", off by default). Without agreement an
// address carries only the product's own facts, and no page opens without the user's
// action.

#include <cstdint>
#include <string>
#include <vector>

// An address being built: at most kLTrackingURLLimit characters, the rest dropped.
inline constexpr size_t kLTrackingURLLimit = 8193;
class LTrackingURL {
public:
    explicit LTrackingURL(const std::string& start = "") { Append(start); }
    void Append(const std::string& text);
    // Letters, digits and "!-._~" as they are, every other byte as %XX.
    void AppendEncoded(const char* text);
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

bool LUsageDataAgreed();

// Adds 1 to the counter of that event in section "UsageStats" (any process, any thread).
void LAppUsageStatsSuccess(const char* name);

// Days since the first installation, rounded; false (0) when it is not known.
bool LAppGetDaysSinceFirstInstalled(int& days);

// The random choices of the usage parameters: a number below bound (bound > 0). Tests set
// their own; null restores the system's.
using LUsageRandomFunction = unsigned (*)(unsigned bound);
void LUsageSetRandomFunction(LUsageRandomFunction function);

void LTrackingParametersAppendCommon(LTrackingURL& url);
void LTrackingParametersAppendUsage(LTrackingURL& url);
void LTrackingParametersAppendInstallerSVar(LTrackingURL& url);
void LTrackingParametersAppendRefData(LTrackingURL& url);
// The class letter of a private IPv4 address's first octet: "A", "B", "C" or "".
const char* LTrackingPrivateAddressClass(unsigned firstOctet);

// A random entry of a settings section, leaving out the excluded names; false when the
// section holds none.
bool LAppUsageStatsGetRandomEntry(const char* section, const std::vector<std::string>& excluded,
                                  std::string& name, int& count);

// The close-time steps. The day count adds a day when the last counted one was another
// date; the long-term check opens the thank-you page after 180 and after 365 days (only
// with agreement) and answers whether it did; the rate check counts the run and answers
// true when the rate prompt is due (the ninth run).
void LTrackDaysUsedProgram();
bool LTrackingCheckLongTerm();
bool LCheckRateItCount();
// The address of the rating page for a choice of the rate prompt (5000 best to 5003);
// empty without the second site.
std::string LRateItPageAddress(int choice);

// The command-count table, loaded and saved with the main window; at most 256 records.
struct LOptionsCountRecord {
    int32_t command;
    int32_t count;
};
inline constexpr size_t kLOptionsCountMax = 256;
std::vector<LOptionsCountRecord>& LOptionsCountTable();
void LOptionsCountLoad();
void LOptionsCountSave();
// Its file: "TallionCounts.txt" in the caches folder.
std::string LOptionsCountPath();
