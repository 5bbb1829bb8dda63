// The window's two ways of making an image selection list: a painted control with a
// vertical scroll bar and the list bound to it.
#include "llib/qt/LImageSelectionList.h"
#include "llib/qt/LMacWindow.h"

void LMacWindow::AddImageSelectionList(int id, const LImageSelectionListFlags& flags) {
    LPaintControlFlags paintFlags;
    paintFlags.vScroll = true;
    paintFlags.reserved5 = 1;
    if (!AddPaintControl(id, paintFlags))
        return;
    // The window's owned objects take it with the window; ISLDestroy deletes it earlier.
    RegisterImageSelectionList(*this, id, new LImageSelectionList(*this, flags));
}

void LMacWindow::AddImageSelectionList(int id, int x, int y, int w, int h) {
    AddImageSelectionList(id, LImageSelectionListFlags());
    double s = GetBackingScaleFactor();
    MoveControlPixels(id, int(x * s), int(y * s), int(w * s), int(h * s));
}
