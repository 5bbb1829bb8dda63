#pragma once
// The item dialog is not built yet: its opener says so and records nothing.

class LProfile;
class QWidget;

// Runs the item dialog on the code (empty: a new item); true when it saved, the code
// then naming the item.
bool LOpenItemDialog(QWidget* parentView, LProfile& business, char* code, bool unused);
