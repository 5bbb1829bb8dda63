// The program's service with the kit's test pages (WebTestPages.h) beside its own.
#include "app/web/ServiceMain.h"
#include "llib/gen/LUnixApp.h"
#include "tests/app/web/kit/WebTestPages.h"

int main(int argc, char** argv) {
    LUnixAppInitCommon(argc, argv);
    WebTestPagesInstall();
    return ServiceMain();
}
