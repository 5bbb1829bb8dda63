#pragma once
// The settings page "環境設定" under "請求書": which block (the title, the company, the
// document details, the logo, the addresses) each cell of the grid at the top of printed
// documents shows. Part of the invoice style: a change makes the style customised.

#include "llib/qt/LEmbeddedWindow.h"

#include <cstddef>

class LProfile;
class LInvoiceStyleOptions;

inline constexpr int kIdOtherHeaderLeft = 10006;
inline constexpr int kIdOtherHeaderMiddle = 10007;
inline constexpr int kIdOtherHeaderRight = 10008;
inline constexpr int kIdOtherTopLeft = 10010;
inline constexpr int kIdOtherTopMiddle = 10011;
inline constexpr int kIdOtherTopRight = 10012;
inline constexpr int kIdOtherMiddleLeft = 10014;
inline constexpr int kIdOtherCenter = 10015;
inline constexpr int kIdOtherMiddleRight = 10016;
inline constexpr int kIdOtherBottomLeft = 10018;
inline constexpr int kIdOtherBottomRight = 10019;
inline constexpr int kIdOtherPreview = 10020;

class LInvoiceOtherPage : public LEmbeddedPage {
public:
    explicit LInvoiceOtherPage(LProfile& business);
    ~LInvoiceOtherPage() override;

    void InitDialog() override;
    void Activate() override;
    bool CmOk() override;
    void Command(int id, int detail) override;
    void CmHelp() override;
    void SetControlsBySelectedTemplate();
    void LoadDefaultStyleSettings();
    void CmPreview();

private:
    void SelectBlocks(const LInvoiceStyleOptions& fields);
    // Selects the entry of that block in the cell's list; a block the list lacks shows
    // no entry and is kept.
    void SelectBlock(size_t cell, int block);

    LProfile& m_business;
    // What each cell held when it was last set from the style, kept for a cell whose
    // list lacks the block.
    int m_shownBlocks[11] = {};
};
