#pragma once
// A recorded payment or applied credit note handed to the companion accounting program:
// the one-transaction file written behind a progress window, then the program started
// with it, which imports the transaction and deletes the file.

#include "llib/gen/LString.h"

class LProfile;
class QWidget;

// The private folder the transaction files are made in (kLFixedBufferSize bytes): only the
// user may enter it. False when it cannot be made so.
bool LAccountsTransactionFolder(char* out);

// Writes the transaction of date ("YYYY-MM-DD") and amount (minor units of the business's
// currency) into a new file of the private folder and starts the accounting program with
// it. False when the file could not be written, which starts nothing and leaves no file,
// or when the program could not be started; each progress window says why.
bool LAccountsTransactionSend(QWidget* parentView, LProfile& business, const char* date,
                              long long amountMinor);
