/*
 * Builds the web address behind each share command from user settings, or gives an empty string
 * when there is none to open. LShareLinkAddress reads its settings anew on each call, has Site and
 * Product test them, puts query values through Encoded and ends in Within, which refuses an
 * address over the limit instead of cutting it. Nothing is cached, so a changed setting counts
 * from the next call.
 */
#include "llib/platform/LShareLinks.h"

#include "llib/gen/LString.h"
#include "llib/gen/LUserSettings.h"
#include "llib/platform/LMakerServices.h"
#include "llib/platform/LUsageStats.h"

namespace {

constexpr size_t kShortAddressLimit = 259;
constexpr size_t kTwitterAddressLimit = 2047;
constexpr const char* kTwitterText =
    "Tallion 請求書作成ソフトをダウンロードしました。詳しくはこちら：";

std::string Setting(const char* key) {
    LStringLongTemplate<char> value;
    _LSettingGetString(kLSettingCurrentUser, kLShareLinksSection, key, "", value);
    return value.c_str();
}

// A site's address, "" unless a web address; as the base of its pages it ends with "/".
std::string Site(const char* key, bool base = true) {
    std::string site = Setting(key);
    if (!LMakerIsWebAddress(site.c_str()))
        return "";
    // back() needs a non-empty string, so this line rests on the test above turning an empty
    // setting away.
    if (base && site.back() != '/')
        site += '/';
    return site;
}

std::string Encoded(const std::string& text) {
    // LTrackingURL keeps at most 8193 characters. A text cut there is still far over both limits
    // of this unit, so Within refuses the address.
    LTrackingURL encoded;
    encoded.AppendEncoded(text.c_str());
    return encoded.Text();
}

// The shared product page, an address without its scheme ("" when not set).
std::string Product() {
    std::string product = Setting("Product");
    // The scheme is put in front just for the test; callers add it again before encoding.
    return LMakerIsWebAddress(("https://" + product).c_str()) ? product : "";
}

std::string Within(const std::string& address, size_t limit) {
    return address.size() <= limit ? address : "";
}

} // namespace

std::string LShareLinkAddress(int command) {
    switch (command) {
    case kCmShareFacebook: {
        const std::string site = Site("Facebook"), id = Setting("FacebookAppId"),
                          product = Product();
        if (site.empty() || id.empty() || product.empty())
            return "";
        return Within(site + "v4.0/dialog/share?app_id=" + Encoded(id) + "&display=page&href=" +
                          Encoded("https://" + product) + "&redirect_uri=" + Encoded(site),
                      kShortAddressLimit);
    }
    case kCmShareTwitter: {
        const std::string site = Site("Twitter", false), product = Product();
        if (site.empty() || product.empty())
            return "";
        // Each Japanese character of the text is three bytes in UTF-8 and so takes nine characters
        // of the limit once encoded.
        return Within(site + "?status=" + Encoded(kTwitterText + ("https://" + product)),
                      kTwitterAddressLimit);
    }
    case kCmShareLinkedIn: {
        const std::string site = Site("LinkedIn"), product = Product();
        if (site.empty() || product.empty())
            return "";
        return Within(site + "shareArticle?url=" + Encoded("https://" + product) +
                          "&title=TEV+Software&mini=true",
                      kShortAddressLimit);
    }
    case kCmShareMakerOnFacebook: {
        const std::string page = Setting("FacebookPage");
        // Used as it stands and not through Site, which would add a slash.
        return LMakerIsWebAddress(page.c_str()) ? Within(page, kShortAddressLimit) : "";
    }
    default:
        return "";
    }
}
