// Row colours given as the drawing layer's colours; kept apart from the window headers,
// whose LWindow alias clashes with the drawing layer's declaration.
#include "llib/graphics/LGuiColor.h"
#include "llib/qt/LCocoaListView.h"

void SetRowBackground(LCocoaListViewManager* manager, int row, uint8_t r, uint8_t g, uint8_t b) {
    LGuiColor color(r, g, b);
    manager->setBackgroundColor(row, &color);
}

void SetRowText(LCocoaListViewManager* manager, int row, uint8_t r, uint8_t g, uint8_t b) {
    LGuiColor color(r, g, b);
    manager->setTextColor(row, &color);
}
