#pragma once
// The quote editor is not built yet: its opener says so and records nothing.

class LProfile;
class QWidget;

// Runs the quote editor on the number (empty: a new quote); true when it recorded.
bool LOpenQuoteDialog(QWidget* parentView, LProfile& business, const char* number,
                      const char* customer, bool copy, bool noPreview);
