#pragma once
// The combo box: an editable text with a button that opens the list of its manager's
// entries. It reports to its window: focus set (keyCmdTextFocusSet), every typed change
// (keyCmdTextChanged, hiding the window's bubble tip), the end of editing
// (keyCmdTextFocusLost, not while the list is open), the list opening (the manager's
// drop-down command, sent before the list opens, also for a click in the last 20
// pixels) and a row picked in the list (the manager's selection-change command). A grey
// prompt shows while the box is empty. A numeric box takes digits only and shows
// "ここには数字のみ入力できます。" in the window's bubble tip at the box for a refused edit.

#include "llib/qt/LCocoaComboBoxManager.h"

#include <QComboBox>
#include <QValidator>

#include <memory>
#include <string>

class LMacWindow;
class QLineEdit;

// Digits only: an empty text and any deletion pass; otherwise the whole text must read
// as one unsigned decimal integer.
class LCocoaComboBoxNumberFormatter : public QValidator {
public:
    LCocoaComboBoxNumberFormatter(QLineEdit* field, QObject* parent);
    State validate(QString& text, int& pos) const override;
    // Whether text may replace before: the rule as a pure function.
    static bool IsPartialStringValid(const QString& text, const QString& before);

private:
    QLineEdit* m_pField;
};

class LCocoaComboBoxImpl : public QComboBox {
public:
    // The button part: clicks with x above width - kButtonZone.
    static constexpr int kButtonZone = 20;

    LCocoaComboBoxImpl(const QRect& rect, LMacWindow* window, QWidget* parent);
    ~LCocoaComboBoxImpl() override;

    void setID(int id) { m_tag = id; }
    int tag() const { return m_tag; }
    LMacWindow* llibWindow() const { return pWindow; }
    // The box owns its manager.
    LCocoaComboBoxManager* manager() const { return m_pManager.get(); }
    void setManager(std::unique_ptr<LCocoaComboBoxManager> manager);
    bool isExtended() const { return m_bExtended; }
    void setIsExtended(bool extended) { m_bExtended = extended; }
    bool isNumeric() const { return m_bNumeric; }
    // Installs the digits-only formatter (also for false, which only stores the flag).
    void setIsNumeric(bool numeric);
    QString prompt() const;
    void setPrompt(const char* prompt);

    // Replaces the selection of the text with text and selects what was put in.
    void pasteTextOverSelection(const char* text);
    // Both inclusive; the focus goes back where it was afterwards.
    void selectTextFromIndex(int first, int last);

    // --- For the manager ---
    void ReloadEntries();
    // The entry just appended to the manager's list.
    void AppendRow(const std::string& text);
    // The entries just appended to the manager's list, in their order.
    void AppendRows(const QStringList& texts);
    int SelectedRow() const { return currentIndex(); }
    void SelectRow(int row);
    QString CurrentText() const { return currentText(); }
    void SetCurrentText(const QString& text);

    void showPopup() override;
    void hidePopup() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // True when the press was in the button part and the list was opened.
    bool ButtonZonePress(int x);
    // The release of the press that opened the list goes to the list, which would take
    // it for a pick and close: it is dropped while it stays over the box.
    void DropOpeningRelease(bool drop);
    void ShowRefusal();

    LMacWindow* pWindow;
    std::unique_ptr<LCocoaComboBoxManager> m_pManager;
    int m_tag = 0;
    bool m_bNumeric = false;
    bool m_bExtended = false;
    bool m_bDropRelease = false;
};
