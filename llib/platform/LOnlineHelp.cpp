#include "llib/platform/LOnlineHelp.h"

#include "llib/gen/LWebPage.h"

void LPlatformSetOnlineHelpPageFunction() {
    // The maker's help site is not configured in this build: no online address is
    // known, and help pages open from the local help folder only.
    LHelpSetOnlineHelpPageURLFunction(nullptr);
}
