// The program's service with the kit's test pages (WebTestPages.h) beside its own.
#include "app/web/ServiceMain.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LUnixApp.h"
#include "tests/app/web/kit/WebTestPages.h"

#include <cstdlib>

int main(int argc, char** argv) {
    LUnixAppInitCommon(argc, argv);
    // The clock seam of the tests: "now" in seconds since the epoch.
    if (const char* now = getenv("TALLION_TEST_NOW"))
        LClockSetFixedTime(static_cast<time_t>(atoll(now)));
    WebTestPagesInstall();
    return ServiceMain();
}
