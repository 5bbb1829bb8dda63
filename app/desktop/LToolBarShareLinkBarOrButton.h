#pragma once
// The main window's Share tool-bar item and its menu: the share commands open their pages
// on the social sites; items whose page is not set leave the menu, and the item itself
// goes when none is left.

class LMainWindow;

struct LToolBarShareLinkBarOrButton {
    // After the tool bar is set.
    static void Fit(LMainWindow& window);
    // 9303 shows the menu, 9310, 9311, 9316 and 9320 open their pages; false for any other id.
    static bool HandleCommand(LMainWindow& window, int id);
};
