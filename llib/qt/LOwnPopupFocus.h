#pragma once

class QWidget;

// Whether the active window is one of `window`'s own pop-up lists (a combo box's list, a
// menu). A focus that passes through one leaves the window key, as a pop-up menu does: the
// window system may report it only after the list has closed, and the tip that the next
// click on the window shows would otherwise go with that late notice.
bool LFocusInOwnPopup(const QWidget* window);
