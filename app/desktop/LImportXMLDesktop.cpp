/*
 * Connects the XML document import to the desktop: both entry points run the same import and
 * differ only in the document type they pass, while a local steps object answers the importer's
 * callbacks with a warning alert or with the order or invoice editor.
 */
#include "app/desktop/LImportXMLDesktop.h"

#include "app/desktop/LInvoiceOpeners.h"
#include "app/desktop/LOrderDialog.h"
#include "app/import/LImportXMLDocuments.h"
#include "llib/qt/LAlert.h"

namespace {

class DesktopXMLImportSteps : public LXMLImportWindowSteps {
public:
    DesktopXMLImportSteps(LProfile& business, QWidget* parent)
        : m_business(business), m_pParent(parent) {}

    void ShowAlert(const char* text, const char* caption) override {
        LAlert alert(nullptr, text, caption);
        alert.iStyle = kLAlertStyleWarning;
        alert._Run();
    }
    void OpenRecorded(LQVDocumentType type, const char* key) override {
        // Any type other than an order goes to the invoice dialog.
        if (type == kLQVDocumentOrder)
            LOpenOrderDialog(m_pParent, m_business, key, "", false, false);
        else
            LOpenInvoiceDialog(m_pParent, m_business, key, "", false, false, false, false);
    }

private:
    LProfile& m_business;
    QWidget* m_pParent;
};

bool Import(LQVDocumentType type, const char* path, LProfile& business, QWidget* parent) {
    // The steps keep only a reference and a pointer, so business and parent must outlast the
    // import call.
    DesktopXMLImportSteps steps(business, parent);
    return LImportXMLDocuments(type, path, business, steps).IsWhole();
}

} // namespace

bool ImportInvoice(const char* path, LProfile& business, QWidget* parent) {
    return Import(kLQVDocumentInvoice, path, business, parent);
}

bool ImportOrder(const char* path, LProfile& business, QWidget* parent) {
    return Import(kLQVDocumentOrder, path, business, parent);
}
