#pragma once
// The base of every dialog: a window made on demand, filled by a generated layout record
// or by its own InitDialog, and run modally over a parent. After a run the dialog has no
// window any more; its owner reads the results CmOk stored and destroys it.

#include "llib/gui/LDialogGenData.h"
#include "llib/gui/LGUILayout.h"
#include "llib/qt/LLayoutWindowQt.h"
#include "llib/qt/LMacWindow.h"

class LDialog : public LMacWindow {
public:
    // The record built on the stack and handed to Open and the sheet and page hosts.
    class OpenGenData : public LDialogGenData {
    public:
        // The caption is cut to 259 bytes at a whole character.
        OpenGenData(const char* caption, int width, int height, Builder builder, bool closable);
    };

    LDialog();
    ~LDialog() override;

    // Builds the window from gen and runs it over the parent view's window, centred on
    // the screen: true when it was closed with OK.
    bool Open(QWidget* parentView, const LDialogGenData& gen);
    // An empty window width x height character units; InitDialog adds the controls.
    bool OpenBlankNonResizable(QWidget* parentView, float width, float height);
    // An empty window of 2 x width by 2 x height points.
    bool OpenBlankNonResizable(QWidget* parentView, int width, int height);
    // Makes the window from gen, or only re-centres and shows one that exists. True.
    bool CreateFromLXA(const LDialogGenData& gen);
    // The modal run; the layout table is empty afterwards.
    virtual bool Run(LMacWindow* parent, LCocoaDialogCenterMode mode);
    // Lays the layout table out in the rectangle (pixels); nothing without a table.
    virtual void LayoutControls(int x, int y, int width, int height);
    // The height kept below the content for the button row.
    virtual int GetBottomLayoutInset();

    // Adds the standard row under generated content: Help at the left, then Cancel and
    // OK (right-most); the window's LayoutOkCancelHelp places them.
    static void AddGeneratedButtonRow(LDialog& dialog);
    // The table holds at least one finished row.
    bool HasLayoutTable() const { return layoutTable.HasRows(); }
    // The table's minimum width at the widest arrangement and its height at that width;
    // 0 and 0 without a table.
    void MeasureLayoutMinimum(int& minWidth, int& minHeight);
    // Starts the layout table with one cell framed by the standard margins (2 character
    // widths, 0.94 character heights) and answers the table inside it, to be filled.
    LGUILayoutTable* StartFramedLayoutTable();

    LLayoutWindowQt layoutWindow;
    LGUILayoutRootTable layoutTable;

private:
    bool RunOverView(QWidget* parentView);
};
