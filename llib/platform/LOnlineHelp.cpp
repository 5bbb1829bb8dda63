/*
 * Registers one function that turns a help topic into an address on the configured help site, with
 * usage figures added unless the caller declines them. An empty result means there is no page to
 * open.
 */
#include "llib/platform/LOnlineHelp.h"

#include "llib/gen/LUserSettings.h"
#include "llib/gen/LWebPage.h"
#include "llib/platform/LMakerServices.h"
#include "llib/platform/LUsageStats.h"

#include <cstring>
#include <string>

namespace {

// "https://" + help site + "/help/jp/tallion/mac/<topic>.html", then with usage the
// tracking parameters, the days since installation and the runs; "" without a help site.
void OnlineHelpPageURL(char* out, const char* pageName, bool withoutUsage) {
    out[0] = 0;
    char host[kLFixedBufferSize];
    if (!LMakerGetHost(LMakerHost::kHelpSite, host))
        return;
    LTrackingURL url(std::string("https://") + host + "/help/jp/tallion/mac/" + pageName + ".html");
    if (!withoutUsage) {
        LTrackingParametersAppendCommon(url);
        LTrackingParametersAppendUsage(url);
        int days = 0;
        LAppGetDaysSinceFirstInstalled(days);
        // The stored count is sent plus one: 4 gives "runs=5".
        url.Append("&days=" + std::to_string(days) +
                   "&runs=" + std::to_string(LUserSettingGet<int>("Settings", "Runs", 0) + 1));
    }
    // An address that is too long leaves out empty instead of cut; the extra byte copied is the
    // terminator.
    if (url.Text().size() < kLWebAddressSize)
        memcpy(out, url.Text().c_str(), url.Text().size() + 1);
}

} // namespace

void LPlatformSetOnlineHelpPageFunction() {
    LHelpSetOnlineHelpPageURLFunction(OnlineHelpPageURL);
}
