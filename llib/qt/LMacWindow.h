#pragma once
// The window object: every window, dialog, page and embedded pane of the desktop. It
// owns a top-level widget (a real window) or a content widget inside another window's
// content (an embedded window, inside a scroll area when it scrolls), addresses its
// controls by integer id and receives every user action as Command(id, detail) on the
// main thread, followed by EnableControls().
//
// Units: framework pixels are Qt's logical pixels, top-left origin, y down; the backing
// scale factor answers 1 because Qt scales high-density screens itself. Bitmaps blitted
// to the screen are drawn at the widget's device pixel ratio, and a font size in points
// is used as a Qt pixel size.
//
// What the controls build on (the contract for the control families):
// - A control is a child widget of the window's content widget (hWindow), registered
//   with RegisterControl under its id. The two composite kinds (a field with stepper, a
//   radio-button group) are marked with MarkComposite; their parts are their children
//   and registered too: lookup goes one level into a composite and no deeper. A
//   scrolling control registers its LCustomCocoaScrollView under the id and puts the
//   list, tree or text view in it as the document. Lookup by id answers the first
//   registered widget of that id still alive (creation order) in constant time.
// - The window is found from any of its widgets with LMacWindow::FromWidget.
// - Per-widget command ids by event key: LSetCommandId(widget, keyCmd..., id) and
//   LGetCommandId, with the keys of LCommandRouting.h.
// - A control reports only what the user did: Qt's user signals (clicked, activated,
//   textEdited...) call LSendCommand / LSendCommandWithKey; setters send nothing.
// - Keys: a key handler registered on the content widget (LCocoaViewBase::SetKeyHandler)
//   sees the keys its text fields leave alone, Escape first of all; Return and Enter are
//   not taken by a default push button at window level (create push buttons with
//   setAutoDefault(false) so none is painted as default).
// - Modal questions (alerts, pop-up menus used as questions, file panels) go through
//   the question seam of LGuiQuestions.h, never straight to Qt.
// - A menu bar and a tool bar sit above the content (LCocoaWindowImpl::SetMenuBarWidget,
//   SetToolBarWidget); control positions count from the top of the tool bar, and the
//   content keeps its size when the tool bar is shown or hidden.

#include "llib/gen/LKey.h"
#include "llib/gen/LList.h"
#include "llib/qt/LCommandRouting.h"
#include "llib/qt/LControlFlags.h"

#include <QHash>
#include <QList>
#include <QPointer>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QRect;
class QWidget;
class LCocoaTooltipImpl;
class LCocoaWindowContentView;
class LCocoaWindowImpl;
class LMacWindowManager;
class LPopupMenu;
class LResizable;
class LScrollView;

// Standard command ids.
inline constexpr int kCmOk = 0x6F6B2020;          // 'ok  '
inline constexpr int kCmCancel = 0x6E6F7421;      // 'not!'
inline constexpr int kCmHelp = 0x61686C70;        // 'ahlp'
inline constexpr int kCmBack = 0x4261636B;        // 'Back'
inline constexpr int kCmFinish = 0x66696E21;      // 'fin!'
inline constexpr int kCmWindowReady = 0x77726479; // 'wrdy'
inline constexpr int kCmToggleToolbar = 9500;
inline constexpr int kIdButtonRowSeparator = 9501;
// The control id of a window's status bar.
inline constexpr int kIdStatusBar = 800;

// Style bits of CreateCocoaWindow, as the callers compose them.
inline constexpr unsigned long kLWindowStyleTitled = 1;
inline constexpr unsigned long kLWindowStyleClosable = 2;
inline constexpr unsigned long kLWindowStyleMiniaturizable = 4;
inline constexpr unsigned long kLWindowStyleResizable = 8;

enum LCocoaDialogCenterMode : int {
    kLDialogCenterNone = 0,
    kLDialogCenterToParent = 1,
    kLDialogCenterOnScreen = 2,
};

// An object the window owns and deletes when it is destroyed.
class LWindowDeleteChildSafeListItemBase {
public:
    virtual ~LWindowDeleteChildSafeListItemBase() = default;
    LWindowDeleteChildSafeListItemBase* pNext = nullptr;
};

struct LWindowPostTarget;

class LCocoaWindow {
public:
    LCocoaWindow();
    virtual ~LCocoaWindow();
    LCocoaWindow(const LCocoaWindow&) = delete;
    LCocoaWindow& operator=(const LCocoaWindow&) = delete;

    virtual void InitDialog() {}
    // Through the posted 'wrdy', once the window is shown and the loop turns again.
    virtual void EvWindowReady() {}
    // While the controls still exist.
    virtual void DestroyDialog() {}
    virtual bool CmOk() { return true; }
    virtual bool CmCancel() { return true; }
    virtual void EnableControls() {}
    virtual void Close(int code) { (void)code; }
    virtual void Close() { Close(kCmCancel); }
    virtual void OnWindowHandleSet() {}

    // The content widget is set, lies in a window and the window is not closing.
    bool IsWindowValid() const;

    // Main thread: runs Command on this window at once.
    void SendCommand(int id);
    void SendParentCommand(int id);
    // Any thread: Command runs on a later turn of the main loop, dropped when the window
    // is gone by then.
    void PostCommand(int id);
    void PostParentCommand(int id);
    // Runs the loop until the window is gone or ms passed; whether it is still valid.
    bool Wait(unsigned ms);

    // The window object of a content widget; null for any other widget.
    static LMacWindow* GetThisProperty(QWidget* view);
    // The content widget of the logical parent or the nearest ancestor with a window.
    static QWidget* GetParentHandle(QWidget* view);
    // Any thread. Event -1 is a command (data1 id, data2 detail). From another thread
    // the caller waits until it ran, or until the sender's stop request: pass the
    // worker's process interface. False when no window with that content is registered.
    static bool SendInterWinMessage(QWidget* view, int event, long data1, long data2,
                                    LProcessInterface* sender = nullptr);

    // The window's content widget: the root of every control lookup.
    QWidget* hWindow = nullptr;
    bool bClosing = false;

    // What posts hold on to; null before creation and after destruction.
    std::shared_ptr<LWindowPostTarget> LoadPostTarget() const;

protected:
    void OpenPostTarget(LMacWindow* window);
    void ClosePostTarget();

private:
    std::atomic<std::shared_ptr<LWindowPostTarget>> m_postTarget;
};

// List and tree views (LCocoaListView.h, LCocoaTreeView.h, LMacWindowListViews.h).
class LCocoaListViewImpl;
class LCocoaTreeViewImpl;
class LGuiColor;
class LListViewExtColumnHandler;
struct LCocoaOutlineViewNode;
struct LListFlags;
struct LRectangle;
struct LVColDynamicGlobal;
struct LVExtCol;
template <class T>
class LStringLongTemplate;
// The flags of a tree view: 8 labels edited in place, 256 a check box on every item.
struct LTreeFlags {
    LTreeFlags(unsigned bits = 0) : value(bits) {}
    unsigned value;
};

class LMacWindow : public LCocoaWindow {
public:
    LMacWindow();
    ~LMacWindow() override;

    void Close(int code) override;
    void Close() override { Close(kCmCancel); }

    // The command contract: OK, Cancel, Help, window ready and the tool-bar toggle;
    // every id but Help ends with EnableControls() when the window is visible.
    virtual void Command(int id, int detail);
    // Opens the help topic "index" for this window.
    virtual void CmHelp();
    virtual void EvShow() {}
    virtual void EvHide() {}
    virtual void EvActivate() {}
    virtual void EvDeactivate() {}
    virtual void WindowSizeSettingsStore(const char* name);
    // The window has no menu of its own: the application's menu follows key maps.
    virtual void EnableMenuItem(int, bool) {}
    virtual void EnableMenuItemList(const int*, bool) {}
    virtual void EnableMenuItemRange(int, int, bool) {}
    virtual void EnableMenuItems(const int*, bool) {}
    virtual void CheckMenuItem(int, bool) {}
    virtual void CheckMenuRadioItem(int, int, int) {}
    virtual void SetMenuItemText(int, const char*) {}
    virtual void SetMenuItemText(int, const char*, unsigned) {}
    virtual void SetMenuItemText(int, const char*, const LKeyToCommandMap*, unsigned long) {}
    virtual void RemoveMenuItem(int) {}
    virtual void InsertMenuItem(int, int, const char*, unsigned) {}
    virtual void InsertMenuItemSeparator(int) {}
    virtual void InsertMenuItemSeparator(int, int) {}
    virtual void EvScrollX(int) {}
    virtual void EvScrollY(int) {}

    // --- Life cycle (main thread) ---
    // A top-level window centred on the available area of the parent's screen.
    void CreateCocoaWindow(int widthPixels, int heightPixels, unsigned long styleMask, bool panel,
                           QWidget* parentView);
    // A content widget inside parent's content; the caller stores it as hWindow.
    QWidget* CreateEmbeddedWindow(LMacWindow& parent, bool hScroll, bool vScroll);
    void InitCommon(LCocoaDialogCenterMode mode, bool show);
    // Shows the window application-modal over the parent and runs until Close(code);
    // the window is destroyed afterwards. True only for the OK code.
    bool RunModal(LMacWindow* parent, LCocoaDialogCenterMode mode);
    // Shows the window without a modal run; true when it survived its InitDialog.
    bool RunFloating(LMacWindow* parent, LCocoaDialogCenterMode mode, bool show);
    void ShowWindow(bool show);
    void DestroyCommon();
    // The widgets went before the object (a host or parent window destroyed them): the
    // object lets go of them without touching them, and later posts find no window.
    virtual void WindowWidgetsDestroyed();
    bool IsReadyToCallLayoutControls() const { return bReadyToLayout; }
    void UpdateScrollEmbeddedWindow();
    void ResizableHandlerSet(LResizable* handler);

    // --- Controls and windows ---
    // Registers a child of the content widget (or of a composite control in it) under
    // its id; false for a widget elsewhere.
    bool RegisterControl(QWidget* control, int id);
    // Marks a control whose children are its parts (a field with stepper, a radio group).
    static void MarkComposite(QWidget* control);
    static QWidget* GetControlHandle(QWidget* container, int id);
    // The id of the registered control that is view or holds it; -1 for none.
    static int GetControlId(const QWidget* view);
    QWidget* GetControl(int id) const { return GetControlHandle(hWindow, id); }
    // The control, or the document of a control wrapped in a scroll view.
    QWidget* ControlGetRealControlHandle(int id) const;
    // The document of the scroll-wrapped control of that id when it is a T.
    template <class T>
    T* ScrollableControlGetImplById(int id) const {
        QWidget* control = GetControl(id);
        QWidget* document = ControlGetRealControlHandle(id);
        return document != control ? dynamic_cast<T*>(document) : nullptr;
    }
    // The window object of a widget or of the nearest ancestor that has one.
    static LMacWindow* FromWidget(QWidget* widget);
    static LMacWindow* GetControlParent(QWidget* view);
    LMacWindow* GetRealParent() const;
    bool IsRealWindow() const { return bRealWindow; }
    void SetParent(LMacWindow* parent);
    LMacWindow* GetLogicalParent() const;
    QWidget* GetCocoaWindow() const;
    void SetCaption(const char* text);

    // --- Enable, visibility, focus ---
    bool IsWindowEnabled() const;
    bool IsWindowVisible() const;
    static bool IsWindowVisible(QWidget* view);
    static bool IsWindowReallyVisible(QWidget* view);
    static bool IsControlEnabled(QWidget* view);
    static void EnableControl(QWidget* view, bool enable);
    void EnableControl(int id, bool enable) { EnableControl(GetControl(id), enable); }
    void ShowControl(int id, bool show);
    void ShowControlRange(int firstId, int lastId, bool show);
    static void _ShowControl(QWidget* view, bool show);
    static bool _IsControlVisible(QWidget* view);
    void SetFocus(int id);
    // Makes the cool button the one Return and Enter press, wherever the focus is.
    void SetReturnButton(int id);
    static QWidget* GetFocus();
    bool _IsControlFocus(QWidget* view) const;
    bool IsControlFocus(int id) const;
    static bool IsEditControlFocus();
    static void SetWindowFocusNoTop(QWidget* view);
    static void SetForegroundWindow(QWidget* view);
    void RedrawWindow();
    // Shows a menu of the controls' menu classes (defined with them).
    void DisplayPopupMenu(LPopupMenu& menu, bool alignRight);
    void DisplayPopupMenu(LPopupMenu& menu, int id);

    // --- Screens (pixels are Qt logical pixels) ---
    static double GetBackingScaleFactor(QWidget* view);
    double GetBackingScaleFactor() const { return GetBackingScaleFactor(hWindow); }
    void ClientToScreen(QWidget* view, int& x, int& y) const;

    // --- Geometry and saved size ---
    void MoveControlPixels(int id, int x, int y, int w, int h);
    void MoveControlPixels(QWidget* view, int x, int y, int w, int h);
    void MoveControlPixels(int id, int x, int y);
    void MoveControlRelPixels(int id, int dx, int dy);
    void MoveComboBoxPixels(int id, int x, int y, int w, int h) {
        MoveControlPixels(id, x, y, w, h);
    }
    void GetControlPixels(int id, int& x, int& y, int& w, int& h) const;
    void _GetControlGeometryPixels(QWidget* view, int& x, int& y, int& w, int& h) const;
    void _GetControlAbsoluteScreenPositionPixels(QWidget* view, int& x, int& y) const;
    void SetControlWidthPixels(int id, int w);
    void SetControlHeightPixels(int id, int h);
    // The tool-bar band comes with the bars (0 until then). The status bar's strip is 0
    // without control kIdStatusBar and while an LStatusBar there is hidden.
    static int GetToolbarHeightPixels(QWidget* view);
    static int GetStatusBarHeightPixels(QWidget* view);
    static int GetTitleBarHeightPixels(QWidget* view);
    void GetClientSize(int& w, int& h) const;
    void GetClientSizeMinusToolbarMinusStatusBar(int& w, int& h) const;
    void GetWindowSize(int& w, int& h) const;
    void GetWindowPosition(int& x, int& y) const;
    void MoveWindowPixels(int x, int y, int w, int h, bool keepOnScreen);
    void SizeDialogPixels(int w, int h);
    void CenterDialog();
    void CenterToParent();
    void MinimumSizeSet(int w, int h);
    void WindowSizeSettingsRestore(const char* name, int defaultW, int defaultH, int minW, int minH,
                                   bool defaultMaximized);
    // Places a restored window again as it first shows: only then are its bars and the
    // window manager's frame known, so only then can it be fitted to the screen.
    void ApplyPendingSizeRestore();

    // --- Measuring and the standard button row (pixels; 0 for a missing control or
    // one without a font; id < 1 measures in the label font). See LControlFont.h.
    int MeasureTextWidth(int id, const char* text) const;
    int MeasureTextWidth(int id) const;
    int MeasureStaticTextWidthPixels(const char* text) const;
    int MeasureStaticTextWidthPixels(int id) const;
    int MeasureTextHeight(int id, int width) const;
    int MeasureTextHeight(int id, const char* text, int width) const;
    int MeasureTextHeight(const char* text, int width) const;
    void GetTextMetricsPixels(int id, int& ascent, int& descent) const;
    int MeasureButtonWidthPixels(int id) const;
    int MeasureButtonWidthPixels(const char* text) const;
    int MeasureCancelButtonWidthPixels() const;
    int MeasureCheckBoxWidthPixels(int id) const;
    int GetScrollBarWidthPixels() const;
    int GetDateTimePickerWidthPixels() const;
    // Places the separator 9501, Help, OK and Cancel that exist along the bottom of the
    // rectangle; the special form adds specialId left of Cancel.
    void LayoutOkCancelHelp(int x, int y, int width, int height);
    void LayoutOkCancelHelpSpecial(int specialId, int x, int y, int width, int height);

    // --- Creating controls and the common control operations ---
    // Unplaced controls start at the parking rectangle (0, -300, 500 x 30) until the
    // layout moves them; placed ones take content coordinates, AddIcon and AddBitmap
    // pixels. Each returns the control made (a scroll view for a wrapped one).
    QWidget* AddButton(int id);
    QWidget* AddButton(int id, const char* text);
    QWidget* AddButton(int id, const LButtonFlags& flags);
    QWidget* AddButton(int id, const char* text, const LButtonFlags& flags);
    QWidget* AddButton(int id, const char* text, const LButtonFlags& flags, int x, int y, int w,
                       int h);
    QWidget* AddCoolButton(int id, const char* text, const LButtonFlags& flags, int x, int y, int w,
                           int h);
    QWidget* AddPushButton(int id, const char* text, int x, int y, int w, int h);
    QWidget* AddSpecialButton(int id, const char* text);
    QWidget* AddOk(int x, int y, int w, const char* text = "OK");
    QWidget* AddCancel(int x, int y, int w);
    QWidget* AddHelp(int x, int y);
    void AddOkCancel(const char* text);
    void AddOkCancelHelp();
    QWidget* AddCoolButtonBitmapOnly(int id);
    QWidget* AddCoolButtonOkTextOnlyDropDown();
    QWidget* AddCheckBox(int id, const char* text);
    QWidget* AddCheckBox(int id, const char* text, int x, int y, int w, int h);
    QWidget* AddRadioButton(int id, const char* text, int x, int y, int w, int h);
    void AddRadioButtonGroup();
    QWidget* AddDisclosureTriangle(int id);
    // Type, image position and caption alignment of a flat, toggle or help button.
    static void ButtonInit(QWidget* button, const LButtonFlags& flags);
    QWidget* AddStatic(int id, const char* text);
    QWidget* AddStatic(int id, const char* text, const LStaticFlags& flags);
    QWidget* AddStatic(int id, const char* text, const LStaticFlags& flags, int x, int y, int w,
                       int h);
    QWidget* AddInput(int id, const LInputFlags& flags);
    QWidget* AddInput(int id, const LInputFlags& flags, int x, int y, int w);
    QWidget* AddEdit(int id, const LEditFlags& flags);
    QWidget* AddEdit(int id, const LEditFlags& flags, int x, int y, int w, int h);
    QWidget* AddGroup(int id, const char* title, int x, int y, int w, int h);
    QWidget* AddGroup(int id, const char* title, const LGroupBoxFlags& flags, int x, int y, int w,
                      int h);
    QWidget* AddHLine(int id);
    QWidget* AddHLine(int id, int x, int y, int w);
    QWidget* AddIcon(int id);
    QWidget* AddIcon(int id, int x, int y, int w, int h);
    QWidget* AddIcon(int id, int icon, int x, int y, int w, int h);
    QWidget* AddBitmap(int id, int x, int y, int w, int h);
    QWidget* AddPaintControl(int id);
    QWidget* AddPaintControl(int id, const LPaintControlFlags& flags);
    QWidget* AddPaintControl(int id, int x, int y, int w, int h, const LPaintControlFlags& flags);
    QWidget* AddEditSlider(int id, int x, int y, int w);
    // int(1.23 x the character height + 0.5) pixels.
    int GetStandardControlHeightPixels() const;

    // Texts of a multi-line edit, else of a text field (input, password, static,
    // hyperlink, combo box). Setters send no command; a missing control or one of
    // another kind gives "", 0, false or null.
    void SetText(int id, const char* text);
    void SetText(int id, const LStringLongTemplate<char>& text);
    void SetEditText(int id, const char* text) { SetText(id, text); }
    void SetEditText(int id, const LStringLongTemplate<char>& text) { SetText(id, text); }
    char* GetText(int id, char* buf) { return GetText(id, buf, kLFixedBufferSize); }
    // Cut to size bytes at a whole character (at most 260 from a multi-line edit).
    char* GetText(int id, char* buf, uint64_t size);
    void GetText(int id, LStringLongTemplate<char>& text);
    void GetEditText(int id, LStringLongTemplate<char>& text) { GetText(id, text); }
    char* GetEditText(int id, char* buf) { return GetText(id, buf, kLFixedBufferSize); }
    // Without leading and trailing spaces.
    char* GetTextAndTrim(int id, char* buf);
    void SetInt(int id, int n);
    int GetInt(int id);
    bool IsTextModified(int id);
    // Selects length 1 from pos (32767 puts the caret at the end); an input only while
    // it has the focus.
    void SetTextSelection(int id, int pos);
    void SetTextSelectionAll(int id);
    void EditPromptSet(int id, const char* text);
    void TextPromptSet(int id, const char* text);
    // Every proposed text of an input goes to fn; false refuses it. Not on a
    // numbers-only input.
    using EditControlFilter = bool (*)(LMacWindow&, const char*);
    void HandleEditControlFilter(int id, EditControlFilter fn);
    void SetStaticText(int id, const char* text);
    // Of a static text, hyperlink or button.
    void GetStaticText(int id, char* buf);
    void SetStaticTextColor(int id, LGuiColor color);
    void SetStaticTextBackgroundColor(int id, const LGuiBrush& brush);
    void SetButtonText(int id, const char* text);
    void SetRadioText(int id, const char* text) { SetButtonText(id, text); }
    void GetButtonText(int id, char* buf);
    void SetGroupboxText(int id, const char* text);
    void SetCheck(int id, bool on);
    bool GetCheck(int id);
    void SetRadioCheck(int id, bool on);
    bool GetRadioCheck(int id) { return GetCheck(id); }
    void DisclosureTriangleSetOpen(int id, bool open);
    bool DisclosureTriangleIsOpen(int id);
    // Return (Enter too) clicks the OK button, Escape the Cancel button.
    void _SetButtonStyleOk(int id);
    void _SetButtonStyleCancel(int id);
    void SetButtonImage(int id, int imageId);
    void SetButtonImageIcon(int id, int imageId) { SetButtonImage(id, imageId); }
    // A copy of the picture, scaled down to the button when larger.
    void SetButtonImage(int id, const LGuiJPG& jpg);
    void SetIconIcon(int id, const LGuiIcon& icon);
    void SetPictureImageTransparent(int id, int imageId);
    // The command each event sends (below 0: none, only a refresh).
    void HandleEditTextChange(int id, int cmd);
    void HandleEditTextFocusSet(int id, int cmd);
    void HandleEditTextFocusLost(int id, int cmd);

    // --- Pull-down lists and combo boxes ---
    // Choices and entries are counted from 0 without separators. An id that names no
    // control of the family does nothing and answers -1, 0 or ""; out texts fill a
    // 260-byte buffer, cut at a whole character. Setters send no command: only what the
    // user does (a pick, opening the list, typing) sends one. Histories: LAutoHistory.h.
    // A new list sends its own id when the user picks a choice.
    void AddPullDownList(int id);
    // View units; the list is 3 higher than asked.
    QWidget* AddPullDownList(int id, int x, int y, int w, int h);
    // texts ends with a null pointer.
    void PDLFill(int id, const char* const* texts);
    int PDLAddString(int id, const char* text);
    int PDLInsertString(int id, int index, const char* text);
    void PDLDeleteItem(int id, int index);
    void PDLClear(int id);
    int PDLGetCount(int id) const;
    void PDLSetItemData(int id, int index, uint64_t data);
    uint64_t PDLGetItemData(int id, int index) const;
    int PDLFindItemData(int id, uint64_t data) const;
    int PDLFindString(int id, const char* text) const;
    void PDLSetCurSel(int id, int index);
    // The first choice with that text, else choice 0.
    void PDLSetCurSel(int id, const char* text);
    int PDLGetCurSel(int id) const;
    void PDLGetText(int id, char* buf) const;
    // -1: a pick only refreshes the window.
    void HandlePDLSelChange(int id, int cmd);
    void HandlePDLDropDown(int id, int cmd);
    // Fills from the history and chooses its first entry (none when it is empty).
    void PDLAutoFill(int id, const char* section);
    // Puts the chosen text at the front of the history.
    void PDLAutoGet(int id, const char* section);

    // Combo-box entries are unique by text; adding a text already there answers its row.
    void AddComboBox(int id);
    // View units, 24 high.
    QWidget* AddComboBox(int id, int x, int y, int w);
    // With extended mode on: entries keep image positions.
    void AddComboBoxExtend(int id);
    void CBSetExtendedUI(int id, bool on);
    // Typing is no longer completed from the entries, so a text such as "$" that begins
    // other entries stays as typed.
    void CBNoAutoComplete(int id);
    void CBFill(int id, const char* const* texts);
    int CBAddString(int id, const char* text);
    int CBAddString(int id, const char* text, int image, int selectedImage, uint64_t data);
    // Many entries in one pass, as CBAddString would add each in turn; for long lists.
    void CBAddStrings(int id, const char* const* texts, size_t count);
    void CBAddStrings(int id, const std::vector<std::string>& texts);
    // image, indent and data are not used.
    int CBInsertString(int id, int index, const char* text, int image, int indent, uint64_t data);
    void CBAddSeparator(int id);
    void CBClear(int id);
    int CBGetCount(int id) const;
    void CBGetItemText(int id, int index, char* buf) const;
    // Exact and case-sensitive; -1 when none.
    int CBFindString(int id, const char* text) const;
    void CBSetCurSel(int id, int index);
    void CBSetCurSel(int id, const char* text);
    int CBGetCurSel(int id) const;
    void CBGetText(int id, char* buf) const;
    // Nothing when the text is already shown; else shows it and selects its entry.
    void CBSetText(int id, const char* text);
    void CBPromptSet(int id, const char* text);
    void CBFocusEditControl(int id) { SetFocus(id); }
    void CBFocusComboControl(int id) { SetFocus(id); }
    void HandleCBSelChange(int id, int cmd);
    void HandleCBDropDown(int id, int cmd);
    void HandleCBTextChange(int id, int cmd);
    // Fills from the history and selects the entry of its last text.
    void CBAutoFill(int id, const char* section);
    // Stores the current text as the last text and at the front of the history.
    void CBAutoGet(int id, const char* section);

    // --- Tabs, up-downs, date-time pickers, track bars, progress bars, hyperlinks,
    // image selection lists; progress bar view, decimal input and font list ---
    // Unplaced controls wait at x 0, y -300 for the layout; placed ones take view units
    // (pixels where the name says so). Setters send no command. An id of another kind
    // changes nothing and answers 0, -1, false or "" as each says.
    void AddTabControl(int id);
    void AddTabControl(int id, int x, int y, int w, int h);
    void AddTabControl(int id, int x, int y, int w, int h, const struct LTabControlFlags& flags);
    // titles ends with a null pointer.
    void TABInit(int id, const char* const* titles);
    void TABInsertTab(int id, const char* title, int index);
    void TABRemoveTab(int id, int index);
    void TABClear(int id);
    int TABGetCount(int id) const;
    void TABSetCurSel(int id, int index);
    // 0 for another kind, -1 for a tab control without tabs.
    int TABGetCurSel(int id) const;
    // 260 bytes.
    void TABGetText(int id, int index, char* buf) const;
    int TABGetTabHeight(int id, int index) const;
    // Sent after the user selected a tab; below 0 nothing at all is sent.
    void HandleTABSelChange(int id, int cmd);

    // The field inside takes id + 1; typing in it or a stepper press sends id. Of the
    // flags only readOnly is read.
    void AddInputUpDown(int id, const LInputFlags& flags) {
        AddInputUpDownReadOnly(id, flags.readOnly);
    }
    void AddInputUpDown(int id, const LInputFlags& flags, int x, int y, int w) {
        AddInputUpDownReadOnly(id, flags.readOnly, x, y, w);
    }
    void AddInputUpDownReadOnly(int id, bool readOnly);
    void AddInputUpDownReadOnly(int id, bool readOnly, int x, int y, int w);
    void UDInit(int id, int min, int max, int step);
    void UDSetInt(int id, int value);
    // Within the range; 0 for another kind.
    int UDGetInt(int id) const;
    void UDEnable(int id, bool on);

    void _AddDateTime(int id, const struct LDateTimeFlags& flags, int x, int y, int w, int h);
    void AddDateTime(int id, const struct LDateTimeFlags& flags);
    void AddDateTime(int id, int x, int y, int w, const struct LDateTimeFlags& flags, int unused);
    void DTPInitDateOnly(int id);
    // Date only, at the clock's present time.
    void DTPInitDateTimeLocal(int id);
    void DTPSetDateTime(int id, const class LDateTime& time);
    // Whole seconds; 0 for another kind.
    class LDateTime DTPGetDateTime(int id) const;
    void HandleDTPChange(int id, int cmd);

    // A vertical bar mirrors positions: max + min - position.
    void AddHTrackBar(int id);
    void TBSetRange(int id, int min, int max);
    void TBSetPosition(int id, int pos);
    int TBGetPosition(int id) const;
    // Sent while the user moves the knob.
    void HandleHTBChange(int id, int cmd);

    void AddProgressBar(int id);
    void AddProgressBar(int id, int x, int y, int w);
    // fraction 0.0 to 1.0.
    void PBSetProgress(int id, double fraction);
    void PBSetProgressIndeterminateOn(int id);
    void PBSetProgressIndeterminateOff(int id);

    // A click opens the link target with the system's handler; without a target it
    // sends id.
    void AddHyperLink(int id, const char* text);
    void AddHyperLink(int id, const char* text, const struct LHyperLinkFlags& flags);
    // In pixels.
    QWidget* AddHyperLink(int id, const char* text, const char* url, int x, int y, int w, int h);
    // style: 2 right, 1 centre, otherwise left.
    QWidget* AddHyperLinkWithStyle(int id, const char* text, const char* url, int style, int x,
                                   int y, int w, int h);
    QWidget* AddHyperLinkWithStyle(int id, const char* text, const char* url, int style, int x,
                                   int y, int w);
    void HLInit(int id, const char* url);
    void HLUpdateLink(int id, const char* url);
    void HLSetText(int id, const char* text);
    void HLSetTextColor(int id, class LGuiColor color);

    // Image selection lists: a painted grid of image tiles bound to the control (see
    // LImageSelectionListInterface.h). The two creating forms come with the grid itself.
    // Without a bound list the others do nothing and answer -1 or "".
    struct ISLImages {
        const char* caption;
        uint32_t imageId;
    };
    void AddImageSelectionList(int id, const struct LImageSelectionListFlags& flags);
    void AddImageSelectionList(int id, int x, int y, int w, int h);
    void ISLInit(int id);
    // The table ends with a null caption and image id 0; its entries become items 0, 1, ...
    void ISLInit(int id, const ISLImages* images, int width, int height);
    void ISLSetImages(int id, const ISLImages* images, int width, int height);
    int ISLAdd(int id, const char* caption, int image, uint64_t data, int group);
    // The first call's size stays the tile size.
    int ISLAddWithBitmap(int id, const char* caption, const class LGuiJPG& jpg, uint64_t data,
                         int width, int height, int group);
    void ISLSetCurSel(int id, int index);
    void ISLSetCurSel(int id, const char* caption);
    int ISLGetCurSel(int id) const;
    // 260 bytes.
    void ISLGetCurSel(int id, char* buf) const;
    void ISLEnsureVisible(int id, int index);
    void HandleISLClick(int id, int cmd);
    void ISLDestroy(int id);

    // --- List views ---
    // Pixels are Qt logical pixels; an id that names no list (or a list before LVInit,
    // where the manager is needed) does nothing and answers -1, 0, false or "".
    void AddList(int id);
    void AddList(int id, const LListFlags& flags);
    // The frame in points.
    void AddList(int id, const LListFlags& flags, int x, int y, int w, int h);
    void LVInit(int id, const LVColDynamicGlobal* columns);
    // Column widths read from the settings section "ColumnWidth%d" (data column + 1).
    void LVInit(int id, const LVColDynamicGlobal* columns, const char* settingsName);
    void LVInit(int id, const LVColDynamicGlobal* columns, LListViewExtColumnHandler& handler,
                const LVExtCol* extColumns, bool);
    void LVInit(int id, const LVColDynamicGlobal* columns, const char* settingsName,
                LListViewExtColumnHandler& handler, const LVExtCol* extColumns, bool);
    void LVDestroy(int id);
    // Also stores the column widths under the name and detaches a drag handler.
    void LVDestroy(int id, const char* settingsName);
    void LVSetStyleGridLines(int id);
    void LVSetStyleCheck(int id);
    void LVSetCheckColumnTitle(int id, const char* text);
    void LVSetStyleDefaultText(int id, const char* text);
    void LVShowHeader(int id, bool show);
    void LVSetMultipleSelection(int id, bool allow);
    void LVDisableAutoSorting(int id);
    // Image ids up to the first 0.
    void LVSetImages(int id, const unsigned* imageIds);
    void LVSetHeaderImage(int, int, int) {}

    void LVSetColumnName(int id, unsigned long column, const char* text);
    int LVGetColumnWidth(int id, int column);
    void LVSetColumnWidth(int id, int column, int pixels);
    // The column never gets narrower than a cell that shows the text in full.
    void LVFitColumnToText(int id, int column, const char* text);
    void LVShowColumn(int id, int column, bool show);
    bool LVIsColumnHidden(int id, int column);
    void LVResizeColumns(int id, int count, int columnToStretch, int minWidthPixels);
    void LVSetColumnOrderArray(int id, int count, const int* order);
    // The cell in pixels of the list's visible area.
    void LVGetSubItemBounds(int id, int row, int column, LRectangle& rect);

    // Texts after the id up to a null one; the row's index, -1 when nothing was added.
    template <class... Texts>
    int LVAddRow(int id, Texts... texts) {
        const char* list[] = {texts..., nullptr};
        return LVAddRowTexts(id, list);
    }
    int LVAddRowTexts(int id, const char* const* texts);
    int LVAddString(int id, const char* text, int image, unsigned long data, int = 0);
    void LVSetColumnString(int id, int row, int column, const char* text);
    // Into a 260-byte buffer, cut at a whole character.
    char* LVGetString(int id, int row, char* buffer);
    char* LVGetColumnString(int id, int row, int column, char* buffer);
    void LVGetColumnString(int id, int row, int column, LStringLongTemplate<char>& text);
    void LVSetItemData(int id, int row, unsigned long data);
    unsigned long LVGetItemData(int id, int row);
    void LVDeleteItem(int id, int row);
    void LVClear(int id);
    int LVGetCount(int id);
    void LVSetRowColor(int id, int row, const LGuiColor& color);
    void LVSetRowTextColor(int id, int row, const LGuiColor& color);
    void LVUnSetRowTextColor(int id, int row);
    void LVEnsureVisible(int id, int row);
    void LVBubbleTipCell(int id, int row, int column, const char* text);
    void LVMovePixels(int id, const LVColDynamicGlobal*, int x, int y, int w, int h);
    // Nothing when the frame is unchanged; the widths survive the move through the name.
    void LVMovePixels(int id, const LVColDynamicGlobal*, int x, int y, int w, int h,
                      const char* settingsName);

    // Selecting and checking from the program sends no command.
    void LVSetCurSel(int id, int row);
    void LVSetCurSel(int id, const char* text);
    void LVSelectNone(int id);
    int LVGetCurSel(int id) { return LVGetFirstSel(id); }
    int LVGetFirstSel(int id);
    void LVGetCurSel(int id, char* buffer);
    bool LVGetSel(int id, int row);
    int LVGetSelCount(int id);
    void LVSetCheck(int id, int row, bool check);
    bool LVGetCheck(int id, int row);

    // The first matching row at or after start in display order, -1 when none.
    int LVFindColumnString(int id, int column, const char* text, int start);
    int LVFindColumnStringPartialMatchLower(int id, int column, const char* text, int start);
    // Columns end with a negative entry.
    int LVFindMultiColumnStringLower(int id, const int* columns, const char* text, int start,
                                     bool partial);

    // Commands posted on user actions; right click works on the view, the others need LVInit.
    void HandleLVSelChange(int id, int command);
    void HandleLVClick(int id, int command);
    void HandleLVDoubleClick(int id, int command);
    void HandleLVRightClick(int id, int command);
    void HandleLVCheckChange(int id, int command);

    // Walks every row from row 0.
    class LVIterator {
    public:
        LVIterator(LMacWindow& window, int id, int = 0);
        bool IsValid() const;
        void Next();
        int GetListViewID() const;

    private:
        QPointer<LCocoaListViewImpl> m_pList;
        int m_row = 0;
    };
    // Walks the rows selected when it was made.
    class LVSelectedIterator {
    public:
        LVSelectedIterator(LMacWindow& window, int id);
        ~LVSelectedIterator();
        LVSelectedIterator(const LVSelectedIterator&) = delete;
        LVSelectedIterator& operator=(const LVSelectedIterator&) = delete;
        bool IsValid() const;
        void Next();
        int GetListViewID() const;

    private:
        QPointer<LCocoaListViewImpl> m_pList;
        std::vector<LCocoaOutlineViewNode*> m_rows;
        int m_position = 0;
    };

    // --- List-view handlers ---

    // --- Tree views ---
    // An id that names no tree (or a tree before TVInit) does nothing and answers null.
    void AddTreeView(int id, const LTreeFlags& flags);
    void TVInit(int id);
    void HandleTVSelChange(int id, int command);
    // Under parent (the root when null) after the sibling after; appended when after is
    // null or not a child of that parent.
    LCocoaOutlineViewNode* TVAddItem(int id, const char* text, int image, unsigned long data,
                                     LCocoaOutlineViewNode* after, LCocoaOutlineViewNode* parent);
    LCocoaOutlineViewNode* TVAddItemFirst(int id, const char* text, int image, unsigned long data,
                                          LCocoaOutlineViewNode* parent);
    // Expands the ancestors and selects the node alone, without a command; null clears.
    void TVSelectItem(int id, LCocoaOutlineViewNode* node);
    LCocoaOutlineViewNode* TVGetSel(int id);

    // --- Tool tips, more bubble tips, trackable tips and pop-up boxes ---
    // A window's set of tool tips. The hover texts live on the controls, so the set
    // holds nothing here; it is kept for the callers' life cycle.
    class LToolTip {
    public:
        LToolTip() = default;
        LToolTip(const LToolTip&) = delete;
        LToolTip& operator=(const LToolTip&) = delete;
        void Destroy() {}
    };
    struct ToolListItem {
        int id;
        const char* text;
    };
    // UpdateTool for each item in order, with the same key map.
    void AddTools(LToolTip& tip, const ToolListItem* items, uint64_t count,
                  const LKeyToCommandMap* keyMap, uint64_t keyCount);
    // The hover text of control id: text, followed by " (key)" for the first key-map
    // entry of command id, cut at 259 bytes. The set and the rectangle are not used.
    void UpdateTool(LToolTip& tip, int id, const char* text, const QRect* rect,
                    const LKeyToCommandMap* keyMap, uint64_t keyCount);

    // Every bubble and trackable operation does nothing on a closing window or one
    // without content in a window.
    struct BubbleTip;
    void BubbleTipSetText(BubbleTip& tip, const char* text);
    // Hides the tip while the window is hidden, else points it at its control again.
    void BubbleTipMove(BubbleTip& tip);
    // The window's own tip at screen pixel (x, y); kind, title and flag are not shown.
    void BubbleTipShowAbsolute(const char* text, int x, int y, int kind = 0,
                               const char* title = nullptr, int flag = 0);
    void BubbleTipMoveAbsolute(BubbleTip& tip, int x, int y);

    // A plain tip at a screen point, moved along with the pointer by its owner.
    struct TrackableTip {
        QPointer<LCocoaTooltipImpl> pPanel;
    };
    // At screen pixel (x, y); view and title are not used.
    void TrackableTipShow(TrackableTip& tip, QWidget* view, const char* text, int x, int y,
                          const char* title = nullptr);
    // At (x, y) of the content; id and title are not used.
    void TrackableTipShowDialog(TrackableTip& tip, int id, const char* text, int x, int y,
                                const char* title = nullptr);
    void TrackableTipSetText(TrackableTip& tip, const char* text);
    void TrackableTipMove(TrackableTip& tip, int x, int y);
    void TrackableTipHide(TrackableTip& tip);

    // Modal alerts with one button "OK" over the content; the caption is "Tallion"
    // unless given.
    void PopupBoxError(const char* text);
    void PopupBoxError(const char* text, const char* caption);
    void PopupBoxWarning(const char* text);
    void PopupBoxInfo(const char* text, const char* caption);

    // --- Bubble tips ---
    // A tip panel (made on first use, bubble shape, owned by the top-level widget) and
    // the control it points at (none while hidden).
    struct BubbleTip {
        QPointer<LCocoaTooltipImpl> pPanel;
        QPointer<QWidget> pControl;
        // The icon kind of the text shown last (not drawn on this platform).
        int kind = 0;
    };
    // Hides the tip and points it at control id; when that control exists, shows text
    // there while the window is visible. Kind and title are not shown.
    void BubbleTipShow(BubbleTip& tip, int id, const char* text, int kind = 0,
                       const char* title = nullptr);
    // Forgets the control and hides the panel.
    void BubbleTipHide(BubbleTip& tip);
    void BubbleTipHide() { BubbleTipHide(bubbleTip); }

    // Key-window changes, from the top-level widget.
    void EvWindowDidBecomeKey();
    void EvWindowDidResignKey();

    // Fields (the character size is the window manager's to update).
    LList<LWindowDeleteChildSafeListItemBase> listDeleteChildSafe;
    LCocoaWindowImpl* pCocoaWindow = nullptr;
    LMacWindowManager* pWindowManager = nullptr;
    void* objExtra = nullptr;
    bool bPanel = false;
    bool bRealWindow = false;
    bool bScrollHorizontal = false;
    bool bScrollVertical = false;
    LScrollView* pScrollView = nullptr;
    bool bReadyToLayout = false;
    float fCharWidthPixels;
    float fCharHeightPixels;
    float fCharWidthPoints;
    float fCharHeightPoints;
    int iPositionMode = 0;
    bool bBuiltFromLayout = false;
    bool bOutsideRelayout = true;
    bool bModal = false;
    // The window's own bubble tip: validation messages at a control.
    BubbleTip bubbleTip;

private:
    QWidget* PaneView() const;
    void FocusFirstControlUnlessSet();
    bool IsTitled() const;

    // id -> the widgets registered under it, in creation order.
    QHash<int, QList<QPointer<QWidget>>> m_controls;
    // The embedded pane: the scroll area when the window scrolls.
    QPointer<QWidget> m_pPane;
    QPointer<QWidget> m_pParentHandle;
    LMacWindow* m_pLogicalParent = nullptr;
    unsigned long m_styleMask = 0;
    // What WindowSizeSettingsRestore was asked, kept until the window first shows.
    struct PendingSizeRestore {
        std::string name;
        int minW = 0;
        int minH = 0;
        bool defaultMaximized = false;
    };
    std::unique_ptr<PendingSizeRestore> m_pPendingSizeRestore;
    void RestoreSize(const PendingSizeRestore& request, int defaultW, int defaultH);
};

using LWindow = LMacWindow;
