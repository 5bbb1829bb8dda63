#pragma once
// The image selection list: a painted, vertically scrolling grid of tiles, each a picture
// with a caption of at most two lines under it. The user picks tiles with the mouse
// (several at once with a rubber band when multiple selection is on), the arrow and page
// keys, or by typing the start of a caption. Selection changes reach the window as
// EnableControls; a click reaches it as the command set with HandleISLClick.
//
// The window makes it with AddImageSelectionList and drives it through its ISL
// operations. Indexes count items over all groups, in group order. Sizes and positions
// are pixels; content coordinates count from the top of the whole content, view
// coordinates from the top of the visible area. Main thread only.

#include "llib/gen/LTimerHandler.h"
#include "llib/graphics/LGuiFont.h"
#include "llib/graphics/LGuiImage.h"
#include "llib/qt/LImageSelectionListInterface.h"
#include "llib/qt/LImageSelectionListLayout.h"
#include "llib/qt/LPaintControlScrollable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct LImageSelectionListFlags {
    // Bit 0: several tiles may be selected at once; no other bit has a meaning.
    uint64_t flags = 0;
};
inline constexpr uint64_t kLImageSelectionListMultipleSelection = 1;

// The list's timers: the auto-scroll step while a band is dragged, and the end of a
// type-ahead search.
inline constexpr int kImageSelectionListAutoScrollTimer = 1000;
inline constexpr unsigned kImageSelectionListAutoScrollMs = 40;
inline constexpr int kImageSelectionListTypeAheadTimer = 1001;
inline constexpr unsigned kImageSelectionListTypeAheadMs = 1000;

class LImageSelectionListWindowGuard;

class LImageSelectionList : public LPaintControlScrollable,
                            public LKeyHandler,
                            public LTimerHandlerBase,
                            public LImageSelectionListInterface {
public:
    // An empty list with one group (key -1, no caption) and no current item.
    LImageSelectionList(LMacWindow& window, const LImageSelectionListFlags& flags);
    ~LImageSelectionList() override;

    // Binding (LImageSelectionListInterface).
    void Init(LMacWindow& window, int id) override;
    void Destroy() override;
    void CreateClickEventMonitor() override;
    void SetClickCommand(int command) override { m_clickCommand = command; }
    // The caption font and the height of two caption lines at the window's scale.
    void InitSizes();

    // Content.
    void AddGroup(int key, const char* caption);
    int AddItem(int image, const char* caption, uint64_t value, int group) override;
    int AddImage(const LGuiJPG& image) override;
    void SetImages(const uint32_t* imageIds, int count) override;
    void SetImageWidth(int width) override;
    void SetImageHeight(int height) override;
    int GetImageWidth() const override { return m_geometry.pictureWidth; }
    int GetImageHeight() const override { return m_geometry.pictureHeight; }
    // Moves the scroll view to the control's geometry, measures and repaints.
    void Update() override;

    // Selection.
    void SetCurrentSelection(int index) override;
    // The window's caption form: an exact match ignoring case.
    void SetCurrentSelection(const char* caption, bool exact) override {
        SetCurrentSelectionByCaption(caption, exact);
    }
    // The first item whose caption equals (exact) or begins with the text ignoring case
    // becomes current; its index, or -1 with the selection unchanged.
    int SetCurrentSelectionByCaption(const char* text, bool exact);
    void SetCurrentSelectionNone();
    void SetItemSelection(int index, bool toggle, bool select);
    bool IsItemSelected(int index) const;
    int GetSelectionCount() const;
    int GetCurrentSelection() const override { return m_current; }
    const char* GetCurrentSelectionCaption() const override;
    void EnsureVisible(int index) override;

    // The keyboard grid (at most 124 rows per group); 0, 0 for a missing key.
    void GetNumberOfColumnsAndRows(int& columns, int& rows, int groupKey) const;
    // 0, 0 without a current item.
    void GetCurrentSelectionCoordinates(int& column, int& row) const;
    // The item at that cell becomes current; its index, or -1 past the last group.
    int SetCurrentSelection(int column, int row);
    // The item whose tile holds the content point, or -1.
    int GetItemAtPoint(int x, int y) const;

    int GetItemCount() const { return m_count; }
    const LImageSelectionListItem* GetItem(int index) const;
    const LImageSelectionListGeometry& Geometry() const { return m_geometry; }
    // Layout pixels are the geometry's; tests may fix the caption height.
    void SetCaptionLineHeight(int height) { m_geometry.captionLineHeight = height; }
    bool IsMultipleSelection() const;
    const std::string& TypeAheadText() const { return m_typeAhead; }

    // Painting and measuring.
    void PaintScrolled(LPaintContext& context, int& height, int& width, bool measureOnly) override;
    void EvDisplayScaleFactorChanged(double scale) override;

    // Input.
    void EvTimer(int id) override;
    void EvLButtonDown(int x, int y) override;
    void EvMouseMove(int x, int y) override;
    void EvMouseHover(int x, int y) override;
    void EvMouseIn() override;
    void EvMouseOut() override;
    void EvLButtonUp(int x, int y) override;
    void EvRButtonDown(int x, int y) override;
    void EvMouseWheel(int x, int y, int delta) override;
    bool EvKeyDown(LKey key) override;
    // A held key repeats what it did.
    bool EvKeyRepeat(LKey key) override { return EvKeyDown(key); }

    LGuiColor captionColor = LGuiColor(0, 0, 0);
    LGuiColor backgroundColor = LGuiColor(255, 255, 255);

private:
    friend class LImageSelectionListWindowGuard;

    LImageSelectionListItem* ItemAt(int index) const;
    LImageSelectionListGroup* FindGroup(int key) const;
    // The group holding the global index and the index's position in it.
    LImageSelectionListGroup* GroupOf(int index, int& position) const;
    void NotifyWindow();
    void DrawTile(LPaintContext& context, const LImageSelectionListItem& item, int index,
                  int offsetY);
    void DrawBand(LPaintContext& context, int offsetY, int pageHeight);
    // The rubber band over the content point: marks the tiles it overlaps and redraws.
    void DragSelectionUpdate(int x, int y);
    void DragSelectionFinish();
    bool ModifierHeld() const;
    void HideTip();
    // The handlers of the two kinds of key.
    bool MoveByArrow(uint32_t keyCode);
    bool ScrollByPageKey(uint32_t keyCode);
    void TypeAhead(LKey key);

    LImageSelectionListFlags m_flags;
    LImageSelectionListGeometry m_geometry;
    std::vector<std::unique_ptr<LGuiIcon>> m_images;
    LImageSelectionListGroups m_groups;
    int m_count = 0;
    int m_current = -1;
    int m_clicked = -1;
    bool m_bandActive = false;
    bool m_pointerOutside = false;
    int m_anchorX = -1;
    int m_anchorY = -1;
    LImageSelectionListRect m_band;
    LGuiFont m_captionFont;
    std::string m_typeAhead;
    bool m_clickMonitor = false;
    int m_clickCommand = 0;
    LImageSelectionListWindowGuard* m_pGuard = nullptr;
    LMacWindow* m_pOwner = nullptr;
    int m_id = 0;
};
