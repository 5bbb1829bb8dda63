#pragma once
// The settings page "カスタム化" under "請求書": the decorative part of the invoice style
// (borders, header-block styles, the heading colour, the logo link, shading) and the
// style's colours, which the other settings name by number. A change makes the style
// customised; OK writes into the style and the customised template.

#include "llib/graphics/LGuiColor.h"
#include "llib/graphics/LGuiImage.h"
#include "llib/graphics/LImageBuffer.h"
#include "llib/qt/LCocoaButton.h"
#include "llib/qt/LEmbeddedWindow.h"

#include <memory>

class LProfile;
class LInvoiceStyleOptions;

inline constexpr int kIdCustomizeTabs = 10005;
inline constexpr int kIdCustomizeNoBorder = 10010;
inline constexpr int kIdCustomizePageBorder = 10011;
inline constexpr int kIdCustomizePageBorderStyle = 10012;
inline constexpr int kIdCustomizeHeaderFooter = 10013;
inline constexpr int kIdCustomizeHeaderBorder = 10015;
inline constexpr int kIdCustomizeHeaderAbove = 10018;
inline constexpr int kIdCustomizeFooterBorder = 10019;
inline constexpr int kIdCustomizeGlobalHeader = 10023;
inline constexpr int kIdCustomizeGlobalHeaderStyle = 10024;
inline constexpr int kIdCustomizeHeaderPerBlock = 10025;
inline constexpr int kIdCustomizeTitleStyle = 10027;
inline constexpr int kIdCustomizeDetailsStyle = 10029;
inline constexpr int kIdCustomizeCompanyStyle = 10031;
inline constexpr int kIdCustomizeAddressStyle = 10033;
inline constexpr int kIdCustomizeHeadingColour = 10035;
inline constexpr int kIdCustomizeRemittanceStyle = 10037;
inline constexpr int kIdCustomizeLogoLink = 10039;
inline constexpr int kIdCustomizeFirstColour = 10041;
inline constexpr int kIdCustomizeShade = 10050;
inline constexpr int kIdCustomizePreview = 10051;
// The colour tab has room for this many swatches.
inline constexpr int kCustomizeSwatches = 8;

class LInvoiceCustomizePage : public LEmbeddedPage, public LCoolButtonContainer {
public:
    explicit LInvoiceCustomizePage(LProfile& business);
    ~LInvoiceCustomizePage() override;

    void InitDialog() override;
    void Activate() override;
    bool CmOk() override;
    void EnableControls() override;
    void Command(int id, int detail) override;
    void CmHelp() override;
    void SetColorsCount(int count);
    void SetColor(int index);
    void CmColor(int index);
    void CmTabbedPanelSelChanged();
    void SetControlsBySelectedTemplate();
    void LoadDefaultStyleSettings();
    void CmPreview();

    int ColourCount() const { return m_colorCount; }
    const LGuiColor& Colour(int index) const { return m_pColors[index]; }

private:
    void CopyColours(const LInvoiceStyleOptions& style);
    // "なし", then one entry per colour of the page.
    void FillColourList();
    void SetBorderRadio(int id);
    void SetHeaderRadio(bool global);
    void Write(LInvoiceStyleOptions& record);

    LProfile& m_business;
    int m_colorCount = 0;
    std::unique_ptr<LGuiColor[]> m_pColors;
    std::unique_ptr<LGuiJPG[]> m_pSwatches;
    std::unique_ptr<LImageBuffer[]> m_pSwatchBuffers;
};
