#pragma once
// The print log of an invoice: one line per print attempt appended to its "InvLog" field,
// dated by one reading of the clock, and the "InvoiceWasPrinted" mark, which makes later
// printouts carry the copy watermark.

class LInvoice;

// Saves the record's pending changes, then appends the printed or failed line to the log
// as stored, under the record's lock; the record then shows the log as written. Only a
// print that went out marks the invoice printed. A record bound to no list, without a
// key or no longer stored is left alone.
void LInvoicePrintLog(LInvoice& invoice, bool printed);
// The same with the caller's line (ending in "\r\n") for a print that went out.
void LInvoicePrintLogLine(LInvoice& invoice, const char* line);
