// The program's service with the kit's test pages (WebTestPages.h) beside its own.
#include "app/web/ServiceMain.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LUnixApp.h"
#include "llib/net/LNetRouting.h"
#include "tests/app/web/kit/WebTestPages.h"

#include <arpa/inet.h>

#include <cstdlib>

namespace {

// The machine's address as the routing sees it: TALLION_TEST_PRIVATE_ADDRESS.
bool TestPrivateAddress(uint8_t address[4]) {
    return inet_pton(AF_INET, getenv("TALLION_TEST_PRIVATE_ADDRESS"), address) == 1;
}

} // namespace

int main(int argc, char** argv) {
    LUnixAppInitCommon(argc, argv);
    // The clock seam of the tests: "now" in seconds since the epoch.
    if (const char* now = getenv("TALLION_TEST_NOW"))
        LClockSetFixedTime(static_cast<time_t>(atoll(now)));
    // The interfaces seam of the tests: this machine behind a router at that address.
    if (getenv("TALLION_TEST_PRIVATE_ADDRESS"))
        LNetRoutingSetLocalAddresses({TestPrivateAddress, TestPrivateAddress});
    WebTestPagesInstall();
    return ServiceMain();
}
