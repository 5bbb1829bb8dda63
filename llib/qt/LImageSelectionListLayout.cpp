/*
 * Turns tile sizes into positions: how many tiles fit in a row, where each tile, picture and
 * caption lies, and how tall the content becomes. A column count is worked out from the available
 * width first and then passed to the layout pass, which can write its results into the items or
 * only answer the height. The navigation grid is worked out on its own from item counts and
 * widths, without the stored rectangles.
 */
#include "llib/qt/LImageSelectionListLayout.h"

#include <algorithm>
#include <cmath>

int LImageSelectionListColumns(int tileWidth, int available) {
    if (tileWidth <= 0 || tileWidth > available)
        return 1;
    return available / tileWidth;
}

int LImageSelectionListLayoutTiles(const LImageSelectionListGroups& groups,
                                   const LImageSelectionListGeometry& g, int columns,
                                   LImageSelectionListCaptionMeasure* measure, bool store) {
    columns = std::max(columns, 1);
    const int in4 = g.Inset4();
    const int textWidth = g.TextWidth();
    int total = 0;
    for (const auto& group : groups) {
        int rowTop = total;
        int rowHeight = 0;
        int k = 0;
        for (const auto& item : group->items) {
            int column = k % columns;
            // The next row starts below the tallest tile of the finished one, so its height is
            // added before the reset.
            if (k > 0 && column == 0) {
                rowTop += rowHeight;
                rowHeight = 0;
            }
            ++k;
            int u = rowTop + g.Pad();
            int captionWidth = textWidth;
            int captionHeight = g.captionLineHeight;
            bool cut = true;
            if (measure) {
                float w = 0, h = 0;
                measure->Measure(item->caption, float(std::max(textWidth, 1)), w, h);
                captionWidth = int(std::ceil(w));
                // The second measuring takes the height at the rounded-up width, so it belongs to
                // the box stored in captionRect.
                measure->Measure(item->caption, float(std::max(captionWidth, 1)), w, h);
                int measured = int(std::ceil(h));
                cut = measured >= g.captionLineHeight;
                captionHeight = std::min(measured, g.captionLineHeight);
            }
            // The gap may be fractional and the sum is truncated: 100 + 30 + 7.5 gives 137.
            int content = int(g.pictureHeight + captionHeight + g.Gap());
            rowHeight = std::max({rowHeight, g.tileHeight, content});
            if (!store)
                continue;
            int x0 = column * g.tileWidth;
            int captionTop = int(u + g.pictureHeight + g.Gap());
            item->contentHeight = content;
            item->captionCut = cut;
            item->tile = {x0, u - in4, x0 + g.tileWidth, u + content};
            item->picture = {x0 + g.PictureInset(), u, x0 + g.PictureInset() + g.pictureWidth,
                             u + g.pictureHeight};
            item->captionRect = {x0, captionTop, x0 + captionWidth, captionTop + captionHeight};
        }
        // An empty group takes no height.
        if (k > 0)
            total = rowTop + rowHeight;
    }
    return total;
}

void LImageSelectionListNavigationGrid(int count, int visibleWidth, int tileWidth, int& columns,
                                       int& rows) {
    if (tileWidth <= 0 || visibleWidth < tileWidth) {
        columns = 1;
        rows = count;
        return;
    }
    columns = visibleWidth / tileWidth;
    if (columns >= count) {
        columns = count;
        rows = 1;
        return;
    }
    rows = (count + columns - 1) / columns;
    // With 1000 items in 4 columns, 250 rows become 124 and the columns (1000 + 123) / 124 = 9,
    // enough for 1116.
    if (rows > kImageSelectionListMaxNavigationRows) {
        rows = kImageSelectionListMaxNavigationRows;
        columns = (count + kImageSelectionListMaxNavigationRows - 1) /
                  kImageSelectionListMaxNavigationRows;
    }
}
