#pragma once
// The print views of the browser ("invoiceprintview", "orderprintview", "quoteprintview"):
// one document of the session's business as its HTML page, with a button bar fixed at the
// top that prints the page (hiding itself) and leads to a new document, the list and the
// main page. The page goes out as data; the business is never taken from the request.

#include "app/web/LAppWebPages.h"
#include "llib/gen/LString.h"

class LProfile;

struct LWebPrintViewNames {
    // The document's word in the recorded notice ("注文書 %s を記録しました。").
    const char* noticeWord;
    // The option record holding "NotesText" and "FooterText".
    const char* optionRecord;
    const char* editor;
    const char* list;
    // The buttons' texts and the ids of the new-document and list buttons.
    const char* newButton;
    const char* newButtonId;
    const char* listButton;
    const char* listButtonId;
    // The list's tabs ("recorded" first), ended by a null; any other type reads as the first.
    const char* const* kinds;
    void (*generate)(LProfile& profile, const char* key, const char* closingMessage,
                     LStringLongTemplate<char>& html, bool withLogo);
    bool withLogo;
    // The action that adds a print to the document's log, posted with the key and the
    // browser's time after each print; null for none.
    const char* printLog;
};

class LWebDocumentPrintView : public LWebPageEx {
public:
    LWebDocumentPrintView(LWebletForm& form, const LWebPrintViewNames& names);
    void Open() override;
    void Generate() override;

private:
    const LWebPrintViewNames& m_names;
};

class LWebOrderPrintView : public LWebDocumentPrintView {
public:
    explicit LWebOrderPrintView(LWebletForm& form);
};

class LWebQuotePrintView : public LWebDocumentPrintView {
public:
    explicit LWebQuotePrintView(LWebletForm& form);
};

// The list's tab a request names: one of tabs (ended by a null), else the first.
const char* WLPrintViewListTab(const char* const* tabs, const char* requested);

// The closing message of a print view: the option record's notes text, two line breaks
// and its footer text, escaped, with "<br>" for each line end.
void WLPrintViewClosingMessage(LProfile& business, const char* optionRecord,
                               LStringLongTemplate<char>& html);

void WLOrderPrintView(LWebletForm& form);
void WLQuotePrintView(LWebletForm& form);
