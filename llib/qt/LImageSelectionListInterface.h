#pragma once
// What the window's image-selection-list operations ask of the painted grid of image
// tiles bound to a control. The grid itself comes with the painted controls; it derives
// from this and binds itself to its control with RegisterImageSelectionList.

#include <cstdint>

class LGuiJPG;
class LMacWindow;
class QWidget;

class LImageSelectionListInterface {
public:
    virtual ~LImageSelectionListInterface() = default;

    virtual void Init(LMacWindow& window, int id) = 0;
    // Redraws.
    virtual void Update() = 0;
    virtual void SetImageWidth(int width) = 0;
    virtual void SetImageHeight(int height) = 0;
    // 0 until set.
    virtual int GetImageWidth() const = 0;
    virtual int GetImageHeight() const = 0;
    // The image table: resource numbers in order.
    virtual void SetImages(const uint32_t* imageIds, int count) = 0;
    // The new image's index.
    virtual int AddImage(const LGuiJPG& image) = 0;
    // The new item's index.
    virtual int AddItem(int image, const char* caption, uint64_t data, int group) = 0;
    virtual void SetCurrentSelection(int index) = 0;
    // The first caption equal to the text (exact) or beginning with it, ignoring case.
    virtual void SetCurrentSelection(const char* caption, bool exact) = 0;
    // -1 when none.
    virtual int GetCurrentSelection() const = 0;
    // Null when none.
    virtual const char* GetCurrentSelectionCaption() const = 0;
    virtual void EnsureVisible(int index) = 0;
    // The monitor of clicks on the tiles, made once; SetClickCommand sets what it sends.
    virtual void CreateClickEventMonitor() = 0;
    virtual void SetClickCommand(int command) = 0;
    // Lets go of the control before the object is deleted.
    virtual void Destroy() = 0;
};

// Binds list to the control of that id (null unbinds); nothing without the control.
void RegisterImageSelectionList(LMacWindow& window, int id, LImageSelectionListInterface* list);
// The list bound to a control's view; null when none.
LImageSelectionListInterface* ImageSelectionListOf(const QWidget* view);
