#pragma once
// The details of an EDI export: the interchange's sender and receiver qualifiers and
// identifiers and the group's application codes, checked against the fixed widths of the
// interchange header before the dialog closes with OK.

#include "llib/qt/LDialog.h"

class LEDIInvoiceExport;
class QWidget;

class LEDIDetailsDlg : public LDialog {
public:
    explicit LEDIDetailsDlg(LEDIInvoiceExport& exportTo);

    void InitDialog() override;
    bool CmOk() override;
    void CmHelp() override;

private:
    LEDIInvoiceExport& m_export;
};

// Runs the dialog modally over the parent view: true with the six texts in exportTo for OK.
bool LEDIDetailsDlgRun(QWidget* parentView, LEDIInvoiceExport& exportTo);
