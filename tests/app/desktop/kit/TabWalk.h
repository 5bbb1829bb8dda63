#pragma once
// A user going through a window with the keyboard alone: typing into whatever has the
// focus and moving on with Tab, over the window's real focus chain.

#include <string>
#include <vector>

class QString;
class QWidget;

namespace tallion_test {

class DesktopKit;
class UserSteps;

// One stop of a typed walk: the control the focus must be at, and what the user types
// there before pressing Tab (keys as TypeKeys types them; empty: nothing).
struct TabWalkStop {
    int id;
    std::string text;
};

// Types each character into the widget as a key press carrying its text: ASCII by its key,
// others (Japanese as an input method would commit it) with no key of their own.
void TypeKeys(QWidget* target, const QString& text);

// Types the text, key by key, into the widget that has the focus.
void TypeIntoFocus(DesktopKit& kit, const std::string& text);
// Presses Tab until the focus comes to a widget it stopped at before: the control ids of
// the widgets it stopped at, the one it started at first (-1 for a widget without an id).
std::vector<int> TabStops(DesktopKit& kit);
// From the first stop's control, as a typist goes through the window: at each stop checks
// that its control has the focus, types its text and presses Tab on. A stop the focus is
// not at fails the test and ends the walk, so that nothing is typed into another field.
void TypeThroughWithTab(DesktopKit& kit, UserSteps& window, const std::vector<TabWalkStop>& stops);

} // namespace tallion_test
