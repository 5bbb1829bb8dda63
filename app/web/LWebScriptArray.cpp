/*
 * Ties each browser path to the function that answers it and to the flags that say who may call it
 * and how. The flag sets built first are shorthand for common combinations of kind, access and
 * editing rights; the table rows pick one of them, add to it or spell out their own.
 * WLInstallWebScripts then hands the rows to the server one at a time and sets the single access
 * check that serves them all. A path's handler and rules change by editing its row, while the
 * registering code stays as it is.
 */
#include "app/web/LWebScriptArray.h"

#include "app/web/LAppWebAccess.h"
#include "app/web/LAppWebAccounts.h"
#include "app/web/LAppWebLogon.h"
#include "app/web/LAppWebPages.h"
#include "app/web/LWebAJAX.h"
#include "app/web/LWebCreditNoteDialog.h"
#include "app/web/LWebCreditNotePage.h"
#include "app/web/LWebCustomerPages.h"
#include "app/web/LWebDocumentPrintView.h"
#include "app/web/LWebDownloads.h"
#include "app/web/LWebInvoiceDialog.h"
#include "app/web/LWebInvoiceLogPay.h"
#include "app/web/LWebInvoicePrintView.h"
#include "app/web/LWebInvoicesPage.h"
#include "app/web/LWebItemPages.h"
#include "app/web/LWebJobs.h"
#include "app/web/LWebOrderDialog.h"
#include "app/web/LWebOrdersPage.h"
#include "app/web/LWebPaymentDialog.h"
#include "app/web/LWebPaymentsPage.h"
#include "app/web/LWebPeriodDialogs.h"
#include "app/web/LWebQuoteDialog.h"
#include "app/web/LWebQuotesPage.h"
#include "app/web/LWebRecordActions.h"
#include "app/web/LWebRecordDialogs.h"
#include "app/web/LWebRecurringDialogs.h"
#include "app/web/LWebReportPages.h"
#include "llib/web/LWebAccountPages.h"
#include "llib/web/LWebPage.h"

namespace {

// A short local name for the library's flag, used to build kAJAXStore and kAction. A row with it
// is answered only to a POST carrying the session's token, so it must not be put on a path that
// pages open by a plain link.
constexpr unsigned kChanges = kLWebletScriptChangesState;
// A list or record page, a dialog (GET draws it; its posts carry the token).
constexpr unsigned kPage = kWLKindPage | kWLAccessBusiness;
// Leaves out kChanges because the same path also answers the GET that draws the dialog, which a
// POST-only rule would turn away. A dialog that needs editing rights adds that flag in its own
// row, as recordemailinfo and invoicepay do.
constexpr unsigned kDialog = kWLKindDialog | kWLAccessBusiness;
// An AJAX answer that reads; one that stores a setting (view-only users get the answer,
// the handler writes nothing for them).
constexpr unsigned kAJAX = kWLKindAJAX | kWLAccessBusiness;
// Leaves out kWLNeedsEditing, unlike kAction: with that flag the server would refuse view-only
// users before the handler could give them their answer. A handler on such a row therefore has to
// check the right to write itself.
constexpr unsigned kAJAXStore = kAJAX | kChanges;
// Creates or changes records.
constexpr unsigned kAction = kWLKindAction | kWLAccessBusiness | kChanges | kWLNeedsEditing;
// A record action that asks first (a delete, items-save, applying payments): GET asks, the
// question's form posts with the token (see WLConfirmYesNo). The conversions too: they
// only redirect to an editor.
constexpr unsigned kDelete = kWLKindAction | kWLAccessBusiness | kWLNeedsEditing;
// Holds neither kChanges nor an editing flag, so a plain GET can fetch the file and view-only
// users are not turned away.
constexpr unsigned kDownload = kWLKindDownload | kWLAccessBusiness;

} // namespace

// Flags follow what the handler does, not its type: searchinvoices and applypayment share the
// VWAJAXProcessFunction wrapper, yet the first has kAJAX and the second kAction. Rows outside the
// business sets spell out their access: logon names none, logoff needs a session, chooseprofile an
// account, and the three user rows an administrator. The empty path and main run the same page. No
// path appears twice, and nothing here would notice a duplicate, so look before adding one.
const LWebScriptRow WebScriptArray[] = {
    {"", WLWebPageRun<InvMainPage>, kPage},
    {"logon", WLAppLogon, kWLKindDialog},
    {"logoff", WLLogout, kWLKindPage | kWLAccessSession},
    {"main", WLWebPageRun<InvMainPage>, kPage},
    {"quotelist", WLQuoteList, kPage},
    {"quoteprop", WLWebDialogRun<LWebQuoteDialog>, kDialog},
    {"quoteprintview", WLQuotePrintView, kPage},
    {"quotedelete", WLQuoteDelete, kDelete},
    {"quoteco", WLQuoteCreateOrder, kDelete},
    {"orderlist", WLOrderList, kPage},
    {"orderprop", WLWebDialogRun<LWebOrderDialog>, kDialog},
    {"orderprintview", WLOrderPrintView, kPage},
    {"orderdelete", WLOrderDelete, kDelete},
    {"orderci", WLOrderCreateInvoice, kDelete},
    {"quoteci", WLQuoteCreateInvoice, kDelete},
    {"invoicelist", WLInvoiceList, kPage},
    {"invoiceprintview", WLWebPageRun<LWebInvoicePrintView>, kPage},
    {"creditnotelist", WLCreditNoteList, kPage},
    {"invoiceprop", WLWebDialogRun<LWebInvoiceDialog>, kDialog},
    {"invoicelog", WLWebDialogRun<LWebInvoiceLog>, kDialog},
    {"creditnoteprop", WLWebDialogRun<LWebCreditNoteDialog>, kDialog},
    {"orderschedule", WLWebDialogRun<LWebOrderRecurringEditDialog>, kDialog},
    {"orderschedulesave", WLWebDialogRun<LWebOrderRecurringSaveDialog>, kDialog},
    {"invoiceschedule", WLWebDialogRun<LWebInvoiceRecurringEditDialog>, kDialog},
    {"invoiceschedulesave", WLWebDialogRun<LWebInvoiceRecurringSaveDialog>, kDialog},
    {"invoicedelete", WLInvoiceDelete, kDelete},
    {"creditnotedelete", WLCreditNoteDelete, kDelete},
    {"invoiceitemssave", WLInvoiceItemsSave, kDelete},
    {"invoiceapplypayment", WLInvoiceApplyPayment, kDelete},
    {"packingslipsaveaspdf", WLPackingSlipSaveAsPDF, kDownload},
    {"shiplabelsaveaspdf", WLShipLabelSaveAsPDF, kDownload},
    {"receiptsaveaspdf", WLReceiptSaveAsPDF, kDownload},
    {"shiplabelinstructions", WLShipLabelInstructionsRun, kDialog},
    {"quoteitemssave", WLQuoteItemsSave, kDelete},
    {"orderitemssave", WLOrderItemsSave, kDelete},
    {"creditnoteitemssave", WLCreditNoteItemsSave, kDelete},
    {"recordemailinfo", WLRecordEmailInfoRun, kDialog | kWLNeedsEditing},
    {"userlist", WLUserList, kWLKindPage | kWLAccessAdministrator},
    {"userprop", WLUserProp, kWLKindDialog | kWLAccessAdministrator},
    {"userdelete", WLUserDelete, kWLKindAction | kWLAccessAdministrator | kWLNeedsEditing},
    {"itemlist", WLWebPageRun<LWebItemsPage>, kPage},
    {"itemprop", WLWebDialogRun<LWebItemDialog>, kDialog},
    {"itemdelete", WLItemDelete, kDelete},
    {"customerlist", WLWebPageRun<LWebCustomersPage>, kPage},
    {"customerprop", WLWebDialogRun<LWebCustomerDialog>, kDialog},
    {"customstatement", WLWebDialogRun<LWebReportPeriodStatement>, kDialog},
    {"customerdelete", WLCustomerDelete, kDelete},
    {"cbitemselchange", VWAJAXCBItemSelChange, kAJAX},
    {"cbcustselchange", VWAJAXCBCustSelChange, kAJAX},
    {"cbuseselchange", VWAJAXCBUseSelChange, kAJAX},
    {"getreportitemcount", VWAJAXGetReportItemCount, kAJAX},
    {"pdltaxselchange", VWAJAXPDLTaxSelChange, kAJAXStore},
    {"runrecurringinvoice", VWAJAXProcessFunction<WLProcessRunRecurringInvoice>, kAction},
    {"runrecurringorder", VWAJAXProcessFunction<WLProcessRunRecurringOrder>, kAction},
    {"searchinvoices", VWAJAXProcessFunction<WLProcessSearchInvoices>, kAJAX},
    {"applypayment", VWAJAXProcessFunction<WLProcessApplyPayment>, kAction},
    {"reports", WLWebPageRun<LWebReportsPage>, kPage},
    {"generatereport", WLGenerateReport, kDownload},
    {"reportperiod", WLWebDialogRun<LWebReportPeriodDialog>, kDialog},
    {"cbrpselchange", VWAJAXCBRPSelChange, kAJAX},
    {"paymentlist", WLPaymentList, kPage},
    {"paymentprop", WLPaymentProp, kDialog},
    {"paymentdelete", WLPaymentDelete, kDelete},
    {"paymentdeletefi", WLPaymentDeleteFromInvoice, kDelete},
    // Choosing another business needs only an enabled account.
    {"chooseprofile", WLSelectProfile, kWLKindDialog | kWLAccessAccount},
    {"getCustomerBalance", VWAJAXUpdateAmount, kAJAX},
    {"getInvoiceInfo", VWAJAXGetInvoiceInfo, kAJAX},
    {"getInvoiceDueInfo", VWAJAXGetInvoiceDueInfo, kAJAX},
    {"orderlistperiod", WLWebDialogRun<LWebOrderPeriodDialog>, kDialog},
    {"invoicelistperiod", WLWebDialogRun<LWebInvoicePeriodDialog>, kDialog},
    {"quotelistperiod", WLWebDialogRun<LWebQuotePeriodDialog>, kDialog},
    {"paymentlistperiod", WLWebDialogRun<LWebPaymentPeriodDialog>, kDialog},
    {"creditnotelistperiod", WLWebDialogRun<LWebCreditNotePeriodDialog>, kDialog},
    {"prdselchange", VWAJAXPeriodSelChange, kAJAX},
    {"invoicelistperiodchange", VWAJAXInvoiceListPeriodChange, kAJAXStore},
    {"quotelistperiodchange", VWAJAXQuoteListPeriodChange, kAJAXStore},
    {"orderlistperiodchange", VWAJAXOrderListPeriodChange, kAJAXStore},
    {"paymentlistperiodchange", VWAJAXPaymentListPeriodChange, kAJAXStore},
    {"creditnotelistperiodchange", VWAJAXCreditNoteListPeriodChange, kAJAXStore},
    {"invoicelistdatechange", VWAJAXInvoiceListDateChange, kAJAXStore},
    {"quotelistdatechange", VWAJAXQuoteListDateChange, kAJAXStore},
    {"orderlistdatechange", VWAJAXOrderListDateChange, kAJAXStore},
    {"paymentlistdatechange", VWAJAXPaymentListDateChange, kAJAXStore},
    {"creditnotelistdatechange", VWAJAXCreditNoteListDateChange, kAJAXStore},
    {"invoicelistcustomerchange", VWAJAXInvoiceListCustomerChange, kAJAXStore},
    {"quotelistcustomerchange", VWAJAXQuoteListCustomerChange, kAJAXStore},
    {"orderlistcustomerchange", VWAJAXOrderListCustomerChange, kAJAXStore},
    {"paymentlistcustomerchange", VWAJAXPaymentListCustomerChange, kAJAXStore},
    {"creditnotelistcustomerchange", VWAJAXCreditNoteListCustomerChange, kAJAXStore},
    {"reportredirect", WLWebPageRun<LWebPageDownloadAndRedirect>, kPage},
    {"generatereportperiod", WLGenerateReportPeriod, kDownload},
    {"generateStatement", WLGenerateStatement, kDownload},
    {"generatepdf", WLGeneratePDF, kDownload},
    {"generatelog", WLGenerateLog, kDownload},
    {"ratechanged", WLUseOldTaxRate, kPage},
    {"invoicepay", WLWebDialogRun<LWebInvoicePaymentDialog>, kDialog | kWLNeedsEditing},
    {"getallcustomers", VWAJAXGetAllCustomers, kAJAX},
    {"invoiceprintlog", WLInvoicePrintLog, kAction},
    {"recordemailfromlist", WLRecordEmailInfoRedirect, kPage},
};
// Counted from the array itself, so a new row is included without further change. It has to stand
// after the definition: the header declares the array without a size, and sizeof cannot be applied
// to it there.
const size_t kWebScriptCount = sizeof WebScriptArray / sizeof WebScriptArray[0];

void WLInstallWebScripts() {
    for (size_t i = 0; i < kWebScriptCount; ++i) {
        const LWebScriptRow& row = WebScriptArray[i];
        // The flags go in together with the handler, so a path is not installed without its rules.
        // The paths are string literals, which live as long as the process, so the pointer stays
        // valid after this call.
        LWebletInstallScript(row.pPath, row.handler, true, row.flags);
    }
    // One check serves the whole table, so it is set once, outside the loop.
    LWebletSetAccessCheck(WLAppAccessCheck);
}
