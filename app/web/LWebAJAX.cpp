/*
 * Turns small form requests into short text answers. Handlers that need business data open the
 * session's business, check the form's values, read records and pass a body to WLAJAXReply, which
 * puts it in one of four frames. WLAJAXAppendPair builds the name=value bodies. The list filter
 * handlers share three functions that take a type number; FilterListName maps it to the option
 * name, and storing also requires the right to edit. A refused value still gets an answer, though
 * its shape differs from handler to handler.
 */
#include "app/web/LWebAJAX.h"

#include "app/data/LBusinessDates.h"
#include "app/data/LBusinessFormats.h"
#include "app/data/LCustomerHelpers.h"
#include "app/data/LDocuments.h"
#include "app/data/LListFilter.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LRecordWalk.h"
#include "app/data/LSalesListRows.h"
#include "app/print/LReportCustomers.h"
#include "app/print/LReportItems.h"
#include "app/web/LAppWebAccess.h"
#include "app/web/LWebDrafts.h"
#include "app/web/LWebItemForm.h"
#include "app/web/LWebReportPages.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LCommaSeparatedList.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LMoneyFormat.h"
#include "llib/web/LWebPage.h"

#include <cstdlib>
#include <cstring>

namespace {

// %U belongs to this string class's own sprintf and does the percent-encoding; the standard printf
// family has no such conversion.
std::string Encoded(const char* value) {
    LStringLongTemplate<char> text;
    text.sprintf("%U", value);
    return text.c_str();
}

std::string Trimmed(const char* text) {
    std::string value = text;
    const size_t first = value.find_first_not_of(" \t\r\n");
    // Text of nothing but white space has no first character to cut from and gives an empty
    // string. Otherwise "  ab " has its first at 2 and last at 3, so 3 - 2 + 1 = 2 characters are
    // kept.
    if (first == std::string::npos)
        return {};
    return value.substr(first, value.find_last_not_of(" \t\r\n") - first + 1);
}

// A key of a request: at most 259 bytes and no NUL (the server's decoder keeps the NUL
// out of the value, so a longer text is all there is to refuse).
bool IsUsableKey(const std::string& key) {
    return !key.empty() && key.size() < kLFixedBufferSize;
}

std::string Money(const LProfile& business, long long amount) {
    char text[kLFixedBufferSize];
    LLocaleFormatCurrencyToText(business.GetCurrencyProfile(), amount, text, "", false);
    return text;
}

std::string Number(const LProfile& business, double value) {
    char text[kLFixedBufferSize];
    LQVFormatFloatToText(business.GetCurrencyProfile(), value, text);
    return text;
}

std::string DateText(time_t t) {
    char text[kLFixedBufferSize];
    LDateTime::GetDateYYYYHMMHDD(t, text);
    return text;
}

void ReplyDates(LWebletForm& form, const char* startName, const std::string& start,
                const char* endName, const std::string& end) {
    std::string body;
    WLAJAXAppendPair(body, startName, start.c_str());
    WLAJAXAppendPair(body, endName, end.c_str());
    WLAJAXReply(form, LWLAjaxFrame::kSpaced, body);
}

bool IsRealDate(const char* text) {
    int year = 0, month = 0, day = 0, used = 0;
    // The %n count must reach 10, which refuses text that is only partly read: in "2024-1-005" the
    // day takes two digits and the scan ends at 9. %n does not add to the 3 that sscanf returns.
    // The calendar check comes last, on text already known to have the right shape.
    return strlen(text) == 10 && sscanf(text, "%4d-%2d-%2d%n", &year, &month, &day, &used) == 3 &&
           used == 10 && LDateTime::ValidateDateYYYYHMMHDD(text);
}

// The list filter table: the list's name in the options ("<name>FilterPeriod").
const char* FilterListName(int type) {
    switch (type) {
    case 1:
        return "InvoiceList";
    case 2:
        return "QuoteList";
    case 3:
        return "OrderList";
    case 4:
        return "PaymentList";
    case 6:
        return "CreditNoteList";
    // A number outside the table, such as 5, gives null; the filter handlers then answer the page
    // but store nothing.
    default:
        return nullptr;
    }
}

// The sum of Total (less the amount paid) of the listed invoices.
void ReplyInvoiceSum(LWebletForm& form, bool due, LWLAjaxFrame frame) {
    const char* keys = form.GetParm("invoice");
    std::unique_ptr<LProfile> business = WLOpenSessionBusiness(form);
    // Without keys or a business the body is empty rather than a formatted zero, so the page can
    // tell "nothing selected" from a sum of 0.
    if (!*keys || !business) {
        WLAJAXReply(form, frame);
        return;
    }
    long long sum = 0;
    for (LCommaSeparatedListIteratorTemplate<char> it(keys); !it.IsFinished(); it.Next()) {
        LInvoice invoice;
        const char* key = it.GetItem().c_str();
        // A key that is empty, too long or cannot be opened is passed over, and the remaining
        // invoices still count. A key listed twice is added twice.
        if (!*key || strlen(key) >= kLFixedBufferSize ||
            !business->GetInvoices().Open(invoice, key))
            continue;
        long long amount = invoice.GetInt64("Total", 0);
        // With due set, invoices of 1000 with 400 paid and 500 with nothing paid add 600 and 500,
        // giving 1100.
        if (due)
            amount -= invoice.GetAmountPaid(*business);
        sum += amount;
    }
    WLAJAXReply(form, frame, Encoded(Money(*business, sum).c_str()));
}

} // namespace

void WLAJAXReply(LWebletForm& form, LWLAjaxFrame frame, const std::string& body) {
    // This frame sends a head alone and has to return here. The empty frame instead goes on to the
    // plain answer with no text, so body is ignored in both.
    if (frame == LWLAjaxFrame::kNoContent) {
        WLWriteAnswerHead(form, "204 No Content", "text/plain; charset=utf-8", 0);
        return;
    }
    std::string text;
    if (frame == LWLAjaxFrame::kSpaced)
        text = " " + body;
    else if (frame == LWLAjaxFrame::kPlain)
        text = body;
    WLWritePlainAnswer(form, text.data(), text.size());
}

// Only the value is encoded; the name goes in as it is and must not contain '&' or '='. With "a=1"
// in the body, the name b and the value "x&y" make "a=1&b=x%26y".
void WLAJAXAppendPair(std::string& body, const char* name, const char* value) {
    if (!body.empty())
        body += '&';
    body += name;
    body += '=';
    body += Encoded(value);
}

// Answers with the same five pairs whether or not the item is found. An unknown item gets zeros
// formatted for the business; without a business the texts are empty and the tax is 0.
void VWAJAXCBItemSelChange(LWebletForm& form) {
    std::unique_ptr<LProfile> business = WLOpenSessionBusiness(form);
    const std::string key = form.GetParm("item");
    LRecord item;
    const bool found =
        business && IsUsableKey(key) &&
        LFileStoreListBase(business->GetDataStore(), kLListItems).Open(item, key.c_str());
    char description[kLFixedBufferSize] = "";
    std::string value, qty, warn;
    int tax = 0;
    if (found) {
        item.GetString("Description", "", description);
        // A missing or negative ValueDigits means that the item has no precision of its own, and
        // the currency's number of digits is used.
        int digits = item.GetInt("ValueDigits", -1);
        if (digits < 0)
            digits = business->GetCurrencyProfile().iCurrencyDigits;
        char text[kLFixedBufferSize];
        LFormatPriceCurrencyToTextExtraDigits(
            business->GetCurrencyProfile(), item.GetInt64("Value", 0), text, "",
            static_cast<unsigned long>(digits), false, true, true);
        value = text;
        qty = Number(*business, item.GetFloat("Quantity", 0));
        warn = Number(*business, item.GetFloat("WarnQuantity", 0));
        tax = item.GetInt("TaxRate", 0);
    } else if (business) {
        value = Money(*business, 0);
        qty = warn = "0";
    }
    std::string body;
    WLAJAXAppendPair(body, "description", description);
    WLAJAXAppendPair(body, "value", value.c_str());
    WLAJAXAppendPair(body, "qty", qty.c_str());
    WLAJAXAppendPair(body, "warnqty", warn.c_str());
    WLAJAXAppendPair(body, "tax", std::to_string(tax).c_str());
    WLAJAXReply(form, LWLAjaxFrame::kSpaced, body);
}

void VWAJAXCBCustSelChange(LWebletForm& form) {
    std::unique_ptr<LProfile> business = WLOpenSessionBusiness(form);
    const std::string key = Trimmed(form.GetParm("cust"));
    LCustomer customer;
    // An unknown customer gets "no content" instead of empty pairs, so the page has no values to
    // put over the fields it already shows.
    if (!business || !IsUsableKey(key) ||
        !LFileStoreListBase(business->GetDataStore(), kLListCustomers)
             .Open(customer, key.c_str())) {
        WLAJAXReply(form, LWLAjaxFrame::kNoContent);
        return;
    }
    const int terms = customer.GetInt("PaymentTerms", 2);
    char text[kLFixedBufferSize];
    std::string body;
    // Only 0 and 1 pass through as they are; any other stored number, say 5, is sent as 2, which
    // is also the default for a customer without the field.
    WLAJAXAppendPair(body, "paymentterms",
                     std::to_string(terms == 0 || terms == 1 ? terms : 2).c_str());
    WLAJAXAppendPair(body, "paymenttermsdays",
                     std::to_string(customer.GetInt("PaymentTermsDays", 30)).c_str());
    customer.GetString("SalesPerson", "", text);
    WLAJAXAppendPair(body, "salesperson", text);
    WLAJAXAppendPair(body, "tax", customer.GetInt("Tax", 0) == 1 ? "1" : "0");
    // Read, never stored here: a request does not write the customer.
    LStringLongTemplate<char> address;
    LCustomerReadFullAddress(customer, "Address", "City", "State", "ZIPCode", "Country",
                             "FullAddress", address);
    WLAJAXAppendPair(body, "address", address.c_str());
    // The same buffer serves both addresses, so the first one must be in the body before this call
    // fills it again.
    LCustomerReadFullAddress(customer, "ShippingAddress", "ShipCity", "ShipState", "ShipZIPCode",
                             "ShipCountry", "FullShipAddress", address);
    WLAJAXAppendPair(body, "shippingaddress", address.c_str());
    WLAJAXReply(form, LWLAjaxFrame::kSpaced, body);
}

void VWAJAXCBUseSelChange(LWebletForm& form) {
    const long long type = WLFormNumber(form, "type", -1);
    std::unique_ptr<LProfile> business = WLOpenSessionBusiness(form);
    if (!*form.GetParm("cust") || type < 0 || !business) {
        WLAJAXReply(form, LWLAjaxFrame::kNoContent);
        return;
    }
    const std::string current = form.GetParm("current_draft");
    std::string body;
    // Collects keys as "A1,A2,", each followed by a comma. With a status given, records in that
    // status are left out; with null, the status is not looked at and the current draft and
    // working copies are left out instead. Both paths return true, so that a skipped record does
    // not end the walk.
    const auto list = [&](const LFileStoreListBase& documents, const char* statusSkipped) {
        LForEachRecord<LRecord>(documents, [&](LRecord& record) {
            char status[kLFixedBufferSize];
            record.GetString("Status", "", status);
            const char* key = record.GetPrimaryKey();
            // A draft that is some session's working copy is no draft to reuse.
            if ((statusSkipped && strcmp(status, statusSkipped) == 0) ||
                (!statusSkipped && (current == key || WLIsWorkingCopy(record))))
                return true;
            body += Encoded(key);
            body += ',';
            return true;
        });
    };
    // Quotes in status "2" and orders in status "1" are not offered. Any type from 2 upwards means
    // the invoice drafts.
    if (type == 0)
        list(business->GetQuotes(), "2");
    else if (type == 1)
        list(business->GetOrders(), "1");
    else
        list(business->GetInvoicesDrafts(), nullptr);
    WLAJAXReply(form, LWLAjaxFrame::kPlain, body);
}

void VWAJAXGetReportItemCount(LWebletForm& form) {
    const long long rep = WLFormNumber(form, "rep", -1);
    std::unique_ptr<LProfile> business = WLOpenSessionBusiness(form);
    // Declared after business, so it is destroyed first: the reports are built on a reference to
    // that business.
    std::unique_ptr<LReportBase> report;
    if (business && rep == 1)
        report = std::make_unique<LReportUnpaidInvoices>(*business, 2, false);
    else if (business && rep == 8)
        report = std::make_unique<LReportInventory>(*business, 0, false, true);
    else if (business && rep == 10)
        report = std::make_unique<LReportCustomers>(*business, 2, false);
    std::string body;
    WLAJAXAppendPair(body, "id", std::to_string(rep).c_str());
    // An unknown report number or a missing business gives an empty count, which differs from the
    // "0" of a report without entries. The id is echoed in either case, as -1 when the request had
    // none.
    if (!report) {
        WLAJAXAppendPair(body, "count", "");
        WLAJAXReply(form, LWLAjaxFrame::kSpaced, body);
        return;
    }
    report->GenerateReport();
    // The entries, not the table's rows: an empty report still has its summary lines.
    WLAJAXAppendPair(body, "count", std::to_string(report->iCount).c_str());
    WLAJAXAppendPair(body, "csv", form.GetParm("csv", "0"));
    WLAJAXReply(form, LWLAjaxFrame::kSpaced, body);
}

void VWAJAXPDLTaxSelChange(LWebletForm& form) {
    std::unique_ptr<LProfile> business = WLOpenSessionBusiness(form);
    if (!business) {
        WLAJAXReply(form, LWLAjaxFrame::kNoContent);
        return;
    }
    // Showing the discount column is remembered for the business, by those who may edit.
    if (strcmp(form.GetParm("bDontShowDiscountColumn", "true"), "false") == 0 && WLMayEdit(form)) {
        // Works in one direction only: the option can be cleared here but not set. A request
        // without the parameter reads as "true" and changes nothing, and the option is written
        // only if it is currently on.
        LRecord options;
        LOptionRecordOpen(*business, options, kLOptionsRecord);
        if (LOptionGetBool(options, kLOptionsRecord, "DontShowDiscountColumn"))
            options.SetBool("DontShowDiscountColumn", false);
    }
    // An invoice, order or quote kept at its recorded rates (its lines are locked then) totals
    // as the session's own working copy says; the request's lines would take today's rates.
    // The request's lines of a recorded document show the amounts it keeps while they are
    // those its amounts were kept for (the working copy holds them).
    LWebTotals totals;
    // All four copies are declared out here because working points at one of them and must stay
    // valid until the totals are made.
    LInvoice copy;
    LOrder orderCopy;
    LQuote quoteCopy;
    LCreditNote creditNoteCopy;
    const char* id = form.GetParm("id");
    const LQVItemCollectionRecord* working = nullptr;
    LSalesDocumentKind kind = LSalesDocumentKind::kInvoice;
    // The first kind that has a working copy under this id wins. A credit note leaves kind at
    // invoice, which has no effect: kind is read only on the recorded-rates path, and credit notes
    // are kept off it.
    if (WLOpenSessionWorkingCopy(form, *business, kDraftInvoices, id, copy))
        working = &copy;
    else if (WLOpenSessionWorkingCopy(form, *business, kDraftOrders, id, orderCopy)) {
        working = &orderCopy;
        kind = LSalesDocumentKind::kOrder;
    } else if (WLOpenSessionWorkingCopy(form, *business, kDraftQuotes, id, quoteCopy)) {
        working = &quoteCopy;
        kind = LSalesDocumentKind::kQuote;
    } else if (WLOpenSessionWorkingCopy(form, *business, kDraftCreditNotes, id, creditNoteCopy))
        working = &creditNoteCopy;
    // Recorded rates need both the page's request and a working copy to read them from. In all
    // other cases the totals come from the form, with working possibly null.
    const bool oldRate =
        strcmp(form.GetParm("oldrate"), "true") == 0 && working && working != &creditNoteCopy;
    const bool computed = oldRate ? WLApplyTotalsOfRecord(*business, *working, true, totals, kind)
                                  : WLApplyTotalsFromForm(form, *business, totals, working);
    // From here on only the texts in totals are used; working points at a copy that has been
    // invalidated and must not be read again.
    copy.Invalidate();
    orderCopy.Invalidate();
    quoteCopy.Invalidate();
    creditNoteCopy.Invalidate();
    // Lines that cannot be totalled give a lone space without any pairs.
    if (!computed) {
        WLAJAXReply(form, LWLAjaxFrame::kSpaced, "");
        return;
    }
    std::string body;
    // The running count is sent after each tax line, so two lines give tax1, taxcount=1, tax2,
    // taxcount=2 and the last taxcount is the valid one. Without tax lines there is no taxcount at
    // all. Tax lines are numbered from 1, the line totals below from 0.
    for (size_t i = 0; i < totals.taxLines.size(); ++i) {
        WLAJAXAppendPair(body, ("tax" + std::to_string(i + 1)).c_str(), totals.taxLines[i].c_str());
        WLAJAXAppendPair(body, "taxcount", std::to_string(i + 1).c_str());
    }
    WLAJAXAppendPair(body, "textt", totals.totalText.c_str());
    WLAJAXAppendPair(body, "textst", totals.subtotalText.c_str());
    WLAJAXAppendPair(body, "total", totals.totalAmount.c_str());
    // The shipping pair is left out when there is no text for it; the pairs around it are sent
    // even when empty.
    if (!totals.shippingText.empty())
        WLAJAXAppendPair(body, "textsc", totals.shippingText.c_str());
    WLAJAXAppendPair(body, "fixeddisc", totals.fixedDiscountAmount.c_str());
    for (size_t i = 0; i < totals.lineTotals.size(); ++i)
        WLAJAXAppendPair(body, ("line" + std::to_string(i)).c_str(), totals.lineTotals[i].c_str());
    WLAJAXReply(form, LWLAjaxFrame::kSpaced, body);
}

void VWAJAXCBRPSelChange(LWebletForm& form) {
    std::string first, last;
    // A missing or unknown choice leaves both dates empty, and they are sent that way.
    switch (WLFormNumber(form, "rps", 0)) {
    case 1:
        LWebReportPeriodDialog::SetThisMonth(first, last);
        break;
    case 2:
        LWebReportPeriodDialog::SetLastMonth(first, last);
        break;
    case 3:
        LWebReportPeriodDialog::SetThisYear(first, last);
        break;
    case 4:
        LWebReportPeriodDialog::SetLastYear(first, last);
        break;
    default:
        break;
    }
    ReplyDates(form, "datestart", first, "dateend", last);
}

void VWAJAXPeriodSelChange(LWebletForm& form) {
    const long long rps = WLFormNumber(form, "rps", 2);
    char start[kLFixedBufferSize] = "", end[kLFixedBufferSize] = "";
    // For the choice of free dates both ends stay empty. Other numbers are checked against the
    // range before the cast to the enumeration, and those outside it count as today.
    if (rps != kLListFilterPeriodDates)
        LQVGetDTRangeText(rps >= kLListFilterPeriodToday && rps < kLListFilterPeriodCount
                              ? static_cast<ListFilterPeriodTypes>(rps)
                              : kLListFilterPeriodToday,
                          start, end);
    ReplyDates(form, "datestart", start, "dateend", end);
}

void VWAJAXUpdateAmount(LWebletForm& form) {
    std::unique_ptr<LProfile> business = WLOpenSessionBusiness(form);
    const std::string key = form.GetParm("customer");
    LCustomer customer;
    // The key is used as sent, without the trimming that VWAJAXCBCustSelChange does, and a failure
    // gives a lone space rather than "no content".
    if (!business || !IsUsableKey(key) ||
        !LFileStoreListBase(business->GetDataStore(), kLListCustomers)
             .Open(customer, key.c_str())) {
        WLAJAXReply(form, LWLAjaxFrame::kSpaced);
        return;
    }
    WLAJAXReply(form, LWLAjaxFrame::kSpaced,
                Encoded(Money(*business, customer.GetInt64("Balance", 0)).c_str()));
}

void VWAJAXGetInvoiceInfo(LWebletForm& form) {
    // This sum is sent without the leading space, while the due sum below has one; a script
    // reading either depends on that.
    ReplyInvoiceSum(form, false, LWLAjaxFrame::kPlain);
}

void VWAJAXGetInvoiceDueInfo(LWebletForm& form) {
    ReplyInvoiceSum(form, true, LWLAjaxFrame::kSpaced);
}

void VWAJAXGetAllCustomers(LWebletForm& form) {
    std::unique_ptr<LProfile> business = WLOpenSessionBusiness(form);
    std::string body;
    if (business) {
        const time_t now = LClockGetTime();
        LForEachRecord<LRecord>(LFileStoreListBase(business->GetDataStore(), kLListCustomers),
                                [&](LRecord& customer) {
                                    char due[kLFixedBufferSize];
                                    customer.GetString("OldestDue", "", due);
                                    // A customer without an OldestDue keeps t at 0, which lies
                                    // further back than the limit, and is therefore listed too.
                                    time_t t = 0;
                                    if (due[0])
                                        LDateTime::SetDateTime(t, due, "12:00");
                                    // The limit is in seconds: 730 days of 86400 seconds make
                                    // 63072000. The comparison is strict, so a date exactly that
                                    // old is not listed.
                                    if (now - t > 63072000) {
                                        body += Encoded(customer.GetPrimaryKey());
                                        body += '|';
                                    }
                                    return true;
                                });
    }
    WLAJAXReply(form, LWLAjaxFrame::kSpaced, body);
}

// ---- list filters

void VWAJAXListPeriodChange(LWebletForm& form, int type) {
    const char* list = FilterListName(type);
    const long long rps = WLFormNumber(form, "rps", -1);
    std::unique_ptr<LProfile> business = WLOpenSessionBusiness(form);
    std::string start, end;
    // Decides only about storing. Without the right to edit, the page still gets its dates and the
    // stored filter stays as it was.
    bool store = list && business && WLMayEdit(form);
    if (rps == 0) {
        // Dates typed by the user are echoed even when they are not real dates, but are stored
        // only if both are.
        start = form.GetParm("filterdatestart");
        end = form.GetParm("filterdateend");
        store = store && IsRealDate(start.c_str()) && IsRealDate(end.c_str());
        if (store)
            LListFilterStoreDates(*business, list, start.c_str(), end.c_str());
    } else if (rps == kLListFilterPeriodDates) {
        LListFilter stored;
        if (list && business)
            LListFilterRead(*business, list, stored);
        // The stored dates are used only as a pair: if either is not a real date, both ends become
        // today. The resulting pair is then stored, today's date included.
        if (IsRealDate(stored.dateStart.c_str()) && IsRealDate(stored.dateEnd.c_str())) {
            start = stored.dateStart;
            end = stored.dateEnd;
        } else {
            start = end = DateText(LClockGetTime());
        }
        if (store)
            LListFilterStoreDates(*business, list, start.c_str(), end.c_str());
    } else if (rps >= kLListFilterPeriodToday && rps < kLListFilterPeriodCount) {
        char first[kLFixedBufferSize], last[kLFixedBufferSize];
        // The dates are worked out for the answer alone; what gets stored is the period's number.
        LQVGetDTRangeText(static_cast<ListFilterPeriodTypes>(rps), first, last);
        start = first;
        end = last;
        if (store)
            LListFilterStorePeriod(*business, list, static_cast<ListFilterPeriodTypes>(rps));
    } else {
        // A missing or unknown number answers with the date of time 0 at both ends and stores
        // nothing.
        start = end = DateText(0);
    }
    ReplyDates(form, "filterdatestart", start, "filterdateend", end);
}

void VWAJAXListDateChange(LWebletForm& form, int type) {
    const char* list = FilterListName(type);
    const char* start = form.GetParm("start");
    const char* end = form.GetParm("end");
    std::unique_ptr<LProfile> business = WLOpenSessionBusiness(form);
    // The answer is empty whether or not the dates were stored, so the page cannot learn of a
    // refusal from it.
    if (list && business && WLMayEdit(form) && IsRealDate(start) && IsRealDate(end))
        LListFilterStoreDates(*business, list, start, end);
    WLAJAXReply(form, LWLAjaxFrame::kEmpty);
}

void VWAJAXListCustomerChange(LWebletForm& form, int type) {
    const char* list = FilterListName(type);
    const std::string customer = form.GetParm("customer");
    std::unique_ptr<LProfile> business = WLOpenSessionBusiness(form);
    // The list's "all" entry, or a customer of the business.
    if (list && business && WLMayEdit(form) && IsUsableKey(customer) &&
        (customer == kLListAllCustomers ||
         LFileStoreListBase(business->GetDataStore(), kLListCustomers)
             .TestRecordExists(customer.c_str())))
        LListFilterStoreCustomer(*business, list, customer.c_str());
    WLAJAXReply(form, LWLAjaxFrame::kEmpty);
}

// Makes the three form-only handlers of one list, with its type number fixed in the call. A
// further list needs a case in FilterListName, a line below and its declarations in the header.
#define WL_LIST_FILTER_HANDLERS(Name, type)                                                        \
    void VWAJAX##Name##ListPeriodChange(LWebletForm& form) {                                       \
        VWAJAXListPeriodChange(form, type);                                                        \
    }                                                                                              \
    void VWAJAX##Name##ListDateChange(LWebletForm& form) {                                         \
        VWAJAXListDateChange(form, type);                                                          \
    }                                                                                              \
    void VWAJAX##Name##ListCustomerChange(LWebletForm& form) {                                     \
        VWAJAXListCustomerChange(form, type);                                                      \
    }

WL_LIST_FILTER_HANDLERS(Invoice, 1)
WL_LIST_FILTER_HANDLERS(Quote, 2)
WL_LIST_FILTER_HANDLERS(Order, 3)
WL_LIST_FILTER_HANDLERS(Payment, 4)
WL_LIST_FILTER_HANDLERS(CreditNote, 6)
