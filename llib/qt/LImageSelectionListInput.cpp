// The image selection list's mouse, wheel, keys and timers.
#include "llib/qt/LImageSelectionList.h"

#include "llib/gen/LCharsets.h"
#include "llib/qt/LCommandRouting.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LMouseHandler.h"

#include <QGuiApplication>

#include <algorithm>

namespace {

// The macOS virtual key codes of the navigation keys, compared in EvKeyDown with what
// LKey::KeyCode returns.
constexpr uint32_t kKeyLeft = 123;
constexpr uint32_t kKeyRight = 124;
constexpr uint32_t kKeyDown = 125;
constexpr uint32_t kKeyUp = 126;
constexpr uint32_t kKeyHome = 115;
constexpr uint32_t kKeyPageUp = 116;
constexpr uint32_t kKeyEnd = 119;
constexpr uint32_t kKeyPageDown = 121;
// Bits 16-23 of the key word: any modifier.
constexpr uint32_t kModifierBits = 0x00FF0000u;

bool LeftButtonDown() {
    // Qt updates this state as it processes mouse events, so it is as fresh as the last event
    // handled.
    return (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
}

bool IsPrintable(char16_t ch) {
    // Leaves out the control ranges and delete: Escape (0x1B) is refused, é (0xE9) passes.
    return ch >= 0x20 && ch != 0x7F && !(ch >= 0x80 && ch < 0xA0);
}

} // namespace

// Mouse events bring only coordinates, so the keys are asked for their state at the moment of the
// call.
bool LImageSelectionList::ModifierHeld() const {
    LKey shift, command;
    shift.uKey = kLKeyShift;
    command.uKey = kLKeyCommand;
    return LKeyHandler::IsKeyPressed(shift) || LKeyHandler::IsKeyPressed(command);
}

void LImageSelectionList::HideTip() {
    if (m_pOwner)
        m_pOwner->BubbleTipHide();
}

void LImageSelectionList::EvLButtonDown(int x, int y) {
    // Remembers the tile this press selects, so that the release of the same click does not switch
    // it off again.
    m_clicked = -1;
    SetFocus();
    // Tiles are kept in content coordinates, so the vertical scroll offset is added before the
    // lookup. There is no horizontal offset to add.
    int cy = y + GetScrollOffsetY();
    int index = GetItemAtPoint(x, cy);
    bool multiple = IsMultipleSelection();
    if (multiple && ModifierHeld()) {
        // A press with a modifier on a tile that is already selected changes nothing yet;
        // EvLButtonUp switches it off.
        if (index >= 0 && !IsItemSelected(index)) {
            m_clicked = index;
            SetItemSelection(index, true, false);
        } else if (index < 0) {
            // The anchor is where a band would start, and -1 means none is pending. Being in
            // content coordinates, it stays with the tiles while the list scrolls.
            m_anchorX = x;
            m_anchorY = cy;
        }
    } else if (index < 0) {
        if (m_current != -1)
            SetCurrentSelectionNone();
        if (multiple) {
            m_anchorX = x;
            m_anchorY = cy;
        }
    } else if (!IsItemSelected(index)) {
        // A plain press on a selected tile skips this branch, so a multiple selection survives it.
        m_clicked = index;
        SetCurrentSelection(index);
    }
    // The band follows the mouse beyond the control.
    if (m_anchorX != -1)
        SetCapture();
    HideTip();
    // Sent for a press on empty space too, after the selection has been updated.
    if (m_clickMonitor && m_clickCommand > 0 && m_pOwner)
        LPostCommand(m_clickCommand, 0, m_pOwner);
}

// Only marks tiles as inside the band; their selection changes in DragSelectionFinish. Until then
// a tile can enter and leave the band freely.
void LImageSelectionList::DragSelectionUpdate(int x, int y) {
    m_bandActive = true;
    // Sorts the corners so that dragging in any direction gives a proper rectangle: anchor (200,
    // 50) and pointer (120, 90) give left 120, top 50, right 200, bottom 90.
    m_band = {std::min(m_anchorX, x), std::min(m_anchorY, y), std::max(m_anchorX, x),
              std::max(m_anchorY, y)};
    for (const auto& group : m_groups)
        for (const auto& item : group->items)
            item->insideBand = item->tile.Overlaps(m_band);
    UpdateNow();
}

void LImageSelectionList::EvMouseMove(int x, int y) {
    int cy = y + GetScrollOffsetY();
    if (!LeftButtonDown() || m_anchorX == -1) {
        m_anchorX = m_anchorY = -1;
        m_bandActive = false;
        // The button is held but the press started no band, so the move counts neither as a drag
        // nor as hovering.
        if (LeftButtonDown())
            return;
        if (IsCaptured())
            ReleaseCapture();
        EvMouseHover(x, y);
        return;
    }
    DragSelectionUpdate(x, cy);
    if (!(cy >= 0 && cy < GetPageHeightPixels()))
        TimerSet(kImageSelectionListAutoScrollTimer, kImageSelectionListAutoScrollMs);
}

void LImageSelectionList::EvTimer(int id) {
    if (id == kImageSelectionListTypeAheadTimer) {
        // A second without typing ends the search, and the next character starts a new one.
        m_typeAhead.clear();
        return;
    }
    if (id != kImageSelectionListAutoScrollTimer)
        return;
    if (!LeftButtonDown()) {
        if (m_pointerOutside) {
            DragSelectionFinish();
            if (m_pOwner)
                m_pOwner->EnableControls();
        }
        return;
    }
    LRectangle pointer;
    LMouseGetRect(pointer, PaintView());
    int offset = GetScrollOffsetY();
    int page = GetPageHeightPixels();
    int y = pointer.top;
    if (y < offset - 1 || y > offset + page) {
        // The step grows with the distance from the edge. With offset 100 and a page of 200, a
        // pointer at 310 scrolls to 110 and one at 90 scrolls to 91.
        int target = y < offset - 1 ? y + 1 : offset + (y - (offset + page));
        SetScrollOffsetY(target);
        // The pointer stays put on screen while the content moves under it, so its content
        // position shifts by the distance actually scrolled.
        y += GetScrollOffsetY() - offset;
        if (m_anchorX != -1)
            DragSelectionUpdate(pointer.left, y);
    }
    // Sets up the next step, so scrolling goes on while the button is held even if the mouse
    // rests.
    TimerSet(kImageSelectionListAutoScrollTimer, kImageSelectionListAutoScrollMs);
}

void LImageSelectionList::DragSelectionFinish() {
    m_anchorX = m_anchorY = -1;
    bool wasActive = m_bandActive;
    m_bandActive = false;
    m_band = {};
    if (IsCaptured())
        ReleaseCapture();
    // Anchor and capture are given up even when the mouse never moved far enough to start a band.
    if (!wasActive)
        return;
    int first = -1, k = 0;
    for (const auto& group : m_groups)
        for (const auto& item : group->items) {
            if (item->insideBand) {
                item->insideBand = false;
                // The band inverts what it covers: with 1 and 2 selected, a band over 2 and 3
                // leaves 1 and 3.
                item->selected = !item->selected;
                if (item->selected && first == -1)
                    first = k;
            }
            ++k;
        }
    // A current item the band switched off passes on as a deselected one does.
    if (m_current != -1 && !IsItemSelected(m_current)) {
        int next = m_current + 1;
        while (next < m_count && !IsItemSelected(next))
            ++next;
        m_current = next < m_count ? next : -1;
    }
    // A tile the band switched on below the current index takes over, which keeps m_current on the
    // lowest selected item.
    if (first != -1 && (m_current == -1 || first < m_current))
        m_current = first;
    Update();
}

void LImageSelectionList::EvLButtonUp(int x, int y) {
    if (!m_bandActive) {
        int index = GetItemAtPoint(x, y + GetScrollOffsetY());
        // Completes a modifier click on a tile that was already selected. The check against
        // m_clicked spares one that this same click has just selected.
        if (ModifierHeld() && index >= 0 && IsItemSelected(index) && index != m_clicked)
            SetItemSelection(index, true, false);
        m_anchorX = m_anchorY = -1;
        if (IsCaptured())
            ReleaseCapture();
    } else {
        // Reset before the band ends, so that no auto-scroll step is left waiting for a finished
        // drag.
        TimerReset(kImageSelectionListAutoScrollTimer);
        DragSelectionFinish();
    }
    if (m_pOwner)
        m_pOwner->EnableControls();
}

// A right press on a selected tile keeps the whole selection; on another tile it selects that one
// alone, and on empty space it clears.
void LImageSelectionList::EvRButtonDown(int x, int y) {
    int index = GetItemAtPoint(x, y + GetScrollOffsetY());
    if (index < 0)
        SetCurrentSelectionNone();
    else if (!IsItemSelected(index))
        SetCurrentSelection(index);
}

void LImageSelectionList::EvMouseWheel(int x, int y, int delta) {
    int cy = y + GetScrollOffsetY();
    int page = GetPageHeightPixels();
    if (!(x > 0 && x < GetWidthPixels() && cy > 0 && cy < page))
        return;
    // The largest offset that still fills the page, or 0 when the content fits. A positive delta
    // scrolls up: offset 50 with delta 80 stops at 0.
    int last = std::max(0, GetContentSizeVerticalPixels() - page);
    SetScrollOffsetY(std::clamp(GetScrollOffsetY() - delta, 0, last));
}

void LImageSelectionList::EvMouseHover(int x, int y) {
    if (m_bandActive || !m_pOwner)
        return;
    int offset = GetScrollOffsetY();
    int cy = y + offset;
    for (const auto& group : m_groups)
        for (const auto& item : group->items) {
            if (!item->captionRect.Contains(x, cy))
                continue;
            // A tip appears only for a caption that was cut.
            if (item->captionCut && view) {
                QPoint corner = view->mapToGlobal(QPoint(0, 0));
                double s = m_geometry.scale;
                // Qt gives the corner in logical points, so it is scaled to pixels first. A corner
                // x of 100 at scale 2 and a caption from 20 to 120 give 200 + 70 = 270.
                int sx =
                    int(corner.x() * s) + (item->captionRect.left + item->captionRect.right) / 2;
                // The caption rectangle is in content coordinates, so the scroll offset is taken
                // off to get its place on screen.
                int sy = int(corner.y() * s) + item->captionRect.bottom - offset;
                m_pOwner->BubbleTipShowAbsolute(item->caption, sx, sy);
            }
            return;
        }
    HideTip();
}

void LImageSelectionList::EvMouseIn() {
    m_pointerOutside = false;
}

void LImageSelectionList::EvMouseOut() {
    // EvTimer reads this to finish a drag whose button was released outside the control.
    m_pointerOutside = true;
    if (m_bandActive) {
        TimerReset(kImageSelectionListAutoScrollTimer);
        DragSelectionFinish();
    }
    HideTip();
}

bool LImageSelectionList::EvKeyDown(LKey key) {
    if (!view || !view->isVisible())
        return false;
    uint32_t code = key.KeyCode();
    // Plain means neither a modifier nor a character in the key word, only a key code.
    bool plain = (key.uKey & kModifierBits) == 0 && (key.uKey & 0xFFFF) == 0;
    if (plain && (code == kKeyLeft || code == kKeyRight || code == kKeyDown || code == kKeyUp))
        return MoveByArrow(code);
    if (plain &&
        (code == kKeyHome || code == kKeyPageUp || code == kKeyEnd || code == kKeyPageDown))
        return ScrollByPageKey(code);
    char16_t ch = char16_t(key.uKey & 0xFFFF);
    // Typed characters arrive with key code 0. Whatever matches none of the three kinds returns
    // false and counts as not handled.
    if (code == 0 && IsPrintable(ch) && (key.uKey & kModifierBits) == 0) {
        TypeAhead(key);
        return true;
    }
    return false;
}

bool LImageSelectionList::MoveByArrow(uint32_t code) {
    int target = -1;
    // Without a current item, any arrow selects the first one. In an empty list target stays -1.
    if (m_current == -1) {
        SetCurrentSelection(0);
        target = m_current;
    } else {
        int column = 0, row = 0;
        GetCurrentSelectionCoordinates(column, row);
        column += code == kKeyLeft ? -1 : code == kKeyRight ? 1 : 0;
        row += code == kKeyUp ? -1 : code == kKeyDown ? 1 : 0;
        target = SetCurrentSelection(column, row);
    }
    // Moving down from the last row gives -1: the selection stays and EnsureVisible does nothing.
    EnsureVisible(target);
    return true;
}

bool LImageSelectionList::ScrollByPageKey(uint32_t code) {
    // The key counts as handled even when there is nothing to scroll.
    if (!IsVScrollVisible())
        return true;
    int offset = GetScrollOffsetY();
    int page = GetPageHeightPixels();
    int last = std::max(0, GetContentSizeVerticalPixels() - page);
    // Scrolls without touching the selection. With offset 250, page 200 and last 380, page down
    // gives 380 and page up gives 50.
    int target = code == kKeyHome     ? 0
                 : code == kKeyPageUp ? std::max(offset - page, 0)
                 : code == kKeyEnd    ? last
                                      : std::min(offset + page, last);
    ScrollVerticallyToPixels(target);
    return true;
}

void LImageSelectionList::TypeAhead(LKey key) {
    TimerReset(kImageSelectionListTypeAheadTimer);
    // Keys arrive translated already: the character, lower-cased unless caps lock is on
    // (Shift never reaches here).
    char utf8[8] = {};
    if (key.bCapsLock) {
        // The second element is the terminator the conversion needs. One UTF-16 unit takes at most
        // three bytes in UTF-8, so the buffer is large enough.
        char16_t typed[2] = {key.GetCharUCS2(), 0};
        LCopyUTF8FromUnicode(utf8, typed, sizeof utf8);
    } else {
        key.GetCharUTF8Lower(utf8);
    }
    // Characters add up, so "b" then "e" searches for "be". Text without a match stays until the
    // timer clears it, and the selection does not change.
    m_typeAhead += utf8;
    int index = SetCurrentSelectionByCaption(m_typeAhead.c_str(), false);
    EnsureVisible(index);
    TimerSet(kImageSelectionListTypeAheadTimer, kImageSelectionListTypeAheadMs);
}
