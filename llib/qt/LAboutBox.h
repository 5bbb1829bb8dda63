#pragma once
// The about box: a floating panel with the program's icon, name, version, distributor and
// home page, and tabs for the licence terms and the credits (the libraries and fonts the
// program ships with). A text page widens the window; the about page shrinks it again.
// Without either text there are no tabs. The distributor's name and web address are the
// shared settings "Distributor" / "Name" and "URL"; without an address there is no link.

#include "llib/gen/LString.h"
#include "llib/qt/LModelessDialog.h"

#include <vector>

// Control ids of the box.
inline constexpr int kIdAboutIcon = 101;
inline constexpr int kIdAboutProductName = 102;
inline constexpr int kIdAboutVersion = 103;
inline constexpr int kIdAboutDistributor = 104;
inline constexpr int kIdAboutHomePage = 107;
inline constexpr int kIdAboutTabs = 108;
inline constexpr int kIdAboutText = 110;

// The built-in texts of the licence-terms and credits pages.
extern const char* const kLAboutTermsText;
extern const char* const kLAboutCreditsText;

// The link target of a distributor address: "http://" in front of one that names no
// scheme ("www.example.jp"), the address itself otherwise ("https://..." stays); empty
// for an empty address.
LStringLongTemplate<char> LAboutBoxWebAddress(const char* address);

class LAboutBox : public LModelessDialog {
public:
    // With the built-in terms and credits; the owner may change or empty them before Open.
    LAboutBox();

    // Shows the box over the parent view's window and returns at once; the object must
    // outlive the window.
    bool Open(QWidget* parentView);

    void InitDialog() override;
    void Command(int id, int detail) override;
    void TabViewUpdate();
    void SwitchToAboutPage();
    void SwitchToTextPage();
    void ShowOrHideAboutPage();

    LStringLongTemplate<char> strLicenseTerms;
    LStringLongTemplate<char> strCredits;
    bool bAboutPage = true;

private:
    enum class Page { About, Terms, Credits };
    Page PageOfTab(int tab) const;
    void PlaceTabs(int width, int height);

    // The page each tab shows, in tab order.
    std::vector<Page> m_tabPages;
};
