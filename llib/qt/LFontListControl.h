#pragma once
// Fills a pull-down list with the font families installed on the system (Qt's font
// database over fontconfig), sorted by the locale's comparison ignoring case, each entry
// drawn in its own family. Binds to the list by control id and keeps no state.

class LCocoaPullDownListImpl;
class LMacWindow;
using LWindow = LMacWindow;

class LFontListControl {
public:
    void Init(int id, LWindow& window) { FontListPopulate(id, window); }
    // Empties the list of that id and adds the families; another kind of control is left
    // as it is.
    void FontListPopulate(int id, LWindow& window);
    void Destroy(int, LWindow&) {}

    static void FontListPopulate(LCocoaPullDownListImpl& list);
};
