#pragma once
// The order editor is not built yet: its opener says so and records nothing.

class LProfile;
class QWidget;

// Runs the order editor on the number (empty: a new order); true when it recorded.
bool LOpenOrderDialog(QWidget* parentView, LProfile& business, const char* number,
                      const char* customer, bool fromQuotes, bool noPreview);
