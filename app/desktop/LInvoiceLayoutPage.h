#pragma once
// The settings page "レイアウト": the paper size, the margins and the fixed positions of
// the addresses and the company block for window envelopes, shared by every printed
// document of the business. Lengths are stored in inches and typed in the business's unit.

#include "llib/qt/LEmbeddedWindow.h"

class LProfile;

inline constexpr int kIdLayoutPaperSize = 10001;
inline constexpr int kIdLayoutMarginTopBottom = 10004;
inline constexpr int kIdLayoutMarginSides = 10006;
inline constexpr int kIdLayoutAddressPositioning = 10009;
inline constexpr int kIdLayoutBillToTop = 10012;
inline constexpr int kIdLayoutBillToLeft = 10014;
inline constexpr int kIdLayoutShipToTop = 10017;
inline constexpr int kIdLayoutShipToLeft = 10019;
inline constexpr int kIdLayoutCompanyPositioning = 10022;
inline constexpr int kIdLayoutCompanyTop = 10024;
inline constexpr int kIdLayoutCompanyLeft = 10026;
inline constexpr int kIdLayoutPreview = 10028;
// Posted to the sheet: save every page and show the sample invoice.
inline constexpr int kCmSettingsPreview = 2000;

class LInvoiceLayoutPage : public LEmbeddedPage {
public:
    explicit LInvoiceLayoutPage(LProfile& business);
    ~LInvoiceLayoutPage() override;

    void InitDialog() override;
    bool CmCheck() override;
    bool CmOk() override;
    void Command(int id, int detail) override;
    void CmHelp() override;
    void CmPreview();
    void CmCHWindowPositionChanged();
    void CmCHCompanyInfoPositionChanged();

private:
    // Reads a typed length into inches; false (with the bubble on the box) when it is not
    // a positive number.
    bool ReadLength(int id, double& inches);
    // Checks the page, and with write stores it; false refuses with the reason shown.
    bool Store(bool write);
    void PositioningChanged(int checkBox, int firstDependent, int lastDependent);

    LProfile& m_business;
};
