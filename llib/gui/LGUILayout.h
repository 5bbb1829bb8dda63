/*
 * Builds composite cells into a table and fixes the engine's templates to one window type. The
 * builders' bodies stand here because they create boxes and cells that must be complete types
 * first, some of them derived from the table itself. A builder adds its cell to the table and
 * returns it, so that the caller can go on filling or adjusting it. AddOkCancelHelp puts these
 * pieces together: a table with margins inside a table, holding one swap cell with a wide and a
 * narrow row of buttons.
 */
#pragma once
// The responsive layout engine as a whole: the table's builders of composite cells, the
// standard button row, and the engine's classes bound to the layout window interface.

#include "llib/gui/LGUILayoutWrapping.h"

// Opens and closes the row itself, so the box is the row's only cell.
template <class LWindow>
LGUILayoutHBoxTemplate<LWindow>* LGUILayoutTableTemplate<LWindow>::AddRowHBox(LWindow& w) {
    StartRow();
    auto* box = new LGUILayoutHBoxTemplate<LWindow>(&w);
    AddCell(box);
    EndRow();
    return box;
}

// Leaves starting and ending the row to the caller, so the box can stand beside other cells.
template <class LWindow>
LGUILayoutVBoxTemplate<LWindow>* LGUILayoutTableTemplate<LWindow>::AddVBox(LWindow& w) {
    auto* box = new LGUILayoutVBoxTemplate<LWindow>(&w);
    AddCell(box);
    return box;
}

// scale is the collapse scale: with 0.6 the cells stand side by side when measured at 1.0 and are
// stacked at 0.6 and 0.3.
template <class LWindow>
LGUILayoutAutoHVBoxTemplate<LWindow>*
LGUILayoutTableTemplate<LWindow>::AddRowAutoHVBox(LWindow& w, double scale) {
    StartRow();
    auto* box = new LGUILayoutAutoHVBoxTemplate<LWindow>(&w, scale);
    AddCell(box);
    EndRow();
    return box;
}

// Makes the two control cells from their ids and attributes. gapH asks for a space between them
// when side by side, gapV for one when stacked.
template <class LWindow>
LGUILayoutAutoHVBoxTemplate<LWindow>* LGUILayoutTableTemplate<LWindow>::AddAutoHVBox(
    LWindow& w, double scale, int id1, const LGUILayoutAttributes& a1, int id2,
    const LGUILayoutAttributes& a2, bool gapH, bool gapV) {
    auto* box = new LGUILayoutAutoHVBoxTemplate<LWindow>(&w, scale);
    AddCell(box);
    box->Fill(id1, a1, id2, a2, gapH, gapV);
    return box;
}

// Only the second control becomes a pull-down list cell; the first stays a plain control that
// fills the box it gets.
template <class LWindow>
LGUILayoutAutoHVBoxTemplate<LWindow>* LGUILayoutTableTemplate<LWindow>::AddAutoHVBoxPDL(
    LWindow& w, double scale, int id1, const LGUILayoutAttributes& a1, int id2,
    const LGUILayoutAttributes& a2, bool gapH, bool gapV) {
    auto* box = new LGUILayoutAutoHVBoxTemplate<LWindow>(&w, scale);
    AddCell(box);
    box->FillPDL(id1, a1, id2, a2, gapH, gapV);
    return box;
}

// A label beside its control at wide scales and above it at narrow ones. The label keeps
// labelWidth, while the control has no minimum width and a horizontal weight of 100, so it takes
// the width that is left.
template <class LWindow>
LGUILayoutAutoHVBoxTemplate<LWindow>* LGUILayoutTableTemplate<LWindow>::AddControlElasticWithLabel(
    LWindow& w, int labelId, int labelWidth, int controlId, int controlHeight, double scale) {
    auto* box = new LGUILayoutAutoHVBoxTemplate<LWindow>(&w, scale);
    AddCell(box);
    // The same 1.23 character heights that a pull-down list cell gives its control, so the label
    // is as tall as a list beside it.
    const int labelHeight = LLayoutCharsToPixels(w.CharHeightPixels(), 1.23);
    box->AddCell(new LGUILayoutControlTemplate<LWindow>(
        labelId, LGUILayoutAttributes(labelWidth, labelHeight, 0, 0, 0, 1)));
    box->AddHVSpaceStandard();
    box->AddCell(new LGUILayoutControlTemplate<LWindow>(
        controlId, LGUILayoutAttributes(0, controlHeight, 100, 0, 1, 1)));
    return box;
}

// The cell comes back without arrangements; the caller still has to set its wide and its narrow
// cell.
template <class LWindow>
LGUILayoutResponsiveSwapCellTemplate<LWindow>*
LGUILayoutTableTemplate<LWindow>::AddSwapCell(double scale) {
    auto* cell = new LGUILayoutResponsiveSwapCellTemplate<LWindow>(scale);
    AddCell(cell);
    return cell;
}

// Both cells carry the same control id, so whichever arrangement is in force moves the one
// control, only with other sizes and alignment.
template <class LWindow>
LGUILayoutResponsiveSwapCellTemplate<LWindow>* LGUILayoutTableTemplate<LWindow>::AddSwappedControl(
    int id, double scale, const LGUILayoutAttributes& wide, const LGUILayoutAttributes& narrow) {
    auto* cell = AddSwapCell(scale);
    cell->SetWideCell(new LGUILayoutControlTemplate<LWindow>(id, wide));
    cell->SetNarrowCell(new LGUILayoutControlTemplate<LWindow>(id, narrow));
    return cell;
}

template <class LWindow>
LGUILayoutAutoShowHideCellTemplate<LWindow>*
LGUILayoutTableTemplate<LWindow>::AddAutoShowHideCell(double upper, double lower,
                                                      bool manageVisibility) {
    auto* cell = new LGUILayoutAutoShowHideCellTemplate<LWindow>(upper, lower, manageVisibility);
    AddCell(cell);
    return cell;
}

template <class LWindow>
LGUILayoutTabAreaCellTemplate<LWindow>* LGUILayoutTableTemplate<LWindow>::AddTabArea() {
    auto* cell = new LGUILayoutTabAreaCellTemplate<LWindow>();
    AddCell(cell);
    return cell;
}

// Takes the window from the table rather than from the caller, so in a table without a window the
// group gets none either.
template <class LWindow>
LGUILayoutRadioButtonGroupTemplate<LWindow>*
LGUILayoutTableTemplate<LWindow>::AddRadioButtonGroup(int id) {
    auto* group = new LGUILayoutRadioButtonGroupTemplate<LWindow>(window, id);
    AddCell(group);
    return group;
}

// OK, Cancel and Help at the bottom right, at least 60 characters wide; at the narrowest
// scale OK and Cancel share the width beside Help.
template <class LWindow>
void LGUILayoutTableTemplate<LWindow>::AddOkCancelHelp(bool ok, bool cancel, bool help) {
    // The sizes below are worked out from the window's character size, so without a window no row
    // is added.
    if (!window)
        return;
    LWindow& w = *window;
    // Here h is the height of a button and bw its width, m and mv are the side and the top and
    // bottom margins, and g is the gap between Cancel and OK.
    const int h = CharsHigh(1.23), bw = CharsWide(12), m = CharsWide(2), mv = CharsHigh(0.94),
              g = CharsWide(1.25);
    using Control = LGUILayoutControlTemplate<LWindow>;
    using Spacer = LGUILayoutSpacerTemplate<LWindow>;

    StartRow();
    auto* outer = new LGUILayoutTableTemplate(&w);
    // Spans the columns the table has at this moment, so the button row belongs after the rows
    // that bring the columns; the lower bound keeps the span at 1 in a table that has none yet.
    outer->colSpan = std::max(1, GetColumnCount());
    AddCell(outer);
    LGUILayoutTableTemplate* inner = outer->ApplyMargins(w, m, mv, m, mv);
    inner->StartRow();
    // 0.3 is the lowest scale LLayoutDefaultScale returns, the one for windows at most 30
    // characters wide.
    auto* swap = inner->AddSwapCell(0.3);

    auto* wide = new LGUILayoutHBoxTemplate<LWindow>(&w);
    if (help)
        wide->AddCell(new Control(kLLayoutIdHelp, LGUILayoutAttributes(h, h, 0, 0, 1, 1)));
    // The buttons in this row have no horizontal weight, so the spacer takes the spare width: Help
    // stays at the left, Cancel and OK go to the right.
    auto* stretch = wide->AddCell(new Spacer(LGUILayoutAttributes(0, 0, 100, 0, 0, 0)));
    if (cancel) {
        wide->AddCell(new Control(kLLayoutIdCancel, LGUILayoutAttributes(bw, h, 0, 0, 1, 1)));
        if (ok)
            wide->AddHVSpace(g, 0);
    }
    if (ok)
        wide->AddCell(new Control(kLLayoutIdOk, LGUILayoutAttributes(bw, h, 0, 0, 1, 1)));
    // The spacer's own minimum is still 0 here, so the sum covers just the buttons and the gap.
    // The row can be reached through currentRow because an HBox does not close its row.
    int used = 0;
    for (auto* c = wide->currentRow->first; c; c = c->next)
        used += c->minWidth;
    // With OK and Cancel alone about 30.75 characters remain: 60, less margins of 4, two buttons
    // of 12 and a gap of 1.25. The lower bound keeps the width from going negative.
    stretch->minWidth = std::max(0, CharsWide(60) - 2 * m - used);
    swap->SetWideCell(wide);

    const int n = int(ok) + int(cancel) + int(help);
    // Cancel and OK get the same weight, so neither is favoured when width is shared out. Help
    // counts in n though its own cell has weight 0: OK and Cancel alone get 50 each, with Help 33
    // each.
    const int weight = n == 1 ? 100 : n == 2 ? 50 : 33;
    auto* narrow = new LGUILayoutHBoxTemplate<LWindow>(&w);
    if (help) {
        narrow->AddCell(new Control(kLLayoutIdHelp, LGUILayoutAttributes(h, h, 0, 0, 0, 1)));
        // Help is h wide, so this space makes the two together as wide as one full button.
        if (ok || cancel)
            narrow->AddHVSpace(bw - h, 0);
    }
    if (cancel)
        narrow->AddCell(new Control(kLLayoutIdCancel, LGUILayoutAttributes(0, h, weight, 0, 1, 1)));
    if (cancel && ok)
        narrow->AddHVSpace(g, 0);
    if (ok)
        narrow->AddCell(new Control(kLLayoutIdOk, LGUILayoutAttributes(0, h, weight, 0, 1, 1)));
    swap->SetNarrowCell(narrow);

    // The tables are ended from the inside out, before the row that holds them.
    inner->EndTable(w);
    outer->EndTable(w);
    EndRow();
}

using LGUILayoutCell = LGUILayoutCellTemplate<LLayoutWindow>;
using LGUILayoutSpacer = LGUILayoutSpacerTemplate<LLayoutWindow>;
using LGUILayoutControl = LGUILayoutControlTemplate<LLayoutWindow>;
using LGUILayoutControlPDL = LGUILayoutControlPDLTemplate<LLayoutWindow>;
using LGUILayoutControlLV = LGUILayoutControlLVTemplate<LLayoutWindow>;
using LGUILayoutHorizontal = LGUILayoutHorizontalTemplate<LLayoutWindow>;
using LGUILayoutTable = LGUILayoutTableTemplate<LLayoutWindow>;
using LGUILayoutRootTable = LGUILayoutRootTableTemplate<LLayoutWindow>;
using LGUILayoutHBox = LGUILayoutHBoxTemplate<LLayoutWindow>;
using LGUILayoutVertical = LGUILayoutVerticalTemplate<LLayoutWindow>;
using LGUILayoutVBox = LGUILayoutVBoxTemplate<LLayoutWindow>;
using LGUILayoutAutoHVBox = LGUILayoutAutoHVBoxTemplate<LLayoutWindow>;
using LGUILayoutRadioButtonGroup = LGUILayoutRadioButtonGroupTemplate<LLayoutWindow>;
using LGUILayoutGroup = LGUILayoutGroupTemplate<LLayoutWindow>;
using LGUILayoutWrapperCell = LGUILayoutWrapperCellTemplate<LLayoutWindow>;
using LGUILayoutAutoShowHideCell = LGUILayoutAutoShowHideCellTemplate<LLayoutWindow>;
using LGUILayoutResponsiveSwapCell = LGUILayoutResponsiveSwapCellTemplate<LLayoutWindow>;
using LGUILayoutMasterDetailCell = LGUILayoutMasterDetailCellTemplate<LLayoutWindow>;
using LGUILayoutOverlapCell = LGUILayoutOverlapCellTemplate<LLayoutWindow>;
using LGUILayoutTabAreaCell = LGUILayoutTabAreaCellTemplate<LLayoutWindow>;
using LGUILayoutWrappingBox = LGUILayoutWrappingBoxTemplate<LLayoutWindow>;
using LGUILayoutEmbeddedWindow =
    LGUILayoutEmbeddedWindowTemplate<LLayoutWindow, LLayoutEmbeddedPage>;
