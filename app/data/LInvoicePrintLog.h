#pragma once
// The print log of an invoice: one line per print attempt appended to its "InvLog" field
// (at most kLInvoiceLogMaxLines lines in all),
// dated by one reading of the clock, and the "InvoiceWasPrinted" mark, which makes later
// printouts carry the copy watermark.

#include "llib/gen/LString.h"

#include <cstddef>

class LInvoice;

// An invoice's log (its print, e-mail and fax lines) keeps its newest lines: a line added
// to a full log drops the oldest.
inline constexpr size_t kLInvoiceLogMaxLines = 500;

// Appends line (ending in "\r\n") to the log text, dropping the lines past the cap.
void LInvoiceLogAppend(LStringLongTemplate<char>& log, const char* line);

// Saves the record's pending changes, then appends the printed or failed line to the log
// as stored, under the record's lock; the record then shows the log as written. Only a
// print that went out marks the invoice printed. A record bound to no list, without a
// key or no longer stored is left alone.
void LInvoicePrintLog(LInvoice& invoice, bool printed);
// The same with the caller's line (ending in "\r\n") for a print that went out.
void LInvoicePrintLogLine(LInvoice& invoice, const char* line);
