#pragma once
// The opener of every document preview: builds the print function over the printer data
// on its own stack, runs the preview window of that data class modally over the parent
// view with the kind text (cut at 259 bytes; null leaves it empty) and the three flags,
// and answers whether the document was printed from it. Instantiated for every
// printer-data class in LQVAppPrintPreview.cpp.

#include "app/print/LReportPrinterData.h"

class LReportPrinter;
class QWidget;

template <class T>
bool LQVAppPrintPreview(QWidget* parentView, T& data, bool noPrint, const char* kind, bool noLayout,
                        bool noEdit);

#define L_PREVIEW_DECLARE(Data)                                                                    \
    extern template bool LQVAppPrintPreview<Data>(QWidget*, Data&, bool, const char*, bool, bool)
L_PREVIEW_DECLARE(LInvoicePrinterData);
L_PREVIEW_DECLARE(LOrderPrinterData);
L_PREVIEW_DECLARE(LQuotePrinterData);
L_PREVIEW_DECLARE(LCreditNotePrinterData);
L_PREVIEW_DECLARE(LPaymentPrinterData);
L_PREVIEW_DECLARE(LStatementPrinterData);
L_PREVIEW_DECLARE(LReportPrinter);
L_PREVIEW_DECLARE(LPackingSlipPrinterData);
L_PREVIEW_DECLARE(LDeliveryStatementPrinterData);
L_PREVIEW_DECLARE(LShipLabelPrinterData);
L_PREVIEW_DECLARE(LCustomerShipLabelPrinterData);
L_PREVIEW_DECLARE(LEnvelopePrinterData);
#undef L_PREVIEW_DECLARE
