#pragma once
// The two small dialogs of the document lists: e-mailing a document as a PDF through the
// business's mail route, and the instructions of an invoice's shipping label before its
// download. Both work on the session's business only.

#include "app/web/LAppWebPages.h"
#include "llib/gen/LHashTable.h"

#include <string>

// "recordemailfromlist": keeps the list's choices (type, email, customer, key, typelist;
// percent-encoded, no business) in the session and goes on to "recordemailinfo".
void WLRecordEmailInfoRedirect(LWebletForm& form);
// "recordemailinfo": the dialog, when the session's choices name a document of the
// business (else 404).
void WLRecordEmailInfoRun(LWebletForm& form);
// "shiplabelinstructions".
void WLShipLabelInstructionsRun(LWebletForm& form);

class LWebRecordEmailInfoDialog : public LWebDialogEx {
public:
    explicit LWebRecordEmailInfoDialog(LWebletForm& form);
    void InitDialog() override;
    void Generate() override;
    bool CmOk() override;

private:
    LHashTableTemplate<char> m_values;
    std::string m_customer;
};

class LWebShipLabelInstructionsDialog : public LWebDialogEx {
public:
    explicit LWebShipLabelInstructionsDialog(LWebletForm& form);
    void InitDialog() override {}
    void Generate() override;
    bool CmOk() override;
};

// The shipping instructions as kept: at most 1,000 bytes, cut on a whole character.
inline constexpr size_t kWLShipInstructionsBytes = 1000;
