#pragma once
// The print log of an invoice: one line per print attempt appended to its "InvLog" field,
// dated by one reading of the clock, and the "InvoiceWasPrinted" mark, which makes later
// printouts carry the copy watermark.

class LInvoice;

// Appends the printed or failed line and flushes the record; only a print that went out
// marks the invoice printed. A record bound to no list or without a key is left alone.
void LInvoicePrintLog(LInvoice& invoice, bool printed);
