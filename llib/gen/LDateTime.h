#pragma once
// A point in time as the program stores it: seconds since 1970-01-01 00:00 UTC, 0 for no
// date. Records hold dates as "%.4d-%.2d-%.2d" texts; every conversion between the two
// uses local time, with daylight saving decided by the system. Text outputs take
// buffers of kLFixedBufferSize bytes.

#include "llib/gen/LString.h"

#include <ctime>

static_assert(sizeof(time_t) == 8, "time values are signed 64-bit seconds");

class LDateTime {
public:
    // English abbreviations, as the build date stamp and mail headers write them.
    static const char* const szMonths[12];
    static const char* const szWeekDays[7];

    LDateTime() = default;
    explicit LDateTime(time_t value) : t(value) {}

    // "%.4d-%.2d-%.2d" and "%.2d:%.2d:%.2d" in local time; both empty for 0.
    static void GetDateTime(time_t t, char* date, char* time);
    static void GetDateYYYYHMMHDD(time_t t, char* out);
    // "%.2d-%.2d-%.2d", for file names; empty for 0.
    static void GetTimeHHHMMHSS(time_t t, char* out);

    // From a date text "%d-%d-%d" and a time text "%d:%d:%d"; an empty date gives 0.
    // A date that the system cannot convert leaves t unchanged.
    static void SetDateTime(time_t& t, const char* date, const char* time);
    // Month 1-12. Years below 70 are 20xx, years from 70 to 1899 count from 1900 (99 is
    // 1999, 150 is 2050), larger years are taken as they are. Unconvertible leaves t.
    static void SetDateTime(time_t& t, int year, int month, int day, int hour, int minute,
                            int second);

    // True for an empty text or a real date from 1970 to 2999.
    static bool ValidateDateYYYYHMMHDD(const char* text);
    // 0 for a month outside 1-12.
    static int GetNumberOfDaysInMonth(long long year, int month);

    // The same local day and time n months on (n may be negative); the day is clamped
    // to the length of the new month.
    void AdjustByMonths(int n);

    // The process's date order (LDateOrder), read with the system locale.
    static int DateFormatOrder();
    // Sets t from a date typed in the process's date order.
    void _SetTextDate(const char* text);
    // The same in a given LDateOrder.
    void SetTextDateInOrder(const char* text, int order);

    // Local midnight of the day the program was built.
    static time_t GetBuildDate();
    // Local midnight of a compiler date stamp such as "Jul 13 2023"; 0 when unreadable.
    static time_t ReadBuildDateStamp(const char* stamp);
    // Release date of the running system, for the age check of the update notice.
    static time_t OSReleaseDate();

    time_t t = 0;
};

// True for exactly "YYYY-MM-DD" naming a real Gregorian date, any year 0000-9999.
bool CheckDate(const char* text);
