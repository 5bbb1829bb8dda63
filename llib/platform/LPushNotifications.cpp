/*
 * Fetches a file of notices from a host, turns each line into a notice and decides whether that
 * notice may be shown now. LPushNotificationDataFileGet refreshes the local copy,
 * LPushNotificationReadFile then opens it and calls Read once per line, and Read hands the line to
 * Parse. CanShow later tests a parsed notice against the running system and against marks kept in
 * the user settings. Those settings are the shared state: "Polled" holds the time of the last
 * fetch, and a section per notice id holds its "Viewed" or "RemindLater" time.
 */
#include "llib/platform/LPushNotifications.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LHashTable.h"
#include "llib/gen/LOSVersion.h"
#include "llib/gen/LUserSettings.h"
#include "llib/net/LHTTPClient.h"
#include "llib/platform/LMakerServices.h"
#include "llib/platform/LUsageStats.h"
#include "llib/platform/LVersionCheck.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

namespace {

// The keys Parse understands. They matter for the "vital" check alone: an unknown key that is not
// named there is ignored, so a key added to Parse must be added here too.
const std::set<std::string>& KnownKeys() {
    static const std::set<std::string> keys = {
        "id",      "os",      "osmin",     "osmax",     "appmin",   "appmax",
        "svnmin",  "svnmax",  "datemin",   "datemax",   "vital",    "body",
        "btn1act", "btn2act", "btn1label", "btn2label", "btn1data", "btn2data"};
    return keys;
}

// Strict check up to the terminating NUL: besides the bit patterns it refuses overlong forms,
// surrogates and codes above 0x10FFFF.
bool IsUTF8(const char* text) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        const unsigned char lead = *p;
        size_t length = 0;
        unsigned minimum = 0, code = 0;
        if (lead < 0x80) {
            ++p;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, minimum = 0x80, code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, minimum = 0x800, code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, minimum = 0x10000, code = lead & 0x07;
        } else {
            return false;
        }
        // The terminating NUL is no continuation byte, so a sequence cut off at the end of the
        // text fails here before anything past it is read.
        for (size_t i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        // The minimum catches overlong forms: E0 80 AF has the right bit patterns but gives code
        // 0x2F, below the 0x800 a three-byte form must reach.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        p += length;
    }
    return true;
}

// Decimal with an optional sign, held to the int range; text that is no number is 0.
int ReadInt(const char* text) {
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would be
    // mistaken for an overflow of this number.
    errno = 0;
    char* end = nullptr;
    const long long value = strtoll(text, &end, 10);
    if (end == text)
        return 0;
    // "99999999999" fits a long long and is held to INT_MAX here, which CanShow reads as no upper
    // limit.
    if (value > INT_MAX || (errno == ERANGE && value > 0))
        return INT_MAX;
    if (value < INT_MIN || (errno == ERANGE && value < 0))
        return INT_MIN;
    return int(value);
}

// "%d-%d-%d" naming a real day; empty is no date.
bool IsDayOrEmpty(const char* text) {
    if (!text[0])
        return true;
    int year = 0, month = 0, day = 0;
    // All three numbers must be read before the day is checked against its month: 2023-02-29 has
    // the right shape but is refused, as that February has 28 days.
    if (sscanf(text, "%d-%d-%d", &year, &month, &day) != 3 || year < 1970 || year > 9999)
        return false;
    return day >= 1 && day <= LDateTime::GetNumberOfDaysInMonth(year, month);
}

time_t DayTime(const char* date, const char* time) {
    time_t t = 0;
    LDateTime::SetDateTime(t, date, time);
    return t;
}

// An unrecognised word gives kOther rather than kNone, so IsWellFormed still counts that button as
// set.
int ReadAction(const char* text) {
    if (!text[0])
        return LPushNotificationData::Button::kNone;
    if (strcmp(text, "webpage") == 0)
        return LPushNotificationData::Button::kWebPage;
    if (strcmp(text, "install") == 0)
        return LPushNotificationData::Button::kInstall;
    if (strcmp(text, "later") == 0)
        return LPushNotificationData::Button::kLater;
    return LPushNotificationData::Button::kOther;
}

// Takes kLFixedBufferSize as the room in out, so out must be a buffer of that size.
void CopyCut(char* out, const char* text) {
    LCharsetsCopyCut(out, kLFixedBufferSize, text, strlen(text));
}

// Builds the key names from the prefix: "btn1" reads "btn1act", "btn1label" and "btn1data". The
// data is used according to the action, so the action has to be read first.
void ReadButton(const LHashTableTemplate<char>& table, const char* prefix,
                LPushNotificationData::Button& button) {
    const std::string p = prefix;
    button.action = ReadAction(table.GetParm((p + "act").c_str(), ""));
    CopyCut(button.label, table.GetParm((p + "label").c_str(), ""));
    const char* data = table.GetParm((p + "data").c_str(), "");
    if (button.action == LPushNotificationData::Button::kWebPage) {
        button.address = data;
    } else if (button.action == LPushNotificationData::Button::kInstall) {
        // For an install the data is itself a string of pairs, loaded into a second table from
        // which just "key" is kept.
        LHashTableTemplate<char> install;
        install.LoadHTTPStringUTF8(data);
        CopyCut(button.key, install.GetParm("key", ""));
    }
}

// The id "abc" gives the section "PushNotifications/abc/". Reading and writing of marks both go
// through here, so they agree on the place.
std::string MarksSection(const char* id) {
    LTrackingURL encoded;
    encoded.AppendEncoded(id);
    return std::string(kLPushNotificationsSection) + "/" + encoded.Text() + "/";
}

// A missing mark reads as "0", so callers take a time above 0 to mean that the mark is set.
time_t MarkGet(const char* id, const char* key) {
    char text[kLFixedBufferSize];
    _LSettingGetString(kLSettingCurrentUser, MarksSection(id).c_str(), key, "0", text);
    return time_t(atoll(text));
}

// The new mark is written before the other is deleted. If the program ends between the two steps
// both remain, and CanShow then goes by "Viewed", which it tests first.
void MarkSet(const char* id, const char* key, const char* other, time_t now) {
    const std::string section = MarksSection(id);
    LUserSettingSetString(section.c_str(), key, std::to_string((long long)now).c_str());
    LUserSettingDeleteItem(section.c_str(), other);
}

} // namespace

// The text must also end with a NUL at line[length], because the search for "%00" and the table
// loader get no length. Read meets this by passing the data of a std::string.
bool LPushNotificationData::Parse(const char* line, size_t length) {
    Clear();
    // A NUL, raw or encoded, would end the C strings used below early and hide the rest of a value
    // from the checks. The raw test comes first, so the search for "%00" sees the whole line.
    if (memchr(line, 0, length) || strcasestr(line, "%00"))
        return false;
    LHashTableTemplate<char> table;
    table.LoadHTTPStringUTF8(line);
    // The check runs on the keys and values as loaded into the table, before any field is filled,
    // so a refusal here leaves the notice cleared.
    for (auto* node = table.GetFirstNode(); node; node = table.GetNextNode(node)) {
        if (!IsUTF8(node->key.c_str()) || (node->pValue && !IsUTF8(node->pValue->c_str())))
            return false;
    }
    // "vital" names keys that must be understood; an empty name ends the list.
    const char* vital = table.GetParm("vital", "");
    while (*vital) {
        const char* comma = strchr(vital, ',');
        const size_t nameLength = comma ? size_t(comma - vital) : strlen(vital);
        if (nameLength == 0)
            break;
        // A name too long for a fixed buffer is cut before it is looked up.
        const std::string name(vital,
                               nameLength < kLFixedBufferSize ? nameLength : kLFixedBufferSize - 1);
        // An unknown vital name refuses the line just when the line also carries that key:
        // "vital=color&color=red" is refused, while "vital=color" alone passes.
        if (!KnownKeys().count(name) && table.GetParm(name.c_str(), nullptr))
            return false;
        if (!comma)
            break;
        vital = comma + 1;
    }
    CopyCut(id, table.GetParm("id", ""));
    const char* osText = table.GetParm("os", "");
    // A word other than "mac" or "win" becomes -1, which both CanShow and IsWellFormed turn down.
    os = !osText[0] ? 0 : strcmp(osText, "mac") == 0 ? 1 : strcmp(osText, "win") == 0 ? 2 : -1;
    // A key that is absent leaves the value set by Clear, 0 for a minimum and INT_MAX for a
    // maximum, so the limit does not apply.
    const auto number = [&](const char* key, int& out) {
        if (const char* text = table.GetParm(key, nullptr))
            out = ReadInt(text);
    };
    number("osmin", osmin);
    number("osmax", osmax);
    number("appmin", appmin);
    number("appmax", appmax);
    number("svnmin", svnmin);
    number("svnmax", svnmax);
    CopyCut(datemin, table.GetParm("datemin", ""));
    CopyCut(datemax, table.GetParm("datemax", ""));
    // The id and the numbers are already filled here, so they are cleared again and a refused line
    // leaves no half-read notice.
    if (!IsDayOrEmpty(datemin) || !IsDayOrEmpty(datemax)) {
        Clear();
        return false;
    }
    CopyCut(body, table.GetParm("body", ""));
    ReadButton(table, "btn1", button1);
    ReadButton(table, "btn2", button2);
    return true;
}

// The result tells the caller whether to go on reading, and usable whether this line gave a
// notice. One bad line is therefore skipped without ending the list.
bool LPushNotificationData::Read(FILE* file, bool& usable) {
    usable = false;
    Clear();
    std::string line;
    bool tooLong = false;
    int c = 0;
    while ((c = fgetc(file)) != EOF && c != '\n') {
        // Characters past the limit are still read but dropped, which bounds the memory and leaves
        // the file at the start of the next line.
        if (line.size() < kLPushNotificationLineLimit)
            line.push_back(char(c));
        else
            tooLong = true;
    }
    // Allows for lines ending in CR LF. A line holding just a CR becomes empty here and so ends
    // the reading.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.empty() && !tooLong)
        return false;
    usable = !tooLong && Parse(line.data(), line.size());
    return true;
}

bool LPushNotificationData::CanShow(time_t now) const {
    return CanShow(now, LPushNotificationSystemVersion());
}

bool LPushNotificationData::CanShow(time_t now, int systemVersion) const {
    // The marks are read from the settings at each call, so a notice marked a moment ago is hidden
    // without being parsed again.
    if (LPushNotificationSettingsRecord::ViewedGet(id) > 0)
        return false;
    const time_t later = LPushNotificationSettingsRecord::RemindLaterGet(id);
    // Put off at time 1000000, the notice stays hidden through 1043199 and may show again from
    // 1043200.
    if (later > 0 && now < later + kLPushNotificationLaterSeconds)
        return false;
    if (os != 0 && os != 1)
        return false;
    // The limits of the system, program and revision are inclusive: a value equal to the minimum
    // or the maximum passes.
    if (osmin > 0 && systemVersion < osmin)
        return false;
    if (osmax != INT_MAX && systemVersion > osmax)
        return false;
    if (appmin >= 1 && appmin > kLAppVersionHundredths)
        return false;
    if (appmax != INT_MAX && appmax < kLAppVersionHundredths)
        return false;
    if (svnmin > 0 && svnmin > kLAppBuildRevision)
        return false;
    if (svnmax != INT_MAX && svnmax < kLAppBuildRevision)
        return false;
    // Both days count in full, from the first second of datemin to the last second of datemax.
    if (datemin[0] && now < DayTime(datemin, "00:00:00"))
        return false;
    if (datemax[0] && now > DayTime(datemax, "23:59:59"))
        return false;
    return true;
}

// Looks at the notice alone, not at this installation or the time: a notice for os 2 can be well
// formed although CanShow turns it down.
bool LPushNotificationData::IsWellFormed() const {
    return id[0] && body[0] && os >= 0 && os <= 2 && osmax >= osmin && appmax >= appmin &&
           svnmax >= svnmin && (button2.action == Button::kNone || button1.action != Button::kNone);
}

void LPushNotificationData::RemindLaterSet(time_t now) const {
    LPushNotificationSettingsRecord::RemindLaterSet(id, now);
}

void LPushNotificationData::ViewedSet(time_t now) const {
    LPushNotificationSettingsRecord::ViewedSet(id, now);
}

time_t LPushNotificationSettingsRecord::ViewedGet(const char* id) {
    return MarkGet(id, "Viewed");
}

time_t LPushNotificationSettingsRecord::RemindLaterGet(const char* id) {
    return MarkGet(id, "RemindLater");
}

void LPushNotificationSettingsRecord::ViewedSet(const char* id, time_t now) {
    MarkSet(id, "Viewed", "RemindLater", now);
}

void LPushNotificationSettingsRecord::RemindLaterSet(const char* id, time_t now) {
    MarkSet(id, "RemindLater", "Viewed", now);
}

int LPushNotificationSystemVersion() {
    unsigned char major = 0, minor = 0;
    LGetOSVersion(major, minor);
    // Version 22.4 gives 2204. The bytes are widened to int before the multiplication, so the
    // result does not overflow.
    return major * 100 + minor;
}

std::string LPushNotificationLocalPath() {
    char folder[kLFixedBufferSize];
    LFile::GetUserDataFolderApp(folder);
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + kLPushNotificationsFileName;
}

// The result tells whether a readable local copy exists, not whether a fetch took place: each
// failure on the way falls back to the copy already there.
bool LPushNotificationDataFileGet(LProcessInterface& process, time_t now) {
    const std::string local = LPushNotificationLocalPath();
    const auto haveLocal = [&] { return access(local.c_str(), R_OK) == 0; };
    char polledText[kLFixedBufferSize];
    _LSettingGetString(kLSettingCurrentUser, kLPushNotificationsSection, "Polled", "0", polledText);
    const long long polled = atoll(polledText);
    // Without a stored time polled is 0 and the fetch goes ahead. At an age of exactly 604800
    // seconds the local copy is still used.
    if (polled > 0 && now - polled <= kLPushNotificationPollSeconds)
        return haveLocal();
    char host[kLFixedBufferSize];
    if (!LMakerGetHost(LMakerHost::kVersionFiles, host))
        return haveLocal();

    char folder[kLFixedBufferSize];
    LFile::GetTempFolder(folder);
    std::string temporary = folder;
    if (!temporary.empty() && temporary.back() != '/')
        temporary += '/';
    temporary += "0XXXXXX";
    // mkostemp creates the file and writes its real name over the Xs in temporary. The descriptor
    // is closed again because the download takes a path.
    const int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0)
        return haveLocal();
    close(descriptor);
    const std::string url = std::string("https://") + host + "/" + kLPushNotificationsPath;
    const LProcessResult result = ProcessHTTPSDownloadFile(process, url.c_str(), temporary.c_str(),
                                                           false, kLPushNotificationFileLimit);
    // The time is stored after a failed download too, so a host that does not answer is tried
    // again after the poll period and not at each call. A stopped fetch stores nothing and can be
    // repeated at once.
    if (result != kLProcessStopped && !process.IsToStop())
        LUserSettingSetString(kLPushNotificationsSection, "Polled",
                              std::to_string((long long)now).c_str());
    if (result == kLProcessDone) {
        std::error_code error;
        // A rename within one file system replaces the old copy in a single step, so a reader
        // finds either the old file or the new one.
        std::filesystem::rename(temporary, local, error);
        if (error) {
            // Another file system: a copy beside the local one, renamed over it.
            const std::string beside = local + ".part";
            std::filesystem::copy_file(temporary, beside,
                                       std::filesystem::copy_options::overwrite_existing, error);
            if (!error)
                std::filesystem::rename(beside, local, error);
            if (error)
                std::filesystem::remove(beside, error);
        }
    }
    // After a successful rename this name no longer exists and the call does nothing. In the other
    // cases it removes the download or what there is of it.
    unlink(temporary.c_str());
    return haveLocal();
}

std::vector<LPushNotificationData> LPushNotificationReadFile(LProcessInterface& process,
                                                             const char* path) {
    std::vector<LPushNotificationData> kept;
    const int descriptor = open(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return kept;
    // The lock is shared and does not wait: while another process holds the file exclusively the
    // result is an empty list.
    if (flock(descriptor, LOCK_SH | LOCK_NB) != 0) {
        close(descriptor);
        return kept;
    }
    // From here the stream owns the descriptor: fclose closes it and so releases the lock. Just a
    // failed fdopen leaves the closing to this function.
    FILE* file = fdopen(descriptor, "r");
    if (!file) {
        close(descriptor);
        return kept;
    }
    // One notice serves for all lines, since Read clears it before filling it.
    LPushNotificationData notice;
    bool usable = false;
    while (!process.IsToStop() && notice.Read(file, usable)) {
        if (usable)
            kept.push_back(notice);
    }
    fclose(file);
    return kept;
}
