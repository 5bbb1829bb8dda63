/*
 * Checks the web addresses built for the share commands from the settings of one section. Each
 * test starts in a temporary home, writes the site, page and product settings step by step, and
 * asks for the address by command id. An empty string stands for "nothing to open", which is the
 * answer for a missing setting, a page that is no web address and an address that grows too long.
 * Later settings overwrite earlier ones, so the order of the steps within a test matters.
 */
#include "llib/platform/LShareLinks.h"

#include "llib/gen/LUserSettings.h"
#include "tests/common/LTestEnvironment.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ShareLinksTest = tallion_test::TestWithTemporaryHome;

void Set(const char* key, const std::string& value) {
    LUserSettingSetString(kLShareLinksSection, key, value.c_str());
}

TEST_F(ShareLinksTest, NothingIsSharedUntilItsSettingsAreSet) {
    for (int id : {int(kCmShareFacebook), int(kCmShareTwitter), int(kCmShareLinkedIn),
                   int(kCmShareMakerOnFacebook), int(kCmShareMenu), 9312})
        EXPECT_EQ(LShareLinkAddress(id), "") << id;
    // The sites alone share nothing without the product's page.
    Set("Facebook", "https://facebook.example");
    Set("FacebookAppId", "123456789012345");
    Set("Twitter", "https://twitter.example/intent/tweet");
    Set("LinkedIn", "https://linkedin.example/");
    for (int id : {int(kCmShareFacebook), int(kCmShareTwitter), int(kCmShareLinkedIn)})
        EXPECT_EQ(LShareLinkAddress(id), "") << id;
    // A page that is no web address opens nothing.
    Set("FacebookPage", "file:///etc/passwd");
    EXPECT_EQ(LShareLinkAddress(kCmShareMakerOnFacebook), "");
}

TEST_F(ShareLinksTest, AddressesCarryTheProductPageEncoded) {
    Set("Facebook", "https://facebook.example");
    Set("FacebookAppId", "123456789012345");
    Set("FacebookPage", "https://facebook.example/tevsoftware");
    Set("Twitter", "https://twitter.example/intent/tweet");
    Set("LinkedIn", "https://linkedin.example/");
    Set("Product", "tallion.example/jp/?a=1&b=2");
    // redirect_uri is the Facebook setting with a slash added.
    EXPECT_EQ(LShareLinkAddress(kCmShareFacebook),
              "https://facebook.example/v4.0/dialog/share?app_id=123456789012345&display=page"
              "&href=https%3A%2F%2Ftallion.example%2Fjp%2F%3Fa%3D1%26b%3D2"
              "&redirect_uri=https%3A%2F%2Ffacebook.example%2F");
    EXPECT_EQ(LShareLinkAddress(kCmShareTwitter),
              "https://twitter.example/intent/tweet?status=Tallion%20%E8%AB%8B%E6%B1%82%E6%9B%B8"
              "%E4%BD%9C%E6%88%90%E3%82%BD%E3%83%95%E3%83%88%E3%82%92%E3%83%80%E3%82%A6%E3%83%B3"
              "%E3%83%AD%E3%83%BC%E3%83%89%E3%81%97%E3%81%BE%E3%81%97%E3%81%9F%E3%80%82%E8%A9%B3"
              "%E3%81%97%E3%81%8F%E3%81%AF%E3%81%93%E3%81%A1%E3%82%89%EF%BC%9Ahttps%3A%2F%2F"
              "tallion.example%2Fjp%2F%3Fa%3D1%26b%3D2");
    // The title writes its space as +, while the Twitter text uses %20.
    EXPECT_EQ(LShareLinkAddress(kCmShareLinkedIn),
              "https://linkedin.example/shareArticle?url=https%3A%2F%2Ftallion.example%2Fjp%2F"
              "%3Fa%3D1%26b%3D2&title=TEV+Software&mini=true");
    EXPECT_EQ(LShareLinkAddress(kCmShareMakerOnFacebook), "https://facebook.example/tevsoftware");

    // An address over its limit is not cut into another page: nothing opens.
    Set("Product", "tallion.example/" + std::string(200, 'p'));
    // The 216-character product would make this address 363 characters long and the LinkedIn one
    // 303, both over their limits.
    EXPECT_EQ(LShareLinkAddress(kCmShareFacebook), "");
    EXPECT_EQ(LShareLinkAddress(kCmShareLinkedIn), "");
    EXPECT_NE(LShareLinkAddress(kCmShareTwitter), "") << "its limit is 2,047";
    // A product "page" that would carry a path of its own scheme is refused.
    Set("Product", "/etc/passwd");
    EXPECT_EQ(LShareLinkAddress(kCmShareTwitter), "");
}

} // namespace
