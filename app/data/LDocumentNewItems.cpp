/*
 * Turns the unknown codes on a stored document's lines into items: the type picks an opener, the
 * opened record fills an LInvItemLines built without discount hiding or stock warnings, and that
 * collection writes the items.
 */
#include "app/data/LDocumentNewItems.h"

#include "app/data/LInvItemLines.h"
#include "app/data/LProfile.h"

namespace {

bool SaveNewItemsOf(LProfile& profile, const LQVItemCollectionRecord& document,
                    bool stampLastUsed) {
    LInvItemLines lines(profile, false, false);
    lines.LoadItemsFromRecord(document);
    LNewItemOptions options;
    options.ownDecimals = true;
    options.stampLastUsed = stampLastUsed;
    return lines.SaveNewItems(options);
}

template <class Document>
bool OpenAndSave(LProfile& profile, const char* key,
                 bool (*open)(LProfile&, Document&, const char*), bool stampLastUsed) {
    Document document;
    if (!open(profile, document, key))
        return false;
    // SaveNewItems answers true whether or not a line needed an item, so past this point the
    // result tells only that the document opened.
    return SaveNewItemsOf(profile, document, stampLastUsed);
}

} // namespace

bool LDocumentSaveNewItems(LProfile& profile, LQVDocumentType type, const char* key) {
    switch (type) {
    case kLQVDocumentInvoice:
        return OpenAndSave<LInvoice>(profile, key, LInvoiceOpen, true);
    case kLQVDocumentOrder:
        return OpenAndSave<LOrder>(profile, key, LOrderOpen, true);
    case kLQVDocumentQuote:
        return OpenAndSave<LQuote>(profile, key, LQuoteOpen, true);
    case kLQVDocumentCreditNote:
        return OpenAndSave<LCreditNote>(profile, key, LCreditNoteOpen, false);
    }
    // Reached only by a type value outside the four cases.
    return false;
}
