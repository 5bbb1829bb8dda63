#pragma once
// The version of the record an edit page opened (a customer, an item) rides in the page's
// form, so that a save from a page left open while another user saved the record is
// refused with the form kept, as the document editors refuse it (LRecordEdit.h).

#include "app/data/LRecordEdit.h"

class LWebDialog;

// The form field of the version.
inline constexpr const char* kWLRecordVersionField = "version";

// The version the posted form opened; false, with the page told, when it has none that
// reads (a forged or older form): nothing is written then.
bool WLPostedRecordVersion(LWebDialog& dialog, LDocumentVersion& version);
// Whether the claimed save goes on; when not, the page is told why (kindName: 取引先, 品目).
bool WLRecordEditGoesOn(LWebDialog& dialog, const LRecordEdit& edit, const LDocumentVersion& opened,
                        const char* kindName);
