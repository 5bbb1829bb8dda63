#pragma once
// Runs a test under a chosen system locale and time zone: the environment names them,
// the system locale is loaded from it, and everything returns to the C locale and the
// test zone afterwards.

#include "llib/gen/LSystemLocale.h"
#include "tests/common/LTestEnvironment.h"

#include <clocale>
#include <cstdlib>
#include <ctime>

namespace tallion_test {

class ScopedSystemLocale {
public:
    ScopedSystemLocale(const char* locale, const char* zone) {
        setenv("LC_ALL", locale, 1);
        setenv("TZ", zone, 1);
        tzset();
        LSystemLocaleLoad();
    }
    ~ScopedSystemLocale() {
        setenv("LC_ALL", "C", 1);
        setenv("TZ", kTestTimeZone, 1);
        tzset();
        LSystemLocaleLoad();
    }
    ScopedSystemLocale(const ScopedSystemLocale&) = delete;
    ScopedSystemLocale& operator=(const ScopedSystemLocale&) = delete;
};

} // namespace tallion_test
