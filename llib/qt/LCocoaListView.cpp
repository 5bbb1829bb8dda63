/*
 * Builds a table with a header on top of the outline view classes. The view draws, takes the mouse
 * and owns a manager; the manager makes the columns from a table ended by a null title, sets their
 * widths and sorts the rows. Rows keep their cells behind themselves in one block, or only point
 * to shared texts until a cell object is asked for. Public calls name a column mostly by its data
 * column, which modelColumnOfData turns into a header section. Code that sets widths in bulk
 * raises m_bAdjustingWidths so that the resize handler stays out of it.
 */
#include "llib/qt/LCocoaListView.h"

#include "llib/gen/LUserSettings.h"
#include "llib/qt/LCocoaListViewDelegate.h"
#include "llib/qt/LCommandRouting.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LMacWindowManager.h"
#include "llib/qt/LScrollView.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <numeric>
#include <string>
#include <vector>

namespace {
constexpr int kCheckboxColumnWidth = 20;
constexpr int kColumnSpacing = 12;
constexpr double kMaxStoredWidth = 100000;

// A stored width that is not a plain number of points in range gives the default.
double StoredWidth(const char* section, const char* key, double defaultWidth) {
    char text[kLFixedBufferSize];
    LUserSettingGetString(section, key, "", text);
    char* end = nullptr;
    double width = std::strtod(text, &end);
    // An empty setting leaves end at text, and "120x" leaves a character behind the number; both
    // give the default. The upper bound also keeps the result in the range of int, to which
    // ReadWidths casts it.
    if (end == text || *end || !std::isfinite(width) || width < 0 || width > kMaxStoredWidth)
        return defaultWidth;
    return width;
}

// The width a header section needs for its title with room for the sort arrow.
int HeaderTitleWidth(QHeaderView* header, const QString& title) {
    QStyleOptionHeader option;
    option.initFrom(header);
    option.text = title;
    // The arrow is counted in even for an unsorted column, so a later sort does not cut the title.
    option.sortIndicator = QStyleOptionHeader::SortDown;
    return header->style()
        ->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header)
        .width();
}
} // namespace

// --- Row model ---

static_assert(sizeof(LCocoaListViewRowModel) % alignof(LCocoaListViewRowModel::Cell) == 0,
              "the cells follow the row");

// Row and cells share one allocation: for 3 columns the row is followed by three Cells. The cells
// are built first because the row's constructor takes their address. That address, right behind
// the row, is how the destructor later recognises this layout, so m_cells must not be pointed
// elsewhere for such a row.
std::unique_ptr<LCocoaListViewRowModel> LCocoaListViewRowModel::Make(int columnCount) {
    const size_t count = size_t(std::max(columnCount, 1));
    void* block = ::operator new(sizeof(LCocoaListViewRowModel) + count * sizeof(Cell));
    auto* cells = reinterpret_cast<Cell*>(static_cast<LCocoaListViewRowModel*>(block) + 1);
    for (size_t i = 0; i < count; ++i)
        new (cells + i) Cell();
    return std::unique_ptr<LCocoaListViewRowModel>(new (block)
                                                       LCocoaListViewRowModel(count, cells));
}

// Makes a row inside storage that only points to texts. The strings must outlive the row, since
// MakeSharedCells hands the same addresses on to the cells. texts must not be null: a null
// m_sharedTexts means that the cells exist. The count is clamped to between 1 and the number of
// columns, so 5 texts for 3 columns count as 3, and texts[0] must exist even for a count of 0.
std::unique_ptr<LCocoaListViewRowModel>
LCocoaListViewRowModel::MakeShared(std::pmr::memory_resource& storage, int columnCount,
                                   const std::string* texts, int textCount, uint64_t data) {
    const size_t count = size_t(std::max(columnCount, 1));
    void* block = storage.allocate(sizeof(LCocoaListViewRowModel), alignof(LCocoaListViewRowModel));
    std::unique_ptr<LCocoaListViewRowModel> row(new (block) LCocoaListViewRowModel(count, nullptr));
    row->m_inStorage = true;
    row->m_sharedTexts = texts;
    row->m_sharedCount = std::clamp(textCount, 1, int(count));
    row->m_sharedData = data;
    row->itemCount = row->m_sharedCount;
    return row;
}

// A destroying delete has to run the destructor itself. The flag is read before that, as the row
// is gone afterwards. Memory from a storage is not freed here; it stays with the memory resource.
void LCocoaListViewRowModel::operator delete(LCocoaListViewRowModel* row,
                                             std::destroying_delete_t) {
    const bool inStorage = row->m_inStorage;
    row->~LCocoaListViewRowModel();
    if (!inStorage)
        ::operator delete(row);
}

LCocoaListViewRowModel::LCocoaListViewRowModel(size_t count, Cell* cells)
    : m_cellCount(count), m_cells(cells) {}

LCocoaListViewRowModel::~LCocoaListViewRowModel() {
    // Cells elsewhere than behind the row come from MakeSharedCells and are freed as an array; for
    // a shared row that never made any the pointer is null, which delete[] accepts. Cells behind
    // the row are only destroyed, since their memory goes with the row's block.
    if (m_cells != reinterpret_cast<Cell*>(this + 1)) {
        delete[] m_cells;
        return;
    }
    for (size_t i = m_cellCount; i > 0; --i)
        m_cells[i - 1].~Cell();
}

// Turns a shared row into one with real cells. Call it only while m_sharedTexts is set, or the
// earlier array is lost. Cells are made for all columns, but only those with a shared text count
// as written; itemCount already includes them. Clearing m_sharedTexts at the end marks the change
// as done.
void LCocoaListViewRowModel::MakeSharedCells() {
    m_cells = new Cell[m_cellCount];
    for (int column = 0; column < m_sharedCount; ++column) {
        m_cells[column].written = true;
        m_cells[column].text.Share(&m_sharedTexts[column]);
    }
    m_cells[0].canShowImage = true;
    m_cells[0].data = m_sharedData;
    m_sharedTexts = nullptr;
}

// Gives null for a column never written. A shared row has to make its cells here because the
// caller gets a cell object; getColumnText and getColumnData answer without that cost.
LCocoaOutlineViewItemModel* LCocoaListViewRowModel::itemForColumn(int column) {
    if (column < 0 || size_t(column) >= m_cellCount)
        return nullptr;
    if (m_sharedTexts) {
        if (column >= m_sharedCount)
            return nullptr;
        MakeSharedCells();
    }
    return m_cells[column].written ? &m_cells[column] : nullptr;
}

LCocoaOutlineViewItemModel* LCocoaListViewRowModel::getOrCreateItem(int column) {
    if (column < 0 || size_t(column) >= m_cellCount)
        return nullptr;
    if (m_sharedTexts)
        MakeSharedCells();
    Cell& item = m_cells[column];
    if (!item.written) {
        item.written = true;
        // The first cell written may show the image, whichever column it is in: if column 2 is
        // written before column 0, column 2 gets it.
        item.canShowImage = itemCount == 0;
        ++itemCount;
    }
    return &item;
}

const std::string* LCocoaListViewRowModel::getColumnText(int column) {
    if (!m_sharedTexts)
        return LCocoaOutlineViewRowModel::getColumnText(column);
    // Read straight from the shared array, so drawing or sorting such rows allocates no cells.
    return column >= 0 && column < m_sharedCount ? &m_sharedTexts[column] : nullptr;
}

uint64_t LCocoaListViewRowModel::getColumnData(int column) {
    if (!m_sharedTexts)
        return LCocoaOutlineViewRowModel::getColumnData(column);
    return column == 0 ? m_sharedData : 0;
}

// --- View ---

LCocoaListViewHeader::LCocoaListViewHeader(LMacWindow* window, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), pWindow(window) {
    setSectionsMovable(false);
    setSortIndicatorShown(false);
    setStretchLastSection(false);
}

void LCocoaListViewHeader::contextMenuEvent(QContextMenuEvent* event) {
    // A negative id means that no command is set for the click, and Qt's own handling goes on.
    if (LGetCommandId(this, keyCmdCtrlRightClick) >= 0) {
        LSendCommandWithKey(this, keyCmdCtrlRightClick, pWindow);
        event->accept();
        return;
    }
    QHeaderView::contextMenuEvent(event);
}

LCocoaListViewImpl::LCocoaListViewImpl(const QRect& rect, LMacWindow* window, QWidget* parent)
    : LCocoaOutlineViewImpl(rect, window, parent) {
    // The header must be replaced before a manager is made: the manager connects to the header it
    // finds and sizes its sections, and all that would go with the old header.
    setHeader(new LCocoaListViewHeader(window, this));
    setAlternatingRowColors(false);
    setIndentation(0);
}

LCocoaListViewImpl::~LCocoaListViewImpl() {
    // The manager goes while the view is still a list view.
    setBaseManager(nullptr);
}

// Makes the list inside a scroll view, and it is the scroll view that the window registers under
// the id. No manager exists yet; LCocoaListViewManager::Create adds it, and until then manager()
// is null, which resizeEvent, editItem and the bounds methods allow for.
LCocoaListViewImpl* LCocoaListViewImpl::Create(LMacWindow& window, int id, const LListFlags& flags,
                                               const QRect& rect) {
    auto* scroll = new LCustomCocoaScrollView(window.hWindow, id);
    scroll->setGeometry(rect);
    // The list scrolls itself; the scroll view only carries the id and the frame.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new LCocoaListViewImpl(QRect(0, 0, rect.width(), rect.height()), &window, nullptr);
    list->setID(id);
    list->setDefaultSettingsAndFlags(flags);
    list->setScrollView(scroll);
    scroll->SetSubView(list);
    // One Tab stop: the focus given to the frame goes to the list.
    scroll->setFocusProxy(list);
    window.RegisterControl(scroll, id);
    scroll->show();
    return list;
}

void LCocoaListViewImpl::setDefaultSettingsAndFlags(const LListFlags& flags) {
    header()->setSectionsMovable(false);
    m_bSelectionRequired = flags.SelectionRequired();
    setSingleRowSelection(flags.SingleSelection());
    // Must be set before the manager is made, whose constructor reads it to decide whether the
    // first column can be edited.
    setEditable(flags.Editable());
    setSortableHeader(flags.SortableHeader());
}

LCocoaListViewManager* LCocoaListViewImpl::manager() const {
    // The cast is unchecked, so setBaseManager may be given only an LCocoaListViewManager or null
    // for this view.
    return static_cast<LCocoaListViewManager*>(baseManager());
}

void LCocoaListViewImpl::setDefaultText(const char* text) {
    m_defaultText = text ? QString::fromUtf8(text) : QString();
    viewport()->update();
}

void LCocoaListViewImpl::setBackgroundImage(const QPixmap& image) {
    m_backgroundImage = image;
    viewport()->update();
}

QRect LCocoaListViewImpl::backgroundImageRect() const {
    if (m_backgroundImage.isNull())
        return {};
    // The size is in points, so a 200 pixel wide image with a ratio of 2 counts as 100.
    // QRect::right() is one less than the real edge, hence the + 1: in a viewport of 300 by 200 an
    // image of 100 by 50 starts at (200, 150).
    QSize size = m_backgroundImage.deviceIndependentSize().toSize();
    QRect visible = viewport()->rect();
    return QRect(visible.right() + 1 - size.width(), visible.bottom() + 1 - size.height(),
                 size.width(), size.height());
}

void LCocoaListViewImpl::paintEvent(QPaintEvent* event) {
    LCocoaOutlineViewImpl::paintEvent(event);
    QPainter painter(viewport());
    if (model() && model()->rowCount({}) == 0 && !m_defaultText.isEmpty()) {
        QFont font = this->font();
        font.setPointSizeF(font.pointSizeF() + 1);
        painter.setFont(font);
        painter.setPen(QColor(Qt::darkGray));
        QRect area = viewport()->rect();
        painter.drawText(QRect(area.x(), kDefaultTextTop, area.width(), area.height()),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_defaultText);
    }
    if (!m_backgroundImage.isNull()) {
        painter.setOpacity(kBackgroundImageOpacity);
        painter.drawPixmap(backgroundImageRect(), m_backgroundImage);
    }
}

void LCocoaListViewImpl::resizeEvent(QResizeEvent* event) {
    LCocoaOutlineViewImpl::resizeEvent(event);
    if (!manager())
        return;
    // Both ways end in stretchColumns; the first one widens cut fixed columns before that.
    if (manager()->fitCutColumnRows() > 0)
        manager()->fitFixedColumnsWithinRoom(manager()->fitCutColumnRows());
    else
        manager()->stretchColumns();
}

void LCocoaListViewImpl::mousePressEvent(QMouseEvent* event) {
    // A required selection is not emptied by a click on empty space.
    if (m_bSelectionRequired && !indexAt(event->position().toPoint()).isValid() &&
        selectionModel() && selectionModel()->hasSelection()) {
        event->accept();
        return;
    }
    LCocoaOutlineViewImpl::mousePressEvent(event);
}

void LCocoaListViewImpl::SendFocusCommand() {
    LSendCommandWithKey(this, keyCmdTextFocusSet, pWindow);
}

void LCocoaListViewImpl::editItem(int row, int column) {
    LCocoaListViewManager* owner = manager();
    if (!owner || row < 0 || uint64_t(row) >= owner->rowCount() || column < 0 ||
        column >= model()->columnCount({}))
        return;
    // A waiting reload is done first, so that the index looked up next belongs to the rows as they
    // are now.
    owner->ReloadAndRestoreSelectionsNow(true);
    QModelIndex cell = owner->model()->IndexOfNode(owner->treeNodeOfRow(row), column);
    if (!cell.isValid())
        return;
    setCurrentIndex(cell);
    edit(cell);
}

QRect LCocoaListViewImpl::getRowBounds(int row) {
    LCocoaListViewManager* owner = manager();
    if (!owner || row < 0)
        return {};
    owner->ReloadAndRestoreSelectionsNow(true);
    QModelIndex first = owner->model()->IndexOfNode(owner->treeNodeOfRow(row), 0);
    if (!first.isValid())
        return {};
    QRect rect = visualRect(first);
    return QRect(0, rect.top(), viewport()->width(), rect.height());
}

QRect LCocoaListViewImpl::getCellBounds(int row, int column) {
    LCocoaListViewManager* owner = manager();
    if (!owner || row < 0)
        return {};
    owner->ReloadAndRestoreSelectionsNow(true);
    QModelIndex cell = owner->model()->IndexOfNode(owner->treeNodeOfRow(row), column);
    return cell.isValid() ? visualRect(cell) : QRect();
}

// --- Manager: columns ---

LCocoaListViewManager::LCocoaListViewManager(LCocoaListViewImpl* view,
                                             const LVColDynamicGlobal* table,
                                             const char* settingsSection, LMacWindow* window)
    : LCocoaOutlineViewManager(view, window) {
    float charWidth =
        window && window->pWindowManager ? window->pWindowManager->fCharWidthPoints : 8;
    int count = 0;
    while (table && table[count].title)
        ++count;
    if (count > 0) {
        // The model is told the first and last new column, both included, before the columns are
        // added and again after. With an empty table there is no such range, so the calls are left
        // out.
        m_pModel->AddColumnsBegin(0, count - 1);
        for (int i = 0; i < count; ++i) {
            const LVColDynamicGlobal& row = table[i];
            LCocoaOutlineViewColumn column;
            column.identifier = QString::asprintf("%s_%d", row.title, i);
            column.title = QString::fromUtf8(row.title);
            column.alignment = int(row.alignment);
            column.dataColumn = i;
            column.stretch = row.stretch != 0;
            // The wider of the table's width and the title counts: 10 characters of 7.5 points
            // give 75, but a title needing 90 makes the minimum 90.
            column.minWidth = std::max(int(charWidth * float(row.width)),
                                       HeaderTitleWidth(header(), column.title));
            column.editable = view->editable() && i == 0;
            m_columns.push_back(column);
            m_prototypeAscending.push_back(true);
        }
        m_nDataColumns = count;
        m_pModel->AddColumnsEnd();
    }
    m_sort = {0, true};
    // The sections exist only after AddColumnsEnd, so the widths cannot be set earlier.
    ReadWidths(settingsSection);
    m_pDelegate = new LCocoaListViewDelegate(this);
    view->setItemDelegate(m_pDelegate);
    // Keeps the user from dragging a column below its minimum: dragged to 40 with a minimum of 60,
    // it goes back to 60. The flag stops the handler from answering its own resize and leaves the
    // manager's bulk changes alone.
    connect(header(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        const LCocoaOutlineViewColumn* resized = column(section);
        if (m_bAdjustingWidths || !resized || size >= resized->minWidth ||
            header()->isSectionHidden(section))
            return;
        m_bAdjustingWidths = true;
        header()->resizeSection(section, resized->minWidth);
        m_bAdjustingWidths = false;
    });
}

LCocoaListViewManager::~LCocoaListViewManager() {
    // A Qt view does not own its delegate and would keep a pointer to this one. The view must
    // still be alive here, which its destructor ensures by dropping the manager first.
    if (m_pView->itemDelegate() == m_pDelegate)
        m_pView->setItemDelegate(nullptr);
}

LCocoaListViewManager* LCocoaListViewManager::Create(LCocoaListViewImpl* view,
                                                     const LVColDynamicGlobal* columns,
                                                     const char* settingsSection,
                                                     LMacWindow* window) {
    // The view becomes the owner. The pointer returned is only borrowed and ends with the view or
    // with its next setBaseManager.
    auto manager = std::make_unique<LCocoaListViewManager>(view, columns, settingsSection, window);
    LCocoaListViewManager* made = manager.get();
    made->adjustColumns(columns);
    view->setBaseManager(std::move(manager));
    return made;
}

QHeaderView* LCocoaListViewManager::header() const {
    return m_pView->header();
}

const QString& LCocoaListViewManager::columnID(int column) const {
    static const QString none;
    int modelColumn = modelColumnOfData(column);
    return modelColumn < 0 ? none : m_columns[size_t(modelColumn)].identifier;
}

// Sets each data column to its stored width, but not below its minimum: 30 stored with a minimum
// of 50 gives 50. Keys count from 1, so data column 0 reads "ColumnWidth1". Without a section the
// minimum is used. The flag is cleared at the end, not restored, so this must not run inside
// another stretch of code that relies on it.
void LCocoaListViewManager::ReadWidths(const char* section) {
    m_bAdjustingWidths = true;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const LCocoaOutlineViewColumn& column = m_columns[i];
        if (column.dataColumn < 0)
            continue;
        double width = column.minWidth;
        if (section && *section) {
            char key[32];
            std::snprintf(key, sizeof key, "ColumnWidth%d", column.dataColumn + 1);
            width = StoredWidth(section, key, column.minWidth);
        }
        header()->resizeSection(int(i), std::max(int(width), column.minWidth));
    }
    m_bAdjustingWidths = false;
}

void LCocoaListViewManager::adjustColumns(const LVColDynamicGlobal* table) {
    for (int i = 0; table && table[i].title; ++i) {
        QString prefix = QString::fromUtf8(table[i].title) + QLatin1Char('_');
        for (auto& column : m_columns)
            if (column.dataColumn >= 0 && column.identifier.startsWith(prefix)) {
                // Replaces the minimum from the constructor and may lower it: a table width of 10
                // gives 8 * 10 - 12 = 68, unless the title needs more. A section that is already
                // wider keeps its width.
                column.minWidth = std::max({8 * table[i].width - kColumnSpacing,
                                            HeaderTitleWidth(header(), column.title), 0});
                int logical = int(&column - m_columns.data());
                if (header()->sectionSize(logical) < column.minWidth)
                    header()->resizeSection(logical, column.minWidth);
                break;
            }
    }
    stretchColumns();
    reloadAndRestoreSelections();
}

// Shares what the visible fixed columns leave over among the stretching ones. Each gets at least
// its minimum; room beyond the minimums first goes towards the content widths, and what is left
// after that is split evenly. If even the minimums do not fit, the columns run past the viewport.
void LCocoaListViewManager::stretchColumns() {
    int available = m_pView->viewport()->width();
    std::vector<size_t> stretching;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (header()->isSectionHidden(int(i)))
            continue;
        if (m_columns[i].stretch)
            stretching.push_back(i);
        else
            available -= std::max(header()->sectionSize(int(i)), m_columns[i].minWidth);
    }
    if (stretching.empty())
        return;
    long long least = 0, wanted = 0;
    for (size_t i : stretching) {
        least += m_columns[i].minWidth;
        wanted += std::max(m_columns[i].minWidth, m_columns[i].contentWidth);
    }
    m_bAdjustingWidths = true;
    long long spare = std::max(0LL, available - wanted);
    // Minimums 50 and 50 with contents 80 and 60 make least 100 and wanted 140. With 120
    // available, squeezed is 20 and beyond 40: the first gets 30 * 20 / 40 = 15, the second 10 * 5
    // / 10 = 5, so the widths are 65 and 55. Taking each grant off the totals leaves no rounding
    // loss. With 151 available both reach their content and the spare 11 is split into 5 and 6.
    long long squeezed = std::clamp<long long>(available - least, 0, wanted - least);
    long long beyond = wanted - least;
    for (size_t n = 0; n < stretching.size(); ++n) {
        const LCocoaOutlineViewColumn& column = m_columns[stretching[n]];
        const long long want = std::max(column.minWidth, column.contentWidth) - column.minWidth;
        // Equal shares of the spare room, the last one taking what division leaves.
        const long long share = spare / static_cast<long long>(stretching.size() - n);
        spare -= share;
        const long long grant = beyond > 0 ? want * squeezed / beyond : 0;
        squeezed -= grant;
        beyond -= want;
        header()->resizeSection(int(stretching[n]), int(column.minWidth + grant + share));
    }
    m_bAdjustingWidths = false;
}

// Measures the first rows of one column in the view's font, with the icon and its margin added
// where a cell has an image. No rows give 0, so callers compare the result with the present width.
int LCocoaListViewManager::widestCell(const LCocoaOutlineViewColumn& column, int rows) const {
    // The item views' text margin on each side of a cell.
    const int margin =
        2 * (m_pView->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_pView) + 1);
    const QFontMetrics metrics = m_pView->fontMetrics();
    LStringLongTemplate<char> text;
    int widest = 0;
    for (int row = 0; row < rows; ++row) {
        getItemLongText(text, row, column.dataColumn);
        int width = metrics.horizontalAdvance(QString::fromUtf8(text.c_str())) + margin;
        if (getItemImage(row, column.dataColumn) >= 0)
            width += m_pView->iconSize().width() + margin;
        widest = std::max(widest, width);
    }
    return widest;
}

// Widens fixed columns whose cells are cut, using only room that is free while the stretching
// columns are counted at their minimum. Columns are served in model order: with 30 free, a first
// one lacking 20 gets it all and a second one lacking 25 gets 10. Minimums stay as they are, so
// the user can narrow the columns again. maxRows limits how many rows are measured.
void LCocoaListViewManager::fitFixedColumnsWithinRoom(int maxRows) {
    const int rows = std::min(int(rowCount()), maxRows);
    int room = m_pView->viewport()->width();
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (!header()->isSectionHidden(int(i)))
            room -= m_columns[i].stretch ? m_columns[i].minWidth : header()->sectionSize(int(i));
    m_bAdjustingWidths = true;
    for (size_t i = 0; i < m_columns.size() && room > 0; ++i) {
        const LCocoaOutlineViewColumn& column = m_columns[i];
        if (column.stretch || column.dataColumn < 0 || header()->isSectionHidden(int(i)))
            continue;
        const int width = header()->sectionSize(int(i));
        const int grant = std::min(widestCell(column, rows) - width, room);
        if (grant <= 0)
            continue;
        header()->resizeSection(int(i), width + grant);
        room -= grant;
    }
    m_bAdjustingWidths = false;
    stretchColumns();
}

int LCocoaListViewManager::wantedWidth() const {
    int wanted = 0;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (header()->isSectionHidden(int(i)))
            continue;
        const LCocoaOutlineViewColumn& column = m_columns[i];
        wanted += column.stretch ? std::max(column.minWidth, column.contentWidth)
                                 : std::max(header()->sectionSize(int(i)), column.minWidth);
    }
    return wanted;
}

void LCocoaListViewManager::fitColumnsToContent() {
    // The rows as added, whether or not the view has reloaded them yet.
    const int rows = int(rowCount());
    m_bAdjustingWidths = true;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        LCocoaOutlineViewColumn& column = m_columns[i];
        if (column.dataColumn < 0)
            continue;
        const int widest = widestCell(column, rows);
        // A stretching column only notes its content width and can still be squeezed to its
        // minimum. A fixed column gets a higher minimum, which a later call with shorter texts
        // does not lower.
        if (column.stretch) {
            column.contentWidth = widest;
        } else if (widest > column.minWidth) {
            column.minWidth = widest;
            if (header()->sectionSize(int(i)) < widest)
                header()->resizeSection(int(i), widest);
        }
    }
    m_bAdjustingWidths = false;
    stretchColumns();
}

// columnToStretch is a place in the displayed order, and a count of 0 or less takes in all
// columns. With a viewport of 400 and other columns of 100 and 80, 400 - 112 - 92 = 196 remain,
// and the column gets 196 - 12 = 184. The minimum comes in pixels and is divided by the screen's
// scale. The flag is not raised, so the resize handler still enforces the column's own minimum.
void LCocoaListViewManager::resizeColumns(int count, int columnToStretch, int minWidthPixels) {
    if (!pWindow)
        return;
    int available = m_pView->viewport()->width();
    int stretched = -1;
    int last = count > 0 ? count - 1 : header()->count() - 1;
    for (int visual = 0; visual < header()->count() && visual <= last; ++visual) {
        int logical = header()->logicalIndex(visual);
        if (visual == columnToStretch)
            stretched = logical;
        else
            available -= header()->sectionSize(logical) + kColumnSpacing;
    }
    if (stretched < 0)
        return;
    double scale = LMacWindow::GetBackingScaleFactor(m_pView);
    header()->resizeSection(stretched, int(std::max<double>(available, minWidthPixels / scale)) -
                                           kColumnSpacing);
    reloadAndRestoreSelections();
}

// Puts data column order[i] at place i, from the left. The present place is asked for anew each
// time because every move shifts the sections in between. order needs an entry for each step, up
// to the smaller of count and the number of data columns.
void LCocoaListViewManager::rearrangeColumns(int count, const int* order) {
    if (!pWindow || !order)
        return;
    for (int i = 0; i < count && i < m_nDataColumns; ++i) {
        int logical = modelColumnOfData(order[i]);
        if (logical >= 0)
            header()->moveSection(header()->visualIndex(logical), i);
    }
    reloadAndRestoreSelections();
}

void LCocoaListViewManager::saveColumnWidths(const char* section) {
    if (!section || !*section)
        return;
    // By data column, so a hidden column keeps its number and its stored width, and the
    // check-box column takes none. One write for all: a window saves them at each move.
    std::vector<std::pair<std::string, std::string>> widths;
    for (const auto& column : m_columns) {
        int logical = modelColumnOfData(column.dataColumn);
        if (column.dataColumn < 0 || header()->isSectionHidden(logical))
            continue;
        char key[32];
        char value[64];
        std::snprintf(key, sizeof key, "ColumnWidth%d", column.dataColumn + 1);
        std::snprintf(value, sizeof value, "%.16f", double(header()->sectionSize(logical)));
        widths.emplace_back(key, value);
    }
    LUserSettingSetStrings(section, widths);
}

void LCocoaListViewManager::loadColumnWidths(const char* section) {
    // A null or empty section puts the columns back to their minimum widths.
    ReadWidths(section);
    reloadAndRestoreSelections();
}

int LCocoaListViewManager::getColumnWidth(int column) const {
    int logical = modelColumnOfData(column);
    return logical < 0 ? 0 : header()->sectionSize(logical);
}

void LCocoaListViewManager::setColumnWidth(int width, int column) {
    int logical = modelColumnOfData(column);
    if (logical >= 0)
        header()->resizeSection(logical, std::max(width, m_columns[size_t(logical)].minWidth));
}

void LCocoaListViewManager::fitColumnToText(int column, const QString& text) {
    int logical = modelColumnOfData(column);
    if (logical < 0)
        return;
    QStyle* style = m_pView->style();
    // The item views' text margin on each side of a cell.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_pView) + 1;
    const int width = m_pView->fontMetrics().horizontalAdvance(text) + 2 * margin;
    LCocoaOutlineViewColumn& fitted = m_columns[size_t(logical)];
    // The minimum only grows, so calls for several texts leave room for the widest of them.
    fitted.minWidth = std::max(fitted.minWidth, width);
    if (header()->sectionSize(logical) < fitted.minWidth)
        header()->resizeSection(logical, fitted.minWidth);
    stretchColumns();
}

void LCocoaListViewManager::showHideColumn(int column, bool hide) {
    int logical = modelColumnOfData(column);
    if (logical < 0)
        return;
    // Hiding reports the section resized to 0 before it counts as hidden: the minimum
    // width must not be put back then, or the hidden section keeps its room.
    m_bAdjustingWidths = true;
    header()->setSectionHidden(logical, hide);
    m_bAdjustingWidths = false;
    reloadAndRestoreSelections();
}

bool LCocoaListViewManager::isColumnHidden(int column) const {
    int logical = modelColumnOfData(column);
    return logical >= 0 && header()->isSectionHidden(logical);
}

void LCocoaListViewManager::setColumnHeaderTitle(const char* title, int column) {
    int logical = modelColumnOfData(column);
    if (logical < 0)
        return;
    LCocoaOutlineViewColumn& named = m_columns[size_t(logical)];
    // The identifier keeps the title from the table, so columnID and the search in adjustColumns
    // still go by the old name.
    named.title = QString::fromUtf8(title ? title : "");
    named.minWidth = std::max(named.minWidth, HeaderTitleWidth(header(), named.title));
    if (header()->sectionSize(logical) < named.minWidth)
        header()->resizeSection(logical, named.minWidth);
    m_pModel->HeaderChanged(logical);
}

void LCocoaListViewManager::setColumnEditable(int viewColumn, bool editable) {
    // Takes the displayed place, not the data column as the methods around it do.
    int logical = header()->logicalIndex(viewColumn);
    if (logical < 0 || size_t(logical) >= m_columns.size())
        return;
    m_columns[size_t(logical)].editable = editable;
}

void LCocoaListViewManager::showHeader(bool show) {
    m_pView->setHeaderHidden(!show);
}

QRect LCocoaListViewManager::getHeaderItemRect() const {
    return m_pView->isHeaderHidden() ? QRect() : header()->geometry();
}

// --- Manager: sorting ---

void LCocoaListViewManager::setLvSorter(LListViewSorter* sorter) {
    // Only the pointer is kept, so the sorter must stay alive while it is set. Null hands sorting
    // back to the base class. The rows are not sorted again here.
    m_pSorter = sorter;
    if (sorter)
        sorter->SetManager(this);
    m_pView->setSortableHeader(true);
}

void LCocoaListViewManager::sortRowsUsingColumn(int column) {
    if (modelColumnOfData(column) < 0)
        return;
    // The check above also guards this index: the directions are stored by data column, one for
    // each row of the table.
    sortDescriptorsDidChange({column, m_prototypeAscending[size_t(column)]});
}

void LCocoaListViewManager::sortRowsUsingColumn(int column, bool ascending) {
    if (modelColumnOfData(column) < 0)
        return;
    m_prototypeAscending[size_t(column)] = ascending;
    // The former state is put back afterwards, so a caller that had already silenced the notices
    // keeps them silent.
    bool ignored = ignoresSelectionNotices();
    setIgnoreSelectionNotices(true);
    sortDescriptorsDidChange({column, ascending});
    setIgnoreSelectionNotices(ignored);
}

int LCocoaListViewManager::getSortColumn() const {
    return m_sort.dataColumn;
}

bool LCocoaListViewManager::isSortAscending() const {
    // m_sort starts as ascending on column 0, so the flag is needed to tell a real sort from that
    // start value.
    return m_bHasSort && m_sort.ascending;
}

void LCocoaListViewManager::SortChildren(Node* node, const SortDescriptor& descriptor) {
    if (m_pSorter)
        SortBySorter(node, descriptor);
    else
        LCocoaOutlineViewManager::SortChildren(node, descriptor);
}

// Sorts one node's children in three steps: a pass that returns if they are already in order, then
// a stable sort by keys if the sorter can make them, else one by its compare function. Only the
// owning pointers move, not the rows, so the text pointers gathered here stay valid throughout. A
// cell without text counts as empty.
void LCocoaListViewManager::SortBySorter(Node* node, const SortDescriptor& descriptor) {
    auto& children = node->children;
    const size_t count = children.size();
    const int column = descriptor.dataColumn;
    auto cellText = [column](const std::unique_ptr<Node>& child) {
        const std::string* text = child->row->getColumnText(column);
        return text ? text->c_str() : "";
    };
    LListViewSorter* sorter = m_pSorter;
    const bool ascending = descriptor.ascending;
    // Rows are mostly added in the order shown: when no two neighbours are out of order, a
    // stable sort would leave them as they are. The cells are compared where they are,
    // without making a key of each.
    bool inOrder = true;
    const char* previous = count > 0 ? cellText(children[0]) : "";
    uint64_t previousData = count > 0 ? children[0]->row->getColumnData(column) : 0;
    for (size_t i = 1; inOrder && i < count; ++i) {
        const char* next = cellText(children[i]);
        const uint64_t nextData = children[i]->row->getColumnData(column);
        sorter->SetComparedData(previousData, nextData);
        // Equal neighbours count as in order. The compared data must be set before each call, in
        // the same order as the two texts. None or one row makes no comparison and ends here.
        inOrder = sorter->LVCompareFunc(sorter, previous, next) <= 0;
        previous = next;
        previousData = nextData;
    }
    if (inOrder)
        return;
    std::vector<const char*> texts(count);
    for (size_t i = 0; i < count; ++i)
        texts[i] = cellText(children[i]);
    auto textOf = [&texts](size_t i) { return texts[i]; };
    std::vector<std::string> keys(count);
    // Keys are used for all rows or for none: one cell without a key sends the whole sort to the
    // compare function.
    bool keyed = true;
    for (size_t i = 0; keyed && i < count; ++i)
        keyed = sorter->LVSortKey(textOf(i), keys[i]);
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), size_t(0));
    if (keyed) {
        std::stable_sort(order.begin(), order.end(), [&keys, ascending](size_t a, size_t b) {
            // Descending swaps the operands instead of reversing the result, so rows with equal
            // keys keep their order in both directions.
            return ascending ? keys[a] < keys[b] : keys[b] < keys[a];
        });
    } else {
        // The sorter answers in display order.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            sorter->SetComparedData(children[a]->row->getColumnData(column),
                                    children[b]->row->getColumnData(column));
            return sorter->LVCompareFunc(sorter, textOf(a), textOf(b)) < 0;
        });
    }
    std::vector<std::unique_ptr<Node>> sorted(count);
    // order[i] is the old place of the row that goes to place i: texts c, a, b give the order 1,
    // 2, 0. Sorting numbers kept texts, keys and data matched to their rows until now.
    for (size_t i = 0; i < count; ++i)
        sorted[i] = std::move(children[order[i]]);
    children = std::move(sorted);
}
