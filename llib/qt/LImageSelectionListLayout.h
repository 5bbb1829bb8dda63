#pragma once
// The model of the image selection list and its layout as plain functions of the tile
// geometry and the caption line height, so that columns, rows and tile rectangles can
// be worked out (and tested) without a font or a window. All values are pixels.

#include "llib/gen/LString.h"

#include <cstdint>
#include <memory>
#include <vector>

struct LImageSelectionListRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    // Left and top inclusive, right and bottom exclusive.
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    // Strict overlap on both axes.
    bool Overlaps(const LImageSelectionListRect& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

struct LImageSelectionListItem {
    // Index into the list's pictures; -1 for none.
    int32_t image = -1;
    char caption[kLFixedBufferSize] = {};
    uint64_t value = 0;
    bool selected = false;
    bool insideBand = false;
    int contentHeight = 0;
    // The caption needed the full two-line height.
    bool captionCut = false;
    // From the last layout pass, in content pixels.
    LImageSelectionListRect tile;
    LImageSelectionListRect picture;
    LImageSelectionListRect captionRect;
};

struct LImageSelectionListGroup {
    int key = -1;
    char caption[kLFixedBufferSize] = {};
    std::vector<std::unique_ptr<LImageSelectionListItem>> items;
};

using LImageSelectionListGroups = std::vector<std::unique_ptr<LImageSelectionListGroup>>;

struct LImageSelectionListGeometry {
    double scale = 1;
    int pictureWidth = 0;
    int pictureHeight = 0;
    int tileWidth = 0;
    int tileHeight = 0;
    // The height of two caption lines.
    int captionLineHeight = 0;

    int Inset4() const { return int(4 * scale); }
    int Inset2() const { return int(2 * scale); }
    double Gap() const { return 6 * scale; }
    // Room between a tile's top and its picture.
    int Pad() const { return int(tileHeight - (pictureHeight + Gap() + captionLineHeight)); }
    int TextWidth() const { return tileWidth - 2 * (Inset2() + Inset4()); }
    int PictureInset() const { return (tileWidth - pictureWidth) / 2; }
};

// The size a caption takes wrapped in a box of the given width.
class LImageSelectionListCaptionMeasure {
public:
    virtual ~LImageSelectionListCaptionMeasure() = default;
    virtual void Measure(const char* caption, float boxWidth, float& width, float& height) = 0;
};

// The columns painting uses: one when the tile is wider than the room or has no width.
int LImageSelectionListColumns(int tileWidth, int available);

// Lays the tiles out row by row from the top, each group starting a new row, and answers
// the content height. Without a measure every caption takes the full text box and both
// lines; with one the caption's own size decides. With store clear the items keep their
// rectangles and flags.
int LImageSelectionListLayoutTiles(const LImageSelectionListGroups& groups,
                                   const LImageSelectionListGeometry& geometry, int columns,
                                   LImageSelectionListCaptionMeasure* measure, bool store = true);

// The grid keyboard navigation walks for a group of count items: at most 124 rows, with
// the columns widened to hold the rest.
void LImageSelectionListNavigationGrid(int count, int visibleWidth, int tileWidth, int& columns,
                                       int& rows);
inline constexpr int kImageSelectionListMaxNavigationRows = 124;
