#pragma once
// The small answers the browser pages ask for while the user works (customer and item
// details, documents to start from, totals and taxes of the lines being edited, balances,
// period dates) and the list filters they store. Every value of a name=value answer is
// percent-encoded; the page scripts decode it. The server has checked the session, the
// account and its business before any of these runs (the URL table's rules).

#include "llib/web/LWebletForm.h"

#include <string>

// The frames of an answer: " " and the body; the body; nothing; "204 No Content" where
// there is nothing to say at all (the scripts ignore it as they ignore a missing answer).
enum class LWLAjaxFrame { kSpaced, kPlain, kEmpty, kNoContent };
void WLAJAXReply(LWebletForm& form, LWLAjaxFrame frame, const std::string& body = "");

// "&name=value" with the value percent-encoded (the first pair without "&").
void WLAJAXAppendPair(std::string& body, const char* name, const char* value);

void VWAJAXCBItemSelChange(LWebletForm& form);
void VWAJAXCBCustSelChange(LWebletForm& form);
void VWAJAXCBUseSelChange(LWebletForm& form);
// The rows of the unpaid-invoices (1), inventory (8) or customers (10) report.
void VWAJAXGetReportItemCount(LWebletForm& form);
void VWAJAXPDLTaxSelChange(LWebletForm& form);
void VWAJAXCBRPSelChange(LWebletForm& form);
void VWAJAXPeriodSelChange(LWebletForm& form);
void VWAJAXUpdateAmount(LWebletForm& form);
void VWAJAXGetInvoiceInfo(LWebletForm& form);
void VWAJAXGetInvoiceDueInfo(LWebletForm& form);
void VWAJAXGetAllCustomers(LWebletForm& form);

// The list filters; type as the list filter table numbers them (1 invoices, 2 quotes,
// 3 orders, 4 payments, 6 credit notes).
void VWAJAXListPeriodChange(LWebletForm& form, int type);
void VWAJAXListDateChange(LWebletForm& form, int type);
void VWAJAXListCustomerChange(LWebletForm& form, int type);
void VWAJAXInvoiceListPeriodChange(LWebletForm& form);
void VWAJAXQuoteListPeriodChange(LWebletForm& form);
void VWAJAXOrderListPeriodChange(LWebletForm& form);
void VWAJAXPaymentListPeriodChange(LWebletForm& form);
void VWAJAXCreditNoteListPeriodChange(LWebletForm& form);
void VWAJAXInvoiceListDateChange(LWebletForm& form);
void VWAJAXQuoteListDateChange(LWebletForm& form);
void VWAJAXOrderListDateChange(LWebletForm& form);
void VWAJAXPaymentListDateChange(LWebletForm& form);
void VWAJAXCreditNoteListDateChange(LWebletForm& form);
void VWAJAXInvoiceListCustomerChange(LWebletForm& form);
void VWAJAXQuoteListCustomerChange(LWebletForm& form);
void VWAJAXOrderListCustomerChange(LWebletForm& form);
void VWAJAXPaymentListCustomerChange(LWebletForm& form);
void VWAJAXCreditNoteListCustomerChange(LWebletForm& form);
