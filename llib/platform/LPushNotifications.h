#pragma once
// Notices from the maker: a text file on the version-file host, one notice per line of
// percent-encoded pairs, fetched at most once a week into the user data folder. A notice
// shows once in the main window's info bar with up to two buttons; closing it or acting
// on it marks it as viewed. Everything here is Qt-free; the window side lives with the
// main window.

#include "llib/gen/LClock.h"
#include "llib/gen/LProcessInterface.h"
#include "llib/gen/LString.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

inline constexpr const char* kLPushNotificationsSection = "PushNotifications";
inline constexpr const char* kLPushNotificationsFileName = "notifications-jp.txt";
inline constexpr const char* kLPushNotificationsPath = "components/jp/notifications/tallion.txt";
// The program's build revision, compared with a notice's svnmin and svnmax.
inline constexpr int kLAppBuildRevision = 766123;
// A line longer than this is skipped whole.
inline constexpr size_t kLPushNotificationLineLimit = 8192;
// A notice file longer than this is refused whole; ten thousand notices fit easily.
inline constexpr uint64_t kLPushNotificationFileLimit = 4 * 1024 * 1024;
inline constexpr time_t kLPushNotificationPollSeconds = 604800;
inline constexpr time_t kLPushNotificationLaterSeconds = 43200;

enum LPushNotificationCommand : int {
    CmShow = 810,
    CmButton1 = 811,
    CmButton2 = 812,
    CmClose = 813,
};

struct LPushNotificationData {
    struct Button {
        enum Action : int { kNone = 0, kWebPage = 1, kInstall = 2, kLater = 3, kOther = -1 };
        int action = kNone;
        char label[kLFixedBufferSize] = {};
        std::string address;              // the web page of kWebPage
        char key[kLFixedBufferSize] = {}; // the build key of kInstall
    };

    char id[kLFixedBufferSize] = {};
    int os = 0; // 0 any, 1 this program's platform, 2 the other one, -1 anything else
    int osmin = 0, osmax = INT_MAX;
    int appmin = 0, appmax = INT_MAX;
    int svnmin = 0, svnmax = INT_MAX;
    char datemin[kLFixedBufferSize] = {};
    char datemax[kLFixedBufferSize] = {};
    char body[kLFixedBufferSize] = {};
    Button button1, button2;

    void Clear() { *this = LPushNotificationData(); }

    // Reads the next line of the file: false at an empty line or the end of the file.
    // usable is false for a line this reader refuses: longer than the line limit, with a
    // NUL byte or text that is not UTF-8, a date that is no day, or a "vital" key it does
    // not know.
    bool Read(FILE* file, bool& usable);
    // One line's text, without its line end; false when it is refused as above.
    bool Parse(const char* line, size_t length);

    // Whether the notice suits this installation now: not viewed, not put off for less
    // than 12 hours, the platform, the system version (major x 100 + minor), the
    // program's version and revision, and the dates.
    bool CanShow(time_t now = LClockGetTime()) const;
    bool CanShow(time_t now, int systemVersion) const;
    // Whether the buttons may act on it: an id and a body, a known platform, no maximum
    // below its minimum, and button 1 set whenever button 2 is.
    bool IsWellFormed() const;

    void RemindLaterSet(time_t now = LClockGetTime()) const;
    void ViewedSet(time_t now = LClockGetTime()) const;
};

// The marks of one notice, in the user settings under "PushNotifications/<id>/" (the id
// percent-encoded, as it comes from the network).
struct LPushNotificationSettingsRecord {
    static time_t ViewedGet(const char* id);
    static time_t RemindLaterGet(const char* id);
    // Each stores the time and removes the other mark.
    static void ViewedSet(const char* id, time_t now);
    static void RemindLaterSet(const char* id, time_t now);
};

// The running system's version as major x 100 + minor.
int LPushNotificationSystemVersion();
// The local copy's path.
std::string LPushNotificationLocalPath();

// Gets the notice file: the local copy when the last fetch is less than a week old, else a
// fresh download from the version-file host (nothing is fetched while no host is set),
// which replaces the local copy only when whole and within the file limit. "Polled" is stored
// unless the download was stopped. True when a local copy exists afterwards.
bool LPushNotificationDataFileGet(LProcessInterface& process, time_t now);

// Reads the local copy's usable notices in file order, up to a stop request.
std::vector<LPushNotificationData> LPushNotificationReadFile(LProcessInterface& process,
                                                             const char* path);
