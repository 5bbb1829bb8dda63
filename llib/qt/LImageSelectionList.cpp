// The image selection list's binding, content and selection.
#include "llib/qt/LImageSelectionList.h"

#include "llib/gen/LCharsets.h"
#include "llib/qt/LMacWindow.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sys/stat.h>

// Goes with the window's owned objects: when the window is destroyed while the list
// still exists, the list lets go of its control and is deleted.
class LImageSelectionListWindowGuard : public LWindowDeleteChildSafeListItemBase {
public:
    explicit LImageSelectionListWindowGuard(LImageSelectionList* list) : m_pList(list) {}
    ~LImageSelectionListWindowGuard() override {
        // The list comes from a local copy because deleting it is the last step here. A null
        // pointer means Forget ran, so the list outlives this guard.
        LImageSelectionList* list = m_pList;
        if (!list)
            return;
        // Cleared first so that Destroy does not look this guard up in the window's list and
        // delete it a second time while it is already being destroyed.
        list->m_pGuard = nullptr;
        list->Destroy();
        delete list;
    }
    void Forget() { m_pList = nullptr; }

private:
    LImageSelectionList* m_pList;
};

namespace {

// Taking the array by reference makes sizeof give the full buffer size. Null text becomes an empty
// caption.
void CopyCaption(char (&out)[kLFixedBufferSize], const char* text) {
    LCharsetsCopyCut(out, sizeof out, text ? text : "", text ? strlen(text) : 0);
}

// With exact false, an empty text matches every caption, so a search with it stops at the first
// item.
bool CaptionMatches(const char* caption, const QString& text, bool exact) {
    QString own = QString::fromUtf8(caption);
    return exact ? own.compare(text, Qt::CaseInsensitive) == 0
                 : own.startsWith(text, Qt::CaseInsensitive);
}

bool FileExists(const char* path) {
    struct stat info;
    // A directory of that name does not count; a link to a regular file does, since stat follows
    // links.
    return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

// The tile and caption sizes grow with the scale; tiles never shrink.
int ScaledPixels(int base, double scale) {
    // The fraction is dropped: a base of 10 at scale 1.25 gives 12.
    return int(base * scale);
}

} // namespace

LImageSelectionList::LImageSelectionList(LMacWindow& owner, const LImageSelectionListFlags& flags)
    : m_flags(flags), m_pOwner(&owner) {
    // The group with key -1 exists from the start, so AddItem can be called with that key before
    // any AddGroup.
    AddGroup(-1, "");
    // The guard covers the case where the window goes first. If the list goes first, Destroy takes
    // the guard back out of the window's list.
    m_pGuard = new LImageSelectionListWindowGuard(this);
    owner.listDeleteChildSafe.AddHead(m_pGuard);
}

LImageSelectionList::~LImageSelectionList() {
    Destroy();
}

void LImageSelectionList::Init(LMacWindow& owner, int id) {
    m_pOwner = &owner;
    m_id = id;
    LPaintControlScrollable::Init(owner, id);
    // Without a bound control there is no paint view to wire up, and the sizes stay as they were.
    if (!IsBound())
        return;
    if (LCustomCocoaScrollView* scroll = GetScrollView())
        scroll->setAutoFillBackground(false);
    dimWhenDisabled = false;
    // The paint view delivers keys and timer events to this object from here on. Destroy undoes
    // both before the control is released.
    if (LCocoaPaintControlImpl* paintView = PaintView()) {
        paintView->SetKeyHandler(this);
        paintView->SetTimerHandler(this);
        pOwnerWindow = &owner;
    }
    InitSizes();
}

void LImageSelectionList::InitSizes() {
    // The scale never drops below 1, also without an owner.
    double s = std::max(m_pOwner ? m_pOwner->GetBackingScaleFactor() : 1.0, 1.0);
    m_geometry.scale = s;
    m_captionFont.CocoaFontCreate(nullptr, float(kLSystemFontPointSize * 0.9 * s), false, false, 0);
    LPaintContext context;
    context.font = m_captionFont;
    // The box is about a thousand characters wide, so the samples break only at their own newline
    // and measure exactly two lines.
    float box = m_pOwner ? 1000 * m_pOwner->fCharWidthPixels : 10000;
    int tallest = 0;
    // The two samples can differ in height because the glyphs may come from different fonts. The
    // taller one is used, so captions in either script fit.
    for (const char* sample : {"日本\n日本", "Y\ny"}) {
        float w = 0, h = 0;
        LPaintSurface::MeasureText(
            context, w, h, sample, LBoundingBox2T<float>(0, 0, box, 1e6f),
            LDrawTextFormat(kLAlignLeft, kLAlignTop, kLTextWrap, kLTextTrimClip));
        tallest = std::max(tallest, int(std::ceil(h)));
    }
    // If measuring yields nothing, the height is estimated from the window's character height: 16
    // pixels give 24.
    if (tallest == 0 && m_pOwner)
        tallest = int(std::lround(1.5 * m_pOwner->fCharHeightPixels));
    m_geometry.captionLineHeight = tallest;
}

void LImageSelectionList::Destroy() {
    if (m_pGuard) {
        // Must come before the delete below, because the guard's destructor would otherwise
        // destroy and delete this list in the middle of its own cleanup.
        m_pGuard->Forget();
        if (m_pOwner) {
            // The list keeps no position of its guard, so it is searched by pointer. The guard is
            // deleted only once it is detached, so the window cannot delete it again.
            LListIterator<LWindowDeleteChildSafeListItemBase> it(m_pOwner->listDeleteChildSafe);
            while (!it.IsEnd() && it.Get() != m_pGuard)
                it.Next();
            if (m_pOwner->listDeleteChildSafe.Detach(it))
                delete m_pGuard;
        }
        m_pGuard = nullptr;
    }
    TimerDestroy();
    DestroyKeyHandler();
    // Removes the list's address from the view while both pointers are still set; otherwise a
    // later lookup on that view would return a dead object.
    if (view && window)
        RegisterImageSelectionList(*window, m_id, nullptr);
    m_clickMonitor = false;
    m_clickCommand = 0;
    // Another object may have taken over the timer handler since Init, so it is cleared only if it
    // is still this list.
    if (LCocoaPaintControlImpl* paintView = PaintView())
        if (paintView->GetTimerHandler() == this)
            paintView->SetTimerHandler(nullptr);
    DestroyPaintControl();
}

void LImageSelectionList::CreateClickEventMonitor() {
    // Only sets a flag. EvLButtonDown posts the command when this flag is set and the command is
    // above 0.
    m_clickMonitor = true;
}

// Keys should be unique: FindGroup returns the first match, so items meant for a later group with
// the same key would land in the earlier one.
void LImageSelectionList::AddGroup(int key, const char* caption) {
    auto group = std::make_unique<LImageSelectionListGroup>();
    group->key = key;
    CopyCaption(group->caption, caption);
    m_groups.push_back(std::move(group));
}

// Appends to the end of the given group and returns the global index, or -1 for an unknown key. It
// does not measure or repaint; that waits for the next Update.
int LImageSelectionList::AddItem(int image, const char* caption, uint64_t value, int groupKey) {
    LImageSelectionListGroup* group = FindGroup(groupKey);
    if (!group)
        return -1;
    // Adding up the sizes through the target group gives the index of the new last item. With
    // groups of 3 and 2 items, adding to the first gives 3.
    int index = 0;
    for (const auto& g : m_groups) {
        index += int(g->items.size());
        if (g.get() == group)
            break;
    }
    auto item = std::make_unique<LImageSelectionListItem>();
    item->image = image;
    item->value = value;
    CopyCaption(item->caption, caption);
    group->items.push_back(std::move(item));
    ++m_count;
    // Items of later groups move up by one, and the current index moves with its item. A value of
    // -1 is below any index and stays.
    if (m_current >= index)
        ++m_current;
    return index;
}

// The table holds only icons, so the picture is converted to one before it is stored.
int LImageSelectionList::AddImage(const LGuiJPG& jpg) {
    auto picture = std::make_unique<LGuiIcon>();
    picture->image.CreateFromCGImage(jpg.image.GetPlatformImage(), nullptr);
    m_images.push_back(std::move(picture));
    return int(m_images.size()) - 1;
}

// Replaces the whole table; null ids leave it empty. An icns resource is preferred and a JPG is
// the fallback. A number with neither adds no entry, so with 10, 11 and 12 where 11 has no image,
// 12 gets index 1.
void LImageSelectionList::SetImages(const uint32_t* ids, int count) {
    m_images.clear();
    for (int i = 0; ids && i < count; ++i) {
        std::string name = std::to_string(ids[i]);
        char path[kLFixedBufferSize] = {};
        if (LGuiGetImageResourcePath(path, name.c_str(), "icns") && FileExists(path)) {
            auto icon = std::make_unique<LGuiIcon>();
            icon->LoadFromResource(int(ids[i]));
            m_images.push_back(std::move(icon));
            continue;
        }
        auto picture = std::make_unique<LGuiJPG>();
        if (!picture->LoadFromResource(name.c_str()))
            continue;
        auto icon = std::make_unique<LGuiIcon>();
        icon->image.CreateFromCGImage(picture->image.GetPlatformImage(), nullptr);
        m_images.push_back(std::move(icon));
    }
    SetCurrentSelectionNone();
}

void LImageSelectionList::SetImageWidth(int width) {
    m_geometry.pictureWidth = width;
    // Room for the picture plus a margin: width 100 at scale 2 gives 120. A later call with 50
    // changes the picture width but leaves the tile at 120.
    m_geometry.tileWidth =
        std::max(m_geometry.tileWidth, int(width + ScaledPixels(10, m_geometry.scale)));
}

void LImageSelectionList::SetImageHeight(int height) {
    m_geometry.pictureHeight = height;
    // Uses the caption height known at this moment, so InitSizes has to run first. Height 100 with
    // a caption of 30 at scale 2 gives 100 + 30 + 32 = 162.
    m_geometry.tileHeight =
        std::max(m_geometry.tileHeight,
                 int(height + m_geometry.captionLineHeight + ScaledPixels(16, m_geometry.scale)));
}

void LImageSelectionList::Update() {
    if (!IsBound())
        return;
    int x = 0, y = 0, w = 0, h = 0;
    // The window may have moved or resized the control since the last call, so the scroll view is
    // placed anew before the base class updates.
    window->GetControlPixels(m_id, x, y, w, h);
    MoveScrollViewPixels(x, y, w, h);
    LPaintControlScrollable::Update();
}

LImageSelectionListGroup* LImageSelectionList::FindGroup(int key) const {
    for (const auto& group : m_groups)
        if (group->key == key)
            return group.get();
    return nullptr;
}

// Turns a global index into a group and a position by subtracting group sizes. With groups of 3, 0
// and 4 items, index 5 becomes position 2 of the third. Position is left alone when null is
// returned.
LImageSelectionListGroup* LImageSelectionList::GroupOf(int index, int& position) const {
    if (index < 0)
        return nullptr;
    for (const auto& group : m_groups) {
        int n = int(group->items.size());
        if (index < n) {
            position = index;
            return group.get();
        }
        index -= n;
    }
    return nullptr;
}

// Null for -1 and for indexes past the end, so callers can pass m_current unchecked.
LImageSelectionListItem* LImageSelectionList::ItemAt(int index) const {
    int position = 0;
    LImageSelectionListGroup* group = GroupOf(index, position);
    return group ? group->items[size_t(position)].get() : nullptr;
}

const LImageSelectionListItem* LImageSelectionList::GetItem(int index) const {
    return ItemAt(index);
}

bool LImageSelectionList::IsMultipleSelection() const {
    return (m_flags.flags & kLImageSelectionListMultipleSelection) != 0;
}

// Selection state must be final before this is called, because EnableControls lets the window
// react to it.
void LImageSelectionList::NotifyWindow() {
    Update();
    if (m_pOwner)
        m_pOwner->EnableControls();
}

void LImageSelectionList::SetCurrentSelection(int index) {
    if (m_count == 0)
        return;
    if (index == -1) {
        SetCurrentSelectionNone();
        return;
    }
    // Choosing the current item again does nothing, so other selected items stay selected and the
    // window is not told.
    if (index < 0 || index >= m_count || index == m_current)
        return;
    m_current = index;
    // Leaves exactly one item selected, also in multiple selection mode.
    int k = 0;
    for (const auto& group : m_groups)
        for (const auto& item : group->items)
            item->selected = k++ == index;
    NotifyWindow();
}

int LImageSelectionList::SetCurrentSelectionByCaption(const char* text, bool exact) {
    QString wanted = QString::fromUtf8(text ? text : "");
    int k = 0;
    for (const auto& group : m_groups)
        for (const auto& item : group->items) {
            if (CaptionMatches(item->caption, wanted, exact)) {
                SetCurrentSelection(k);
                return k;
            }
            ++k;
        }
    return -1;
}

void LImageSelectionList::SetCurrentSelectionNone() {
    // Returning early is enough because m_current is the lowest selected index: when it is -1, no
    // item is selected.
    if (m_count == 0 || m_current == -1)
        return;
    m_current = -1;
    for (const auto& group : m_groups)
        for (const auto& item : group->items)
            item->selected = false;
    NotifyWindow();
}

void LImageSelectionList::SetItemSelection(int index, bool toggle, bool select) {
    if (LImageSelectionListItem* item = ItemAt(index)) {
        // The select argument counts only when toggle is false.
        bool now = toggle ? !item->selected : select;
        item->selected = now;
        // Keeps m_current on the lowest selected item.
        if (now && (m_current == -1 || index < m_current)) {
            m_current = index;
            EnsureVisible(index);
        } else if (!now && index == m_current) {
            m_current = -1;
            // Only higher indexes need a look, since the current item was the lowest selected.
            // With 2, 5 and 7 selected, switching off 2 makes 5 current.
            for (int next = index + 1; next < m_count; ++next)
                if (ItemAt(next)->selected) {
                    m_current = next;
                    break;
                }
        }
    }
    NotifyWindow();
}

bool LImageSelectionList::IsItemSelected(int index) const {
    const LImageSelectionListItem* item = ItemAt(index);
    return item && item->selected;
}

int LImageSelectionList::GetSelectionCount() const {
    int n = 0;
    for (const auto& group : m_groups)
        for (const auto& item : group->items)
            n += item->selected ? 1 : 0;
    return n;
}

const char* LImageSelectionList::GetCurrentSelectionCaption() const {
    const LImageSelectionListItem* item = ItemAt(m_current);
    return item ? item->caption : nullptr;
}

void LImageSelectionList::EnsureVisible(int index) {
    const LImageSelectionListItem* item = ItemAt(index);
    if (!item || !IsBound() || !IsVScrollVisible())
        return;
    // Scrolls by the smallest amount that shows the tile: with offset 0 and a page of 300, a tile
    // ending at 420 moves the offset to 120.
    int offset = GetScrollOffsetY();
    int page = GetPageHeightPixels();
    if (item->tile.bottom > offset + page)
        SetScrollOffsetY(item->tile.bottom - page);
    else if (item->tile.top < offset)
        SetScrollOffsetY(item->tile.top);
}

void LImageSelectionList::GetNumberOfColumnsAndRows(int& columns, int& rows, int key) const {
    const LImageSelectionListGroup* group = FindGroup(key);
    if (!group) {
        columns = rows = 0;
        return;
    }
    LImageSelectionListNavigationGrid(int(group->items.size()), GetWidthPixels(),
                                      m_geometry.tileWidth, columns, rows);
}

void LImageSelectionList::GetCurrentSelectionCoordinates(int& column, int& row) const {
    column = row = 0;
    int position = 0;
    const LImageSelectionListGroup* current = GroupOf(m_current, position);
    if (!current)
        return;
    int columns = 0, rows = 0;
    for (const auto& group : m_groups) {
        if (group.get() == current)
            break;
        // Empty groups take no rows here or in SetCurrentSelection(column, row), which keeps the
        // two mappings in step.
        if (group->items.empty())
            continue;
        GetNumberOfColumnsAndRows(columns, rows, group->key);
        row += rows;
    }
    GetNumberOfColumnsAndRows(columns, rows, current->key);
    // Avoids a division by zero. At position 5 with 4 columns, after groups filling 2 rows, the
    // result is column 1, row 3.
    columns = std::max(columns, 1);
    column = position % columns;
    row += position / columns;
}

int LImageSelectionList::SetCurrentSelection(int column, int row) {
    int first = 0;
    for (const auto& group : m_groups) {
        int n = int(group->items.size());
        if (n == 0)
            continue;
        int columns = 0, rows = 0;
        GetNumberOfColumnsAndRows(columns, rows, group->key);
        if (row < rows) {
            columns = std::max(columns, 1);
            // Cells outside the grid are pulled in: a negative row becomes 0 and the column stays
            // within the row, so arrows stop at the edges and do not wrap.
            int position = std::max(row, 0) * columns + std::clamp(column, 0, columns - 1);
            // A cell behind the last tile of a short row gives the group's last item: with 7 items
            // in 4 columns, column 3 of row 1 is 7 and becomes 6.
            int index = first + std::min(position, n - 1);
            if (index != m_current)
                SetCurrentSelection(index);
            return index;
        }
        row -= rows;
        first += n;
    }
    return -1;
}

int LImageSelectionList::GetItemAtPoint(int x, int y) const {
    int k = 0;
    for (const auto& group : m_groups)
        for (const auto& item : group->items) {
            if (item->tile.Contains(x, y))
                return k;
            ++k;
        }
    return -1;
}
