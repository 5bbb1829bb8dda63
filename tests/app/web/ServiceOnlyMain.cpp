// The service without the desktop: what the service's libraries link, and nothing else.
#include "app/web/ServiceMain.h"
#include "llib/gen/LUnixApp.h"

int main(int argc, char** argv) {
    LUnixAppInitCommon(argc, argv);
    return ServiceMain();
}
