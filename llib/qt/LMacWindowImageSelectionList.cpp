// The window's operations on image selection lists: each forwards to the grid bound to
// the control and redraws it.
#include "llib/qt/LMacWindow.h"

#include "llib/gen/LString.h"
#include "llib/qt/LImageSelectionListInterface.h"
#include "llib/qt/LQtText.h"

#include <vector>

namespace {

// The result may be null, and each operation tests it before use.
LImageSelectionListInterface* ListOf(const LMacWindow& window, int id) {
    return ImageSelectionListOf(window.GetControl(id));
}

// Both fields must be empty: an entry with a caption but image 0 is still an item, and so is one
// with an image but no caption.
bool IsTableEnd(const LMacWindow::ISLImages& entry) {
    return !entry.caption && entry.imageId == 0;
}

} // namespace

void LMacWindow::ISLInit(int id) {
    ISLInit(id, nullptr, 0, 0);
}

// Binds the list to this window and control before filling it. A first entry with image 0 leaves
// the list empty, even if it has a caption.
void LMacWindow::ISLInit(int id, const ISLImages* images, int width, int height) {
    LImageSelectionListInterface* list = ListOf(*this, id);
    if (!list)
        return;
    list->Init(*this, id);
    if (images && images[0].imageId != 0) {
        ISLSetImages(id, images, width, height);
        // Items refer to their image by its position in the table, which is the order ISLSetImages
        // passes the ids in: images 101 and 102 become 0 and 1.
        for (int index = 0; !IsTableEnd(images[index]); ++index)
            ISLAdd(id, images[index].caption, index, 0, -1);
    }
    list->Update();
}

// The table must finish with an end entry, as no count is passed. A width or height of zero leaves
// the list's own value in place.
void LMacWindow::ISLSetImages(int id, const ISLImages* images, int width, int height) {
    LImageSelectionListInterface* list = ListOf(*this, id);
    if (!list || !images)
        return;
    if (width != 0)
        list->SetImageWidth(width);
    if (height != 0)
        list->SetImageHeight(height);
    std::vector<uint32_t> ids;
    for (const ISLImages* entry = images; !IsTableEnd(*entry); ++entry)
        ids.push_back(entry->imageId);
    list->SetImages(ids.data(), static_cast<int>(ids.size()));
    list->Update();
}

// Returns the new item's index, or -1 when the control has no list.
int LMacWindow::ISLAdd(int id, const char* caption, int image, uint64_t data, int group) {
    LImageSelectionListInterface* list = ListOf(*this, id);
    if (!list)
        return -1;
    int index = list->AddItem(image, caption, data, group);
    list->Update();
    return index;
}

int LMacWindow::ISLAddWithBitmap(int id, const char* caption, const LGuiJPG& jpg, uint64_t data,
                                 int width, int height, int group) {
    LImageSelectionListInterface* list = ListOf(*this, id);
    if (!list)
        return -1;
    // The size given counts only while the list has none, so a later bitmap does not change the
    // size already set.
    if (list->GetImageWidth() == 0)
        list->SetImageWidth(width);
    if (list->GetImageHeight() == 0)
        list->SetImageHeight(height);
    // AddImage runs first, and its result is the image the new item shows.
    int index = list->AddItem(list->AddImage(jpg), caption, data, group);
    list->Update();
    return index;
}

void LMacWindow::ISLSetCurSel(int id, int index) {
    if (LImageSelectionListInterface* list = ListOf(*this, id)) {
        list->SetCurrentSelection(index);
        list->Update();
    }
}

void LMacWindow::ISLSetCurSel(int id, const char* caption) {
    if (LImageSelectionListInterface* list = ListOf(*this, id)) {
        list->SetCurrentSelection(caption, true);
        list->Update();
    }
}

int LMacWindow::ISLGetCurSel(int id) const {
    LImageSelectionListInterface* list = ListOf(*this, id);
    return list ? list->GetCurrentSelection() : -1;
}

// buf must have room for kLFixedBufferSize characters, since no size is passed. Without a list the
// caption is null and is still converted and copied.
void LMacWindow::ISLGetCurSel(int id, char* buf) const {
    if (!buf)
        return;
    LImageSelectionListInterface* list = ListOf(*this, id);
    const char* caption = list ? list->GetCurrentSelectionCaption() : nullptr;
    LQtCopyText(LQtString(caption), buf, kLFixedBufferSize);
}

void LMacWindow::ISLEnsureVisible(int id, int index) {
    if (LImageSelectionListInterface* list = ListOf(*this, id))
        list->EnsureVisible(index);
}

// Clicks need both the monitor that notices them and the command to send.
void LMacWindow::HandleISLClick(int id, int cmd) {
    if (LImageSelectionListInterface* list = ListOf(*this, id)) {
        list->CreateClickEventMonitor();
        list->SetClickCommand(cmd);
    }
}

void LMacWindow::ISLDestroy(int id) {
    LImageSelectionListInterface* list = ListOf(*this, id);
    if (!list)
        return;
    list->Destroy();
    // The control's binding is cleared before the delete, so ListOf cannot return a list that is
    // already gone.
    RegisterImageSelectionList(*this, id, nullptr);
    delete list;
}
