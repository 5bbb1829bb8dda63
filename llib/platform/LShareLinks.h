#pragma once
// The share commands' pages on the social sites: the sites' addresses, the maker's
// application identifier and page there and the product address that is shared are user
// settings of section "ShareLinks", all empty by default. A command whose settings are not
// all set has no page, and the share menu leaves it out.

#include <string>

inline constexpr const char* kLShareLinksSection = "ShareLinks";

enum LShareCommand : int {
    kCmShareMenu = 9303,
    kCmShareFacebook = 9310,
    kCmShareTwitter = 9311,
    kCmShareLinkedIn = 9316,
    kCmShareMakerOnFacebook = 9320,
};

// The page a share command opens: 9310 Facebook's share dialog, 9311 a post on Twitter,
// 9316 LinkedIn's share page, 9320 the maker's page on Facebook. "" for any other id,
// while a setting it needs is empty or no web address, and when the page would not fit
// its limit (259 characters; 2,047 for 9311): a cut address would be another page.
std::string LShareLinkAddress(int command);
