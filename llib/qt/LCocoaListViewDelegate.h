#pragma once
// The cell editors of a list: a text field for editable cells, the pull-down list and
// the combo box for choice cells (filled by the window's handler as they open), and
// clickable cells. The window's handlers hear: a text edit beginning
// (EvLVEditInitData, then EvLVEditTextChanging), each change (EvLVEditTextChanging),
// its end (EvLVEditLostFocus with the final text); a pull-down opening
// (EvLVDropDownInitData) and an entry picked (EvLVDropDownSelectionChanged); a click on
// a clickable cell (EvLVClick), except with Shift or Control held, which extend the
// row selection instead.

#include "llib/qt/LCocoaPullDownList.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>

#include <string>

class LCocoaListViewManager;
struct LCocoaOutlineViewNode;

class LCocoaListViewDelegate : public QStyledItemDelegate {
public:
    explicit LCocoaListViewDelegate(LCocoaListViewManager* manager);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}
    // An editor covers its whole cell.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex&) const override {
        editor->setGeometry(option.rect);
    }
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // The text of the cell's open text editor.
    bool liveEditorText(const LCocoaOutlineViewNode* node, int column, std::string& out) const;
    void setLiveEditorText(const LCocoaOutlineViewNode* node, int column, const std::string& text);
    QLineEdit* liveEditor() const { return m_liveEditor; }
    // The node (or an ancestor) leaves the tree: an open editor no longer has a row.
    void forgetNode(const LCocoaOutlineViewNode* gone);

    LCocoaPullDownListImpl* openedPDL() const { return m_openedPDL; }
    QComboBox* openedComboBox() const { return m_openedComboBox; }
    // From the choice cells.
    void menuWillOpen(LCocoaPullDownListImpl* cell);
    void menuDidClose() { m_openedPDL = nullptr; }
    void comboBoxWillPopUp(QComboBox* cell);
    void comboBoxWillDismiss() { m_openedComboBox = nullptr; }
    void pullDownPicked(LCocoaPullDownListImpl* cell);

private:
    int CellType(const QModelIndex& index) const;
    // Row and data column of an editor's cell, from its index.
    bool Place(const QModelIndex& index, int& row, int& column) const;
    // The cell an open editor widget sits in.
    bool PlaceOfEditor(const QWidget* editor, int& row, int& column) const;

    LCocoaListViewManager* m_pManager;
    mutable QPointer<QLineEdit> m_liveEditor;
    mutable const LCocoaOutlineViewNode* m_liveNode = nullptr;
    mutable int m_liveColumn = -1;
    QPointer<LCocoaPullDownListImpl> m_openedPDL;
    QPointer<QComboBox> m_openedComboBox;
    QPersistentModelIndex m_pressedClickable;
};
