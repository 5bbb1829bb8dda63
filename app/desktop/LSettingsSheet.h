#pragma once
// The settings sheet: the one modal window in which the open business's options are
// edited, a tree of pages beside the page shown. Pages are made when first shown. OK is one
// change: the pages that were shown check in page order and the first that refuses stops
// it with nothing written; then they save, and the conversion of the amounts to new digits
// comes last; a save or conversion that fails leaves the option records, and the images
// they name, as they were. Cancel saves nothing the sheet had not saved already.

#include "llib/qt/LEmbeddedSheet.h"

class LProfile;
class MainDialog;
class QWidget;
enum SETTINGS_PAGE : int;

// Posted to the sheet by the document pages' preview buttons (the invoice pages post
// kCmSettingsPreview, 2000): save every page shown, then show that document's sample.
inline constexpr int kCmSettingsPreviewCreditNote = 2002;
inline constexpr int kCmSettingsPreviewPackingSlip = 2003;
inline constexpr int kCmSettingsPreviewOrder = 2004;
inline constexpr int kCmSettingsPreviewQuote = 2005;
inline constexpr int kCmSettingsPreviewReceipt = 2006;
inline constexpr int kCmSettingsPreviewStatement = 2007;

class OptionsSheet : public LEmbeddedSheet {
public:
    explicit OptionsSheet(LProfile& business);
    ~OptionsSheet() override;

    void InitDialog() override;
    void Command(int id, int detail) override;
    bool CmOk() override;
    // Saves every page shown so far, as OK does, without closing; false with the page
    // that refused brought to the front.
    bool CmSaveForPreview();
    // The logo page (when shown) reloads its file field from the stored logo.
    void CmUpdateLogoField();

    LProfile& business;
};

// Runs the sheet over the parent on the page of that index (the first page when the
// index has no page); true when it was closed with OK. The caller reloads the business.
bool OpenSettingsDialog(LProfile& business, QWidget* parentView, SETTINGS_PAGE first,
                        MainDialog* mainWindow);

// Whether a preview may go on: asks, unless the business turned the question off, that
// the settings be saved first; a ticked box turns the question off.
bool LInvoiceSettingsPromptSave(LProfile& business, QWidget* parentView);
