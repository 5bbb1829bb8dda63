/*
 * Builds the address texts for browsers from the user's routing settings and the web server's
 * ports. Local texts use the server's own port and public ones the public port, and WithPort joins
 * address and port for both. The local text falls back to the loopback address while network
 * access is off.
 */
#include "llib/platform/LWebRouting.h"

#include "llib/gen/LIDNA.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LString.h"
#include "llib/gen/LUserSettings.h"
#include "llib/net/LNetRouting.h"
#include "llib/net/LUPNP.h"
#include "llib/platform/LWebletServerDesktop.h"

#include <cstring>
#include <string>

namespace {

constexpr int kHostNameKind = 2;

void WithPort(char* out, const char* address, unsigned port) {
    if (port == 80)
        tplsnprintf(out, kLFixedBufferSize, "%s", address);
    else
        tplsnprintf(out, kLFixedBufferSize, "%s:%u", address, port);
}

} // namespace

void LWebRoutingGetNetworkAddress(char* out) {
    char address[kLFixedBufferSize];
    LNetRoutingGetPrivateAddress(LUserSettingGet<int>(kLNetRoutingSection, "LocalAddressMode", 0),
                                 address);
    // Without a private network address of its own the computer is named.
    if (!address[0] || strcmp(address, "0.0.0.0") == 0)
        LNetRoutingGetPrivateAddress(kHostNameKind, address);
    WithPort(out, address, LWebletServerGetPort());
}

void LWebRoutingGetPrivateAddress(char* out) {
    if (LWebletServerIsNetworkAccessOn())
        LWebRoutingGetNetworkAddress(out);
    else
        WithPort(out, "127.0.0.1", LWebletServerGetPort());
}

bool LWebRoutingGetUsablePublicAddress(char* out) {
    out[0] = 0;
    const int mode = LUserSettingGet<int>(kLNetRoutingSection, "PublicAddressMode", 0);
    char address[kLFixedBufferSize];
    LNetRoutingGetPublicAddress(mode, address);
    std::string ascii;
    // In mode 2 the conversion serves only as a test of the name: ascii is dropped and out gets
    // the name as it was set. In the other modes the address itself must be a public one.
    if (mode == 2 ? !LIDNAToASCII(address, ascii) : !LUPNPIsPublicAddress(address))
        return false;
    WithPort(out, address, LWebletServerGetPublicPort());
    return true;
}

void LWebRoutingGetPublicAddress(char* out) {
    char address[kLFixedBufferSize];
    LNetRoutingGetPublicAddress(LUserSettingGet<int>(kLNetRoutingSection, "PublicAddressMode", 0),
                                address);
    WithPort(out, address, LWebletServerGetPublicPort());
}
