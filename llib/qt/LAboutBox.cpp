/*
 * Shows the program's name, version, distributor and home page, with the licence terms and credits
 * on further tabs. InitDialog creates all controls once; changing tabs afterwards only shows,
 * hides, moves and fills them. TabViewUpdate is the one way from the chosen tab to a page:
 * PageOfTab looks the tab up in m_tabPages, and one of the two Switch methods sizes the window and
 * places the controls. Both text pages share a single read-only edit control.
 */
#include "llib/qt/LAboutBox.h"

#include "llib/gen/LLicenseTermsAndCredits.h"
#include "llib/gen/LProductInfo.h"
#include "llib/gen/LSharedSettings.h"
#include "llib/graphics/LGuiFont.h"
#include "llib/gui/LLayoutWindow.h"
#include "llib/qt/LCocoaEditView.h"
#include "llib/qt/LControlFont.h"
#include "llib/qt/LValueControlFlags.h"

#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

const char* const kLAboutTermsText =
    "Tallion 請求書作成ソフト 使用許諾条項\n"
    "\n"
    "1. 本ソフトウェアは、この条項に同意した方に限り使用できます。\n"
    "2. 本ソフトウェアの著作権は提供元に帰属します。本ソフトウェアを再配布、販売または貸与する"
    "ことはできません。\n"
    "3. 本ソフトウェアを逆コンパイル、逆アセンブルその他の方法で解析することはできません。"
    "ただし、法令が認める範囲と、同梱のライブラリのライセンスが認める範囲を除きます。\n"
    "4. 本ソフトウェアは現状のまま提供されます。提供元は、法令が定める場合を除き、本ソフトウェア"
    "の使用によって生じた損害について責任を負いません。\n"
    "5. 入力したデータのバックアップは、使用者の責任で行ってください。\n"
    "6. 本ソフトウェアに含まれるライブラリとフォントには、それぞれのライセンスが適用されます"
    "（「クレジット」をご覧ください）。\n";

const char* const kLAboutCreditsText =
    "Tallion 請求書作成ソフトは、次のライブラリとフォントを使用しています。"
    "各ライセンスの全文は、それぞれの配布物に含まれています。\n"
    "\n"
    "ライブラリ\n"
    "・Qt 6: GNU LGPL バージョン3\n"
    "・cairo: GNU LGPL バージョン2.1 または Mozilla Public License 1.1\n"
    "・Pango: GNU LGPL バージョン2 以降\n"
    "・HarfBuzz: MIT ライセンス\n"
    "・FreeType: FreeType License\n"
    "・Fontconfig: MIT 形式のライセンス\n"
    "・libdeflate: MIT ライセンス\n"
    "・OpenSSL 3: Apache License 2.0\n"
    "・CUPS: Apache License 2.0\n"
    "・libjpeg-turbo: IJG ライセンスと修正 BSD ライセンス\n"
    "・libpng: PNG Reference Library License\n"
    "・LibTIFF: LibTIFF ライセンス（BSD 形式）\n"
    "・libheif: GNU LGPL バージョン3\n"
    "・LibRaw: GNU LGPL バージョン2.1 または CDDL 1.0\n"
    "\n"
    "フォント\n"
    "・IPAゴシック、IPA明朝: IPAフォントライセンス v1.0\n"
    "・Liberation フォント: SIL Open Font License 1.1\n";

namespace {

constexpr const char* kVersionPrefix = "バージョン";
constexpr const char* kCaption = "Tallion情報";
constexpr const char* kHomePageText = "Tallion ホームページ";
constexpr const char* kDefaultDistributorName = "TEV Software";
constexpr int kProgramIconId = 300;
constexpr int kIconSidePoints = 64;

// Window sizes of the two kinds of page, in character units.
constexpr float kAboutPageWidth = 42.5f;
constexpr float kAboutPageHeight = 15.0f;
constexpr double kTextPageWidth = 62.5;
constexpr double kTextPageHeight = 35.3;

// The label font times factor: the name is larger, version and distributor smaller.
void ScaleFont(QWidget* control, double factor) {
    // The callers pass the result of AddStatic straight in, so a control that was not made is
    // tolerated here.
    if (!control)
        return;
    QFont font = LLabelFont();
    font.setPixelSize(int(std::lround(kLSystemFontPointSize * factor)));
    control->setFont(font);
}

bool NamesScheme(const char* address) {
    // scheme = letter *(letter / digit / "+" / "-" / ".") followed by "://"
    if (!std::isalpha(static_cast<unsigned char>(*address)))
        return false;
    const char* p = address + 1;
    while (std::isalnum(static_cast<unsigned char>(*p)) || *p == '+' || *p == '-' || *p == '.')
        ++p;
    return std::strncmp(p, "://", 3) == 0;
}

// Around the tab bar inside the tab view: its frame and the style's margins.
constexpr int kTabViewFrame = 16;

// The page's width in characters, or what the tab titles need beside the page's margins
// when that is more: a title is never cut.
int PageWidth(LMacWindow& box, double chars) {
    int width = LLayoutCharsToPixels(box.fCharWidthPixels, chars);
    // Without a tab view the cast gives null and the width in characters stands. The 1.25 on each
    // side is the margin PlaceTabs leaves, so the two must change together.
    if (auto* tabs = qobject_cast<QTabWidget*>(box.GetControl(kIdAboutTabs)))
        width = std::max(width, tabs->tabBar()->sizeHint().width() + kTabViewFrame +
                                    2 * LLayoutCharsToPixels(box.fCharWidthPixels, 1.25));
    return width;
}

} // namespace

LStringLongTemplate<char> LAboutBoxWebAddress(const char* address) {
    LStringLongTemplate<char> target;
    if (!address || !*address)
        return target;
    if (!NamesScheme(address))
        target = "http://";
    target.Append(address);
    return target;
}

LAboutBox::LAboutBox() : strLicenseTerms(kLAboutTermsText), strCredits(kLAboutCreditsText) {
    // Both strings already hold the built-in texts when this call gets them. InitDialog makes a
    // tab only for a text that is not empty at that point.
    LGetLicenseTermsAndCredits(strLicenseTerms, strCredits);
}

bool LAboutBox::Open(QWidget* parentView) {
    return OpenBlankNonResizable(parentView, kAboutPageWidth, kAboutPageHeight);
}

// Builds the first page from top to bottom, with y as the running lower edge. The order matters at
// the end: the tabs and the edit control must exist before the first page is chosen.
void LAboutBox::InitDialog() {
    const float cw = fCharWidthPixels, ch = fCharHeightPixels;
    auto px = [](float unit, double k) { return LLayoutCharsToPixels(unit, k); };

    // The tabs, for the pages that have a text.
    m_tabPages.clear();
    if (!strLicenseTerms.IsEmpty() || !strCredits.IsEmpty()) {
        // titles and m_tabPages grow in step, so a tab's index finds its page. Without terms the
        // credits become tab 1, and m_tabPages[1] is then Page::Credits.
        std::vector<const char*> titles = {"情報"};
        m_tabPages.push_back(Page::About);
        if (!strLicenseTerms.IsEmpty()) {
            titles.push_back("ライセンス条項");
            m_tabPages.push_back(Page::Terms);
        }
        if (!strCredits.IsEmpty()) {
            titles.push_back("クレジット");
            m_tabPages.push_back(Page::Credits);
        }
        // The null pointer marks the end of the list for TABInit, which is given no count.
        titles.push_back(nullptr);
        AddTabControl(kIdAboutTabs);
        TABInit(kIdAboutTabs, titles.data());
        HandleTABSelChange(kIdAboutTabs, kIdAboutTabs);
    }

    // The icon, centred.
    const int w = PageWidth(*this, kAboutPageWidth);
    // 64 points become 128 pixels on a display with a scale factor of 2.
    const int iconSide = int(kIconSidePoints * GetBackingScaleFactor());
    int y = px(ch, 1.2) + 2 * px(ch, 0.59);
    AddIcon(kIdAboutIcon, kProgramIconId, (w - iconSide) / 2, y, iconSide, iconSide);
    y += iconSide;

    // Name, version and distributor, centred under it.
    LStaticFlags centred;
    centred.align = 1;
    y += px(ch, 0.59);
    const int nameHeight = px(ch, 1.25);
    ScaleFont(AddStatic(kIdAboutProductName, kLProductName, centred, 0, y, w, nameHeight), 1.25);
    y += nameHeight + px(ch, 0.59);
    const std::string version = std::string(kVersionPrefix) + kLProductVersion;
    ScaleFont(AddStatic(kIdAboutVersion, version.c_str(), centred, 0, y, w, nameHeight), 0.8);
    // The height is measured after ScaleFont has set the smaller font, and nameHeight was only a
    // provisional value. The distributor line then starts right below the real text.
    const int versionHeight = MeasureTextHeight(kIdAboutVersion, w);
    SetControlHeightPixels(kIdAboutVersion, versionHeight);
    y += versionHeight;
    char name[kLFixedBufferSize];
    LSharedSettingGetString("Distributor", "Name", kDefaultDistributorName, name);
    LStringLongTemplate<char> distributor;
    distributor.sprintf("提供元 %s", name);
    ScaleFont(AddStatic(kIdAboutDistributor, distributor, centred, 0, y, w, nameHeight),
              11.0 / 13.0);
    const int distributorHeight = MeasureTextHeight(kIdAboutDistributor, w);
    SetControlHeightPixels(kIdAboutDistributor, distributorHeight);
    y += distributorHeight;

    // The home page, as wide as its text plus two characters.
    char url[kLFixedBufferSize];
    LSharedSettingGetString("Distributor", "URL", "", url);
    LStringLongTemplate<char> target = LAboutBoxWebAddress(url);
    if (!target.IsEmpty()) {
        // The control is only as wide as its text and a little more, so centring it means halving
        // the space left over in w.
        const int linkWidth = MeasureStaticTextWidthPixels(kHomePageText) + px(cw, 2);
        AddHyperLinkWithStyle(kIdAboutHomePage, kHomePageText, target, 1, (w - linkWidth) / 2,
                              y + px(ch, 0.59) - 3, linkWidth, px(ch, 1.23));
    }

    // The text of the text pages, hidden until one is chosen.
    LEditFlags textFlags;
    textFlags.bReadOnly = true;
    textFlags.bVScroll = true;
    textFlags.bBorder = true;
    // No position is given here; SwitchToTextPage places the control before it is shown.
    AddEdit(kIdAboutText, textFlags);
    ShowControl(kIdAboutText, false);

    // Caption, the first page, centred over the parent.
    SetText(kIdAboutText, strLicenseTerms);
    SetCaption(kCaption);
    // This gives the window its final size, so centring must come after it.
    TabViewUpdate();
    CenterToParent();
}

void LAboutBox::Command(int id, int detail) {
    // A tab change is dealt with here and not passed on; other commands go to the base class.
    if (id == kIdAboutTabs) {
        TabViewUpdate();
        return;
    }
    LModelessDialog::Command(id, detail);
}

LAboutBox::Page LAboutBox::PageOfTab(int tab) const {
    // A tab outside the list means the first page. That also covers a box without texts, where
    // m_tabPages is empty.
    return tab >= 0 && tab < int(m_tabPages.size()) ? m_tabPages[tab] : Page::About;
}

void LAboutBox::TabViewUpdate() {
    switch (PageOfTab(TABGetCurSel(kIdAboutTabs))) {
    case Page::About:
        SwitchToAboutPage();
        break;
    case Page::Terms:
        // The text is replaced on each change because the terms and the credits use the same
        // control.
        SetText(kIdAboutText, strLicenseTerms);
        SwitchToTextPage();
        break;
    case Page::Credits:
        SetText(kIdAboutText, strCredits);
        SwitchToTextPage();
        break;
    }
}

void LAboutBox::PlaceTabs(int width, int height) {
    const int x = LLayoutCharsToPixels(fCharWidthPixels, 1.25);
    const int y = LLayoutCharsToPixels(fCharHeightPixels, 0.59);
    // The margin is taken off twice, once for each side.
    MoveControlPixels(kIdAboutTabs, x, y, width - 2 * x, height - 2 * y);
}

void LAboutBox::SwitchToAboutPage() {
    const int width = PageWidth(*this, kAboutPageWidth);
    const int height = LLayoutCharsToPixels(fCharHeightPixels, kAboutPageHeight);
    ShowControl(kIdAboutText, false);
    PlaceTabs(width, height);
    // The flag must be set before ShowOrHideAboutPage, which reads it to show or hide the whole
    // group.
    bAboutPage = true;
    ShowOrHideAboutPage();
    SizeDialogPixels(width, height);
}

void LAboutBox::SwitchToTextPage() {
    const float cw = fCharWidthPixels, ch = fCharHeightPixels;
    const int width = PageWidth(*this, kTextPageWidth);
    const int height = LLayoutCharsToPixels(ch, kTextPageHeight);
    SizeDialogPixels(width, height);
    PlaceTabs(width, height);
    const int top = LLayoutCharsToPixels(ch, 1.2);
    // The text keeps 2.5 characters free on the left and right. It starts 1.18 below top and loses
    // 2.36 in height, so 1.18 remains free at the bottom as well.
    MoveControlPixels(kIdAboutText, LLayoutCharsToPixels(cw, 2.5),
                      top + LLayoutCharsToPixels(ch, 1.18), width - LLayoutCharsToPixels(cw, 5),
                      height - top - LLayoutCharsToPixels(ch, 2.36));
    bAboutPage = false;
    ShowOrHideAboutPage();
    // The edit control appears last, once it has its place and the first page's controls are
    // hidden.
    ShowControl(kIdAboutText, true);
}

void LAboutBox::ShowOrHideAboutPage() {
    for (int id : {kIdAboutIcon, kIdAboutProductName, kIdAboutVersion, kIdAboutDistributor,
                   kIdAboutHomePage})
        ShowControl(id, bAboutPage);
}
