// Which command a control's text events send: attached to the control (the edit view of
// a multi-line edit) under the event's key.
#include "llib/qt/LMacWindow.h"

namespace {

void Attach(const LMacWindow& window, int id, LCommandKey key, int cmd) {
    if (QWidget* view = window.ControlGetRealControlHandle(id))
        LSetCommandId(view, key, cmd);
}

} // namespace

void LMacWindow::HandleEditTextChange(int id, int cmd) {
    Attach(*this, id, keyCmdTextChanged, cmd);
}

void LMacWindow::HandleEditTextFocusSet(int id, int cmd) {
    Attach(*this, id, keyCmdTextFocusSet, cmd);
}

void LMacWindow::HandleEditTextFocusLost(int id, int cmd) {
    Attach(*this, id, keyCmdTextFocusLost, cmd);
}
