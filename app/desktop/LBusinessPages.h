#pragma once
// The settings pages of the business itself: "ビジネス" (name, registration number,
// address, contact) and its child "会社ロゴ" (the logo image and its printed height).

#include "llib/qt/LEditSlider.h"
#include "llib/qt/LEmbeddedWindow.h"
#include "llib/qt/LImageBufferControl.h"

class LProfile;

inline constexpr int kIdCompanyName = 10001;
inline constexpr int kIdCompanyNumber = 10003;
inline constexpr int kIdCompanyAddress = 10005;
inline constexpr int kIdCompanyContact = 10007;

inline constexpr int kIdLogoFile = 10001;
inline constexpr int kIdLogoBrowse = 10003;
inline constexpr int kIdLogoHeight = 10004;
inline constexpr int kIdLogoHeightLabel = 10005;
inline constexpr int kIdLogoThumbnail = 10006;

// Longest address or contact text, in bytes.
inline constexpr size_t kCompanyTextMaxBytes = 1024;

class LCompanyPage : public LEmbeddedPage {
public:
    explicit LCompanyPage(LProfile& business);
    ~LCompanyPage() override;

    void InitDialog() override;
    bool CmCheck() override;
    bool CmOk() override;
    void CmHelp() override;

private:
    LProfile& m_business;
};

class LLogoPage : public LEmbeddedPage {
public:
    explicit LLogoPage(LProfile& business);
    ~LLogoPage() override;

    void InitDialog() override;
    void DestroyDialog() override;
    void Activate() override;
    bool CmOk() override;
    void Command(int id, int detail) override;
    void CmHelp() override;

    void ShowLogoThumbnail(const char* path);
    void CmLogoHeightChanged();
    void CmBrowseLogo();
    // Shows the whole stored logo path in the file field.
    void CmUpdateLogoField();

private:
    bool IsMetric() const;
    void SetSliderByUnit();
    void StoredLogo(char* out) const;

    LProfile& m_business;
    LImageBufferControl m_thumbnail;
    LEditSliderDouble m_slider;
    // The printed height in inches, as the slider shows it.
    double m_height = 0.75;
};
