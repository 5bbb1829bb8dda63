/*
 * Lets a save go on only when the version posted with the page can be read and is still current:
 * WLPostedRecordVersion takes it from the form, WLRecordEditGoesOn checks it against the edit, and
 * either refusal shows a message.
 */
#include "app/web/LWebRecordVersion.h"

#include "llib/web/LWebDialog.h"

namespace {

constexpr const char* kNotThisForm = "この画面からは保存できません。画面を開き直してください。";

} // namespace

bool WLPostedRecordVersion(LWebDialog& dialog, LDocumentVersion& version) {
    if (LDocumentVersionParse(dialog.GetForm().GetParm(kWLRecordVersionField), version))
        return true;
    dialog.PopupBoxError(kNotThisForm);
    return false;
}

bool WLRecordEditGoesOn(LWebDialog& dialog, const LRecordEdit& edit, const LDocumentVersion& opened,
                        const char* kindName) {
    const LClaimState state = edit.Check(opened);
    if (state == LClaimState::kCurrent)
        return true;
    dialog.PopupBoxError(LClaimMessage(state, kindName).c_str());
    return false;
}
