#pragma once
// Invoices and orders handed over as XML files ("--createinvoice", "--createorder"): every
// top-level "invoice" (or "order") element is one document, filled from its child elements
// with defaults from the customer and the document options. Each document is its own staged
// unit: one that every part of it was accepted is recorded under the next number, takes its
// managed quantities out of stock and opens in its editor before the next one is read; one
// that is refused leaves nothing behind, no draft, customer or item. A header error ends the
// file at that document.

#include "app/data/LDocumentAccess.h"

class LProfile;

// What the import asks of the desktop: its alerts and the editor of a recorded document,
// run modally before the next document is read.
class LXMLImportWindowSteps {
public:
    virtual ~LXMLImportWindowSteps() = default;
    virtual void ShowAlert(const char* text, const char* caption) = 0;
    virtual void OpenRecorded(LQVDocumentType type, const char* key) = 0;
};

// The outcome of a file: how many documents it held and how many were recorded.
struct LXMLImportOutcome {
    int documents = 0;
    int recorded = 0;
    // Every document of a file that could be read was recorded.
    bool IsWhole() const { return documents > 0 && recorded == documents; }
};

LXMLImportOutcome LImportXMLDocuments(LQVDocumentType type, const char* path, LProfile& business,
                                      LXMLImportWindowSteps& steps);
