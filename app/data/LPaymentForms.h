#pragma once
// Once-only ids of the forms that record a payment (the browser's payment dialog and pay-now
// page): a page carries a new id, and whichever post of it comes first records the payment;
// the same form posted again, at once or after its answer, finds the payment it recorded and
// records nothing more. The ids of recorded forms are kept, a file each holding the payment's
// key, in the business's intents folder for two days.

#include "app/data/LDocumentClaim.h"

#include <string>

class LBusinessStore;

// A new id: 32 hexadecimal digits of 128 random bits.
std::string LPaymentNewFormId();
// Whether text has that form.
bool LPaymentFormIdIsValid(const std::string& text);

// The claim of one form's id, from the look for its payment to the note of the new one.
class LPaymentFormClaim {
public:
    // A form id that is not valid is never held.
    LPaymentFormClaim(const LBusinessStore& business, const std::string& formId);
    bool IsHeld() const { return m_claim.IsHeld() && m_bUsable; }

    // The key of the payment the form recorded; false when it recorded none.
    bool FindRecorded(std::string& key) const;
    // Notes that the form recorded the payment of key; ids past their time go.
    void NoteRecorded(const std::string& key);

private:
    bool Path(char* path) const;

    LKeyClaim m_claim;
    std::string m_id;
    bool m_bUsable = false;
    char m_szFolder[kLFixedBufferSize] = {};
};
