#pragma once
// The Tab order of a window whose controls were placed from a generated layout. Widgets are
// made in the order the layout lists them, which is not always the order they are seen in
// (a check box listed under its label before the field beside it). The chain is set from
// the positions instead: rows from top to bottom, each row from left to right, the
// controls inside a group box together where the box stands; a text field labelled by the
// radio button before it on its row comes before that radio button.

class QWidget;

// Orders the Tab chain of the focusable widgets inside content by where they are shown.
void LOrderFocusChainByLayout(QWidget* content);
