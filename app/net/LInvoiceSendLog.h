#pragma once
// The send log of an invoice: one line per e-mail or fax attempt appended to its "InvLog"
// field, starting with the local date and time of one reading of the clock. A line is
// appended in one read-modify-write of the stored invoice under its lock, so that two
// processes logging on one invoice at once both keep their line; the caller's record is
// given the new log too. An invoice that is not stored (no such number, a record bound to
// no invoice list) gets no line.

class LInvoice;
class LProfile;

// recipient may be empty for a failed send. A message sent through the mail client is logged
// as handed over to it. The record forms take the invoice's business,
// whose lists the stored invoice is looked up in.
void LInvoiceEmailLog(LProfile& profile, LInvoice& invoice, bool sent, const char* recipient);
void LInvoiceEmailLog(LProfile& profile, const char* number, bool sent, const char* recipient);
void LInvoiceFaxLog(LProfile& profile, LInvoice& invoice, bool sent, const char* faxNumber);
