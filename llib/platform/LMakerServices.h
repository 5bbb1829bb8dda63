#pragma once
// The maker's web services: the hosts of its version-file server, its two web sites and
// its help site are user settings of section "MakerServices", empty by default. While a
// host is empty nothing is fetched from it or opened on it. Every fetch and every page
// goes over HTTPS.

#include <cstddef>
#include <string>

inline constexpr const char* kLMakerServicesSection = "MakerServices";

enum class LMakerHost {
    kVersionFiles, // "VersionHost": the version file and the notice file
    kFirstSite,    // "FirstSite"
    kSecondSite,   // "SecondSite"
    kHelpSite,     // "HelpSite"
    kCrashUpload,  // "CrashUploadHost": crash reports the user chose to send
};

// The host (with an optional ":port"), at most 259 bytes, into a 260-byte buffer; false
// and "" when it is not set or holds anything but host-name characters.
bool LMakerGetHost(LMakerHost host, char* out);

// The page of a page key into a 260-byte buffer: a key that begins with "+" names a
// page of the second site (the "+" dropped), "jp/index" the second site's home page,
// any other key a page of the first site; "https://" + host + "/" + key + ".html".
// False and "" when the site is not set or the address does not fit.
bool LGetTEVWebPageURL(char* out, const char* pageKey);
// Builds the page's address and opens it in the browser; false when nothing opened.
bool LOpenTEVWebPage(const char* pageKey);

// Addresses that come from the network open only when they are web addresses.
bool LMakerIsWebAddress(const char* address);
// Opens such an address; anything else opens nothing and answers false.
bool LMakerOpenWebAddress(const char* address);

// The feedback form of the first site with the text percent-encoded into at most 259
// characters (an escape that does not fit whole is left out, with the rest); the whole
// address at most 259 characters. "" without the first site.
std::string LHelpFeedbackAddress(const char* text);
// Opens it; false when nothing opened.
bool CmHelpSendFeedback(const char* text);
