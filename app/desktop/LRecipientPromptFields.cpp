/*
 * Prepares the remember box and reads typed recipients for the prompts. Text is read into a long
 * buffer, trimmed and measured before it is copied, so the caller's buffer gets a whole text or
 * stays untouched.
 */
#include "app/desktop/LRecipientPromptFields.h"

#include "llib/gen/LString.h"
#include "llib/net/LEmail.h"
#include "llib/qt/LMacWindow.h"

#include <cstring>
#include <string>

void LPromptInitRememberBox(LMacWindow& window, bool remember, const char* rememberText) {
    window.SetCheck(kIdPromptRememberBox, remember);
    if (!rememberText)
        return;
    if (*rememberText)
        window.SetButtonText(kIdPromptRememberBox, rememberText);
    else
        window.ShowControl(kIdPromptRememberBox, false);
}

bool LPromptReadTrimmedField(LMacWindow& window, int id, char* out) {
    LStringLongTemplate<char> whole;
    window.GetText(id, whole);
    // Spaces only, as the program's trim does everywhere.
    std::string text(whole.c_str());
    const size_t first = text.find_first_not_of(' ');
    text = first == std::string::npos ? std::string() : text.substr(first);
    // On an empty text find_last_not_of gives npos, and npos + 1 wraps to 0, so the erase is valid
    // there too.
    text.erase(text.find_last_not_of(' ') + 1);
    // The size leaves out the ending null: 259 characters fit, 260 are refused.
    if (text.size() >= kLFixedBufferSize)
        return false;
    memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

bool LPromptReadAddressList(LMacWindow& window, int id, char* out) {
    // A list that fits but fails the check has already been written to out.
    return LPromptReadTrimmedField(window, id, out) && LEmail::ValidateAddress(out);
}
