/*
 * Builds a list window from the tables and shape its derived class answers, and keeps the rows in
 * step with the filters. InitDialog creates the list and its sorter, then the controls above it,
 * and either starts the fill timer or fills at once. A changed period, date or type is stored in
 * the profile and starts the zero-delay timer, whose EvTimer runs FillList; a changed search word
 * refills directly from Command. Each fill leaves its total in m_totalLine, which EnableControls
 * shows again whenever fewer than two rows are selected.
 */
#include "app/desktop/LListWindowBase.h"

#include "app/data/LBusinessDates.h"
#include "app/data/LListRowTexts.h"
#include "app/data/LProfile.h"
#include "app/desktop/LAmountColumns.h"
#include "app/desktop/LAppEntry.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LDateTime.h"
#include "llib/qt/LCocoaListView.h"
#include "llib/qt/LMacWindowListLookup.h"
#include "llib/qt/LValueControlFlags.h"

#include <QWidget>

#include <algorithm>

namespace {

// An entry's index is cast straight to ListFilterPeriodTypes and back, so the order here has to
// follow that enum.
const char* const kPeriodEntries[] = {"全て", "日にちを指定", "今日", "昨日", "今週",
                                      "先週", "今月",         "先月", nullptr};

// The gap is in pixels, but the field width counts character widths and the two heights count
// character heights, so the bar grows with the font.
constexpr int kFilterGapPixels = 8;
constexpr double kFieldChars = 17;
constexpr double kPullDownLines = 1.23;
constexpr double kPickerLines = 1.41;
// The rows a fill measures its cut columns by: the first screens of a long list.
constexpr int kFitColumnRows = 500;

std::string DayText(const LDateTime& date) {
    char text[kLFixedBufferSize] = {};
    LDateTime::GetDateYYYYHMMHDD(date.t, text);
    return text;
}

// The reverse of DayText: the given day at midnight.
LDateTime DayOf(const std::string& text) {
    LDateTime date;
    LDateTime::SetDateTime(date.t, text.c_str(), "00:00:00");
    return date;
}

} // namespace

const char* const kLListTypeEntries[] = {szaListTypes[kLListTypeRecorded],
                                         szaListTypes[kLListTypeDrafts],
                                         szaListTypes[kLListTypeAll], nullptr};

// The sorter base has an m_profile of its own, which the member of this class hides; both refer to
// the same profile, so it must outlive the window.
LListWindowBase::LListWindowBase(LProfile& profile, bool selectMode)
    : LListViewSorterMoneyAndTime(profile), m_profile(profile), m_selectMode(selectMode) {}

// Calls the virtual Tables and Shape, so it can run only on a fully constructed list, not from
// this class's constructor.
void LListWindowBase::InitDialog() {
    const LListWindowTables& tables = Tables();
    std::string banner = std::string("Tallion ") + kLAppProgramVersion;
    StatusBarSetText(banner.c_str(), 0);
    SetCaption(tables.caption);

    SetToolBarName(tables.toolBarName);
    if (tables.menu)
        SetMenu(tables.menu, tables.menuCount, tables.keys, tables.keyCount);
    SetToolBar(*this, tables.toolBar, tables.toolBarCount, tables.keys, tables.keyCount);

    AddList(tables.listId, LListFlags{});
    // A list named "Rows" keeps its widths under "RowsColumnWidths". LayoutControls and
    // DestroyDialog build the same name again, so the suffix has to change in all three places.
    const std::string widths = std::string(tables.name) + "ColumnWidths";
    LVInit(tables.listId, tables.columns, widths.c_str());
    // Select mode allows one row at a time because Choose accepts only a single selected row.
    LVSetMultipleSelection(tables.listId, !m_selectMode);
    const std::string sortName =
        tables.sortName ? tables.sortName : std::string(tables.name) + "SortSettings";
    LVSorterInit(this, tables.listId, sortName.c_str());
    // The loop reads the first entry without a null test, so a list without money columns still
    // needs an array holding just -1.
    for (const int* column = tables.moneyColumns; *column >= 0; ++column)
        AddMoneyColumn(*column);
    LFitAmountColumns(*this, tables.listId, m_profile, AmountColumns());
    // Rows filled before the window has its size, or a window made wider, leave room.
    if (LCocoaListViewManager* manager = LListManagerOfId(*this, tables.listId))
        manager->fitCutColumnsOnResize(kFitColumnRows);
    HandleLVRightClick(tables.listId, kLListCmRightClick);
    HandleLVDoubleClick(tables.listId, kLListCmDoubleClick);
    HandleLVSelChange(tables.listId, kLListCmSelectionChanged);

    const LListWindowShape shape = Shape();
    if (shape.filterBar) {
        CreateFilterBar();
        RestoreFilters();
    } else {
        CreateOwnControls();
    }
    // A fill made at once has to be followed by EnableControls here; after a timed fill EvTimer
    // calls it.
    if (shape.timedFill) {
        TimerSet(kFillTimer, 0);
    } else {
        FillList();
        EnableControls();
    }
}

// The two pull-downs get their change handlers later, in RestoreFilters, once the stored choices
// are set; setting them therefore does not run PeriodChanged or store the type again.
void LListWindowBase::CreateFilterBar() {
    AddStatic(kLListIdPeriodLabel, "期間：");
    AddPullDownList(kLListIdPeriod);
    PDLFill(kLListIdPeriod, kPeriodEntries);
    AddStatic(kLListIdStartLabel, "開始：");
    AddDateTime(kLListIdStart, LDateTimeFlags{});
    DTPInitDateOnly(kLListIdStart);
    AddStatic(kLListIdEndLabel, "終了：");
    AddDateTime(kLListIdEnd, LDateTimeFlags{});
    DTPInitDateOnly(kLListIdEnd);
    HandleDTPChange(kLListIdStart, kLListCmStartChanged);
    HandleDTPChange(kLListIdEnd, kLListCmEndChanged);
    CreateFilterField();
    if (TypeEntries()) {
        AddStatic(kLListIdTypeLabel, TypeLabel());
        AddPullDownList(kLListIdType);
        PDLFill(kLListIdType, TypeEntries());
    }
}

void LListWindowBase::CreateFilterField() {
    AddStatic(kLListIdSearchLabel, "検索ワード：");
    AddInput(kLListIdSearch, LInputFlags{});
    HandleEditTextChange(kLListIdSearch, kLListCmSearchChanged);
}

void LListWindowBase::RestoreFilters() {
    LListFilter filter;
    LListFilterRead(m_profile, Tables().name, filter);
    PDLSetCurSel(kLListIdPeriod, int(filter.period));
    ShowPeriodDates(filter.period);
    HandlePDLSelChange(kLListIdPeriod, kLListCmPeriodChanged);
    if (!TypeEntries())
        return;
    // The type is stored as its text, so an entry whose wording has changed is no longer found and
    // the default is chosen. A locked type takes the default too, whatever was stored.
    int type = filter.type.empty() ? -1 : PDLFindString(kLListIdType, filter.type.c_str());
    if (type < 0 || TypeLocked())
        type = DefaultTypeEntry();
    PDLSetCurSel(kLListIdType, type);
    EnableControl(kLListIdType, !TypeLocked());
    HandlePDLSelChange(kLListIdType, kLListCmTypeChanged);
}

// Sets both pickers for a period: today for the whole range, the stored days for chosen dates, and
// otherwise the range LQVGetDTRange works out from the period.
void LListWindowBase::ShowPeriodDates(ListFilterPeriodTypes period) {
    LDateTime start, end;
    if (period == kLListFilterPeriodAll) {
        start = end = LDateTime(LClockGetTime());
    } else if (period == kLListFilterPeriodDates) {
        start = end = LDateTime(LClockGetTime());
        LListFilter stored;
        LListFilterRead(m_profile, Tables().name, stored);
        // Both stored days have to be valid; if either is not, both pickers stay on today rather
        // than mixing a stored day with today.
        if (CheckDate(stored.dateStart.c_str()) && CheckDate(stored.dateEnd.c_str())) {
            start = DayOf(stored.dateStart);
            end = DayOf(stored.dateEnd);
        }
    } else {
        LQVGetDTRange(period, start, end);
    }
    DTPSetDateTime(kLListIdStart, start);
    DTPSetDateTime(kLListIdEnd, end);
}

void LListWindowBase::PeriodChanged() {
    const int chosen = PDLGetCurSel(kLListIdPeriod);
    // Without a selection the index is negative, and entry 0 is used instead.
    const auto period = ListFilterPeriodTypes(chosen < 0 ? 0 : chosen);
    ShowPeriodDates(period);
    LListFilterStorePeriod(m_profile, Tables().name, period);
    TimerSet(kFillTimer, 0);
}

// Keeps the start from passing the end by pulling back the picker that was just changed; the other
// one stays. With an end of 10 June, a start moved to 15 June becomes 10 June; with a start of 10
// June, an end moved to 5 June becomes 10 June.
void LListWindowBase::DateChanged(bool startChanged) {
    std::string start = DayText(DTPGetDateTime(kLListIdStart));
    std::string end = DayText(DTPGetDateTime(kLListIdEnd));
    // The day texts compare as the days do.
    if (start > end) {
        if (startChanged) {
            start = end;
            DTPSetDateTime(kLListIdStart, DayOf(start));
        } else {
            end = start;
            DTPSetDateTime(kLListIdEnd, DayOf(end));
        }
    }
    // Changing a day by hand turns the period into chosen dates, since a named period such as this
    // week may no longer match the pickers.
    PDLSetCurSel(kLListIdPeriod, int(kLListFilterPeriodDates));
    LListFilterStoreDates(m_profile, Tables().name, start.c_str(), end.c_str());
    TimerSet(kFillTimer, 0);
}

// Reads the controls and not the stored record, so it needs the filter bar to exist. The type
// stays empty for a list without a type pull-down.
LListFilter LListWindowBase::CurrentFilter() {
    LListFilter filter;
    const int period = PDLGetCurSel(kLListIdPeriod);
    filter.period = ListFilterPeriodTypes(period < 0 ? 0 : period);
    filter.dateStart = DayText(DTPGetDateTime(kLListIdStart));
    filter.dateEnd = DayText(DTPGetDateTime(kLListIdEnd));
    if (TypeEntries()) {
        char type[kLFixedBufferSize] = {};
        PDLGetText(kLListIdType, type);
        filter.type = type;
    }
    return filter;
}

std::string LListWindowBase::SearchWord() {
    char word[kLFixedBufferSize] = {};
    return GetTextAndTrim(kLListIdSearch, word);
}

std::string LListWindowBase::RowKey(int row) {
    LStringLongTemplate<char> key;
    LVGetColumnString(Tables().listId, row, Tables().keyColumn, key);
    return key.c_str();
}

int LListWindowBase::SingleSelectedRow() {
    const int list = Tables().listId;
    return LVGetSelCount(list) == 1 ? LVGetFirstSel(list) : -1;
}

// Goes through the rows from the top in their present order, so when several rows have the same
// key the first one is selected.
bool LListWindowBase::SelectKey(const std::string& key) {
    const int list = Tables().listId;
    for (int row = 0; row < LVGetCount(list); ++row)
        if (RowKey(row) == key) {
            LVSetCurSel(list, row);
            LVEnsureVisible(list, row);
            return true;
        }
    return false;
}

// Reads the current row's key before LVClear removes the rows, and restores the selection only
// after sorting, because row indexes are not final until then. With several rows selected, only
// the first counts as current.
void LListWindowBase::FillList() {
    const LListWindowShape shape = Shape();
    const int list = Tables().listId;
    const int current = LVGetFirstSel(list);
    const std::string currentKey = current >= 0 ? RowKey(current) : std::string();
    BeforeClearRows();
    LVClear(list);
    m_totalLine = AddRows();
    LVSorterSort();
    // A column cut while the window has room beside it gets what its cells need.
    if (LCocoaListViewManager* manager = LListManagerOfId(*this, list))
        manager->fitFixedColumnsWithinRoom(kFitColumnRows);
    if (shape.keepCurrentKey) {
        // If the filters have removed that key, SelectKey finds nothing and no row is selected in
        // its place.
        if (current >= 0)
            SelectKey(currentKey);
    } else if (current >= 0 && LVGetCount(list) > 0) {
        // When fewer rows remain, the last one is taken: index 9 in a list that now has 5 rows
        // becomes 4.
        const int row = std::min(current, LVGetCount(list) - 1);
        LVSetCurSel(list, row);
        LVEnsureVisible(list, row);
    }
    if (shape.totalLine)
        StatusBarSetText(m_totalLine.c_str(), 0);
}

// The timer id is ignored, so a list that runs a timer of its own must override this, or each of
// its ticks refills the rows.
void LListWindowBase::EvTimer(int) {
    FillList();
    RelayoutControls();
    EnableControls();
}

// Brings the status text, commands and date pickers in line with the present selection and
// filters. Command calls it after each command it handles itself, so handlers need not do so.
void LListWindowBase::EnableControls() {
    if (!IsWindowValid())
        return;
    const LListWindowShape shape = Shape();
    if (shape.totalLine) {
        const std::string status =
            LVGetSelCount(Tables().listId) > 1 ? SelectionLine() : m_totalLine;
        StatusBarSetText(status.c_str(), 0);
    }
    EnableCommands();
    const bool rows = LVGetCount(Tables().listId) > 0;
    // Set after EnableCommands, so a state that a list gives these two menu items there is
    // overwritten.
    EnableMenuItem(FindCommand(), rows);
    EnableMenuItem(FindNextCommand(), rows && HasFindText());
    if (!shape.filterBar)
        return;
    // The pickers have no effect on a period that covers everything, so they are disabled for it.
    const bool dates = PDLGetCurSel(kLListIdPeriod) != int(kLListFilterPeriodAll);
    EnableControl(kLListIdStart, dates);
    EnableControl(kLListIdEnd, dates);
}

// Without a single selected row the earlier m_chosenKey is left as it was.
bool LListWindowBase::Choose() {
    const int row = SingleSelectedRow();
    if (row < 0)
        return false;
    m_chosenKey = RowKey(row);
    return true;
}

// Outside select mode OK needs no row. In select mode a false answer goes with a tip at the list,
// and the key is already copied when the answer is true.
bool LListWindowBase::CmOk() {
    if (!m_selectMode)
        return true;
    if (Choose())
        return true;
    BubbleTipShow(bubbleTip, Tables().listId, Tables().chooseText, 2);
    return false;
}

void LListWindowBase::Command(int id, int detail) {
    const LListWindowTables& tables = Tables();
    // A list may number its Find commands differently; they are turned into the shared ids before
    // the switch, so that its cases need only those.
    if (id == FindCommand())
        id = kLListCmFind;
    else if (id == FindNextCommand())
        id = kLListCmFindNext;
    switch (id) {
    case kLListCmNew:
        CmNew();
        break;
    case kLListCmDelete:
        CmDelete();
        break;
    case kLListCmEdit:
        CmEdit();
        break;
    case kLListCmDoubleClick:
        if (!m_selectMode) {
            CmEdit();
            break;
        }
        [[fallthrough]];
    case kLListCmChoose:
        // The window closes through the cancel command even after a choice, so the caller tells
        // the two apart by GetChosenKey, which stays empty when nothing was chosen.
        if (m_selectMode && Choose())
            PostCommand(kCmCancel);
        break;
    case kLListCmRightClick:
        CmContextMenu();
        break;
    case kLListCmFind:
        m_finder.Find(*this, tables.listId, tables.findColumns, tables.findTexts);
        break;
    case kLListCmFindNext:
        m_finder.FindNext(*this, tables.listId, tables.findColumns, tables.findTexts);
        break;
    // Nothing to do but reach EnableControls below; without this case the id would go to
    // LFrameWindow and the status line would not follow the selection.
    case kLListCmSelectionChanged:
        break;
    case kLListCmRefill:
    case kLListCmSearchChanged:
        // These two refill before returning, without the timer, so the rows are already new when
        // EnableControls runs.
        FillList();
        break;
    case kLListCmTypeChanged: {
        char type[kLFixedBufferSize] = {};
        PDLGetText(kLListIdType, type);
        LListFilterStoreType(m_profile, tables.name, type);
        TimerSet(kFillTimer, 0);
        break;
    }
    case kLListCmPeriodChanged:
        PeriodChanged();
        break;
    case kLListCmStartChanged:
    case kLListCmEndChanged:
        DateChanged(id == kLListCmStartChanged);
        break;
    case kLListCmSyncCloud:
    case kLListCmWakeItemSync:
        PostParentCommand(id);
        break;
    default:
        // Commands passed to the frame window return without EnableControls, unlike the cases
        // above.
        LFrameWindow::Command(id, detail);
        return;
    }
    EnableControls();
}

bool LListWindowBase::EvKeyDown(LKey key) {
    // The frame window gets the key first, so Escape and Command-W close the list only when it has
    // not used them.
    if (LFrameWindow::EvKeyDown(key))
        return true;
    if (key == LKey(kLKeyEscape, false) || key == LKey(kLKeyCommand | 'W', false)) {
        PostCommand(kCmCancel);
        return true;
    }
    return false;
}

void LListWindowBase::DestroyDialog() {
    // Stopped before the list view is destroyed, so that no pending fill can reach a list that is
    // gone.
    TimerDestroy();
    const std::string widths = std::string(Tables().name) + "ColumnWidths";
    LVDestroy(Tables().listId, widths.c_str());
    // Open restores the window under the list's name; the tool bar has a name of its own.
    WindowSizeSettingsStore(Tables().name);
}

// Places the filter controls in one row if they fit, otherwise in two, and returns the y where the
// list begins.
int LListWindowBase::LayoutFilterBar(int x, int y, int width) {
    struct Item {
        int id;
        int width;
        double lines;
    };
    auto textWidth = [this](int id) {
        QWidget* control = GetControl(id);
        return control ? control->sizeHint().width() : 0;
    };
    const int field = int(fCharWidthPixels * kFieldChars + 0.5);
    // A picker is never narrower than 13 characters, even when its control is missing or gives a
    // smaller size hint.
    const int picker = std::max(textWidth(kLListIdStart), int(fCharWidthPixels * 13));
    std::vector<Item> first = {
        {kLListIdPeriodLabel, textWidth(kLListIdPeriodLabel), kPullDownLines},
        {kLListIdPeriod, field, kPullDownLines},
        {kLListIdStartLabel, textWidth(kLListIdStartLabel), kPullDownLines},
        {kLListIdStart, picker, kPickerLines},
        {kLListIdEndLabel, textWidth(kLListIdEndLabel), kPullDownLines},
        {kLListIdEnd, picker, kPickerLines}};
    std::vector<Item> second = {
        {kLListIdSearchLabel, textWidth(kLListIdSearchLabel), kPullDownLines},
        {kLListIdSearch, field, kPullDownLines}};
    if (TypeEntries()) {
        second.push_back({kLListIdTypeLabel, textWidth(kLListIdTypeLabel), kPullDownLines});
        second.push_back({kLListIdType, field, kPullDownLines});
    }
    // Counts a gap before each item and one after the last.
    auto rowWidth = [](const std::vector<Item>& items) {
        int sum = 0;
        for (const Item& item : items)
            sum += item.width + kFilterGapPixels;
        return sum + kFilterGapPixels;
    };
    const int rowHeight = int(fCharHeightPixels * kPickerLines + 0.5);
    auto place = [&](const std::vector<Item>& items, int top) {
        int left = x + kFilterGapPixels;
        for (const Item& item : items) {
            // With a character height of 20 pixels the row is 28 high and a pull-down 25, so the
            // pull-down is placed 1 pixel down to look centred beside the pickers.
            const int height = int(fCharHeightPixels * item.lines + 0.5);
            MoveControlPixels(item.id, left, top + (rowHeight - height) / 2, item.width, height);
            left += item.width + kFilterGapPixels;
        }
    };
    const int top = y + kFilterGapPixels;
    // Joined, the two rows share the gap between them, which both widths include, so one is taken
    // off: 6 and 4 items need 11 gaps, not 7 plus 5.
    if (rowWidth(first) + rowWidth(second) - kFilterGapPixels <= width) {
        std::vector<Item> all = first;
        all.insert(all.end(), second.begin(), second.end());
        place(all, top);
        return top + rowHeight + kFilterGapPixels;
    }
    // Two rows: the labels as wide as the widest, so the fields line up.
    int label = 0;
    for (auto* items : {&first, &second})
        for (size_t i = 0; i < items->size(); i += 2)
            label = std::max(label, (*items)[i].width);
    for (auto* items : {&first, &second})
        for (size_t i = 0; i < items->size(); i += 2)
            (*items)[i].width = label;
    place(first, top);
    place(second, top + rowHeight + kFilterGapPixels);
    // With y at 0 and a row height of 28 this gives 80, against 44 for the single row.
    return top + 2 * rowHeight + 2 * kFilterGapPixels;
}

void LListWindowBase::LayoutControls(int x, int y, int width, int height) {
    const int listTop =
        Shape().filterBar ? LayoutFilterBar(x, y, width) : LayoutOwnControls(x, y, width);
    const std::string widths = std::string(Tables().name) + "ColumnWidths";
    // The height is held at 0 when the controls above take up more than the window has.
    LVMovePixels(Tables().listId, Tables().columns, x, listTop, width,
                 std::max(0, y + height - listTop), widths.c_str());
}
