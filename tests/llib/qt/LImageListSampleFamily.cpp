/*
 * Builds a ready-filled image selection list inside a window the caller supplies. A constant table
 * gives each tile its caption, band colour and group; for each row a small picture is painted
 * pixel by pixel and added through the window's list operations. The control must be created and
 * initialised before its list can be looked up, and the selection comes last, once the tiles
 * exist.
 */
#include "tests/llib/qt/LImageListSampleFamily.h"

#include "llib/graphics/LGuiImage.h"
#include "llib/qt/LImageSelectionList.h"
#include "llib/qt/LMacWindow.h"

#include <cstring>

namespace {

constexpr int kPictureWidth = 60;
constexpr int kPictureHeight = 80;

struct SampleTile {
    const char* caption;
    uint8_t red, green, blue;
    int group;
};

// The first group is the list's own (key -1).
constexpr SampleTile kTiles[] = {
    {"標準", 70, 110, 190, -1},
    {"シンプル", 90, 160, 90, -1},
    {"モダン（青）", 40, 90, 200, -1},
    {"クラシック 明朝体の請求書テンプレート", 150, 110, 60, -1},
    {"Invoice", 180, 60, 60, -1},
    {"納品書付き", 120, 80, 160, kImageListSampleSecondGroup},
    {"領収書", 200, 140, 40, kImageListSampleSecondGroup},
};

// A sheet of paper: a white page with a coloured head band and grey text lines.
void MakePicture(LGuiJPG& picture, uint8_t r, uint8_t g, uint8_t b) {
    LImageBuffer pixels;
    pixels.AllocateNewBuffer(
        LImageFormat(kLPixelFormatB8G8R8A8, kPictureWidth, kPictureHeight, false));
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x) {
            uint8_t bgra[4] = {250, 250, 250, 255};
            bool border = x == 0 || y == 0 || x == kPictureWidth - 1 || y == kPictureHeight - 1;
            bool band = y >= 6 && y < 18 && x >= 6 && x < kPictureWidth - 6;
            // One grey row in every eight from y = 26, with a ragged right edge: y = 26 stops
            // before x = 40, y = 34 before 46 and y = 42 before 52.
            bool line = y >= 26 && y % 8 == 2 && x >= 8 && x < kPictureWidth - 8 - (y % 3) * 6;
            if (border) {
                bgra[0] = bgra[1] = bgra[2] = 160;
            } else if (band) {
                // Blue goes first, to match the buffer's B8G8R8A8 byte order.
                bgra[0] = b, bgra[1] = g, bgra[2] = r;
            } else if (line) {
                bgra[0] = bgra[1] = bgra[2] = 190;
            }
            // Rows are stepped by the buffer's own stride, which may exceed 4 * kPictureWidth
            // bytes.
            memcpy(pixels.GetData() + y * pixels.GetFormat().stride + 4 * x, bgra, 4);
        }
    picture.SetFromImageBuffer(pixels, false);
}

} // namespace

void AddImageListSampleFamily(LMacWindow& w, int x, int y, int width, int height) {
    w.AddImageSelectionList(kIdImageListSample, x, y, width, height);
    w.ISLInit(kIdImageListSample);
    auto* list =
        dynamic_cast<LImageSelectionList*>(ImageSelectionListOf(w.GetControl(kIdImageListSample)));
    // The cast also gives null for another kind of list; the control then stays in the window
    // without tiles.
    if (!list)
        return;
    // The group has to exist before the loop, since the list refuses an item whose group key it
    // does not know.
    list->AddGroup(kImageListSampleSecondGroup, "その他");
    for (size_t i = 0; i < std::size(kTiles); ++i) {
        const SampleTile& tile = kTiles[i];
        LGuiJPG picture;
        MakePicture(picture, tile.red, tile.green, tile.blue);
        w.ISLAddWithBitmap(kIdImageListSample, tile.caption, picture, i, kPictureWidth,
                           kPictureHeight, tile.group);
    }
    w.ISLSetCurSel(kIdImageListSample, 0);
}
