#pragma once
// The order editor is not built yet: its opener says so and records nothing.

class LProfile;
class QWidget;

// Runs the order editor on the number (empty: a new order); true when it recorded.
bool LOpenOrderDialog(QWidget* parentView, LProfile& business, const char* number,
                      const char* customer, bool fromQuotes, bool noPreview);
// The editor on a new order that saves as a recurring template; answers true.
bool LOpenNewRecurringOrder(QWidget* parentView, LProfile& business);
// The editor on the recurring order of that key; answers true.
bool LOpenRecurringOrder(QWidget* parentView, LProfile& business, const char* key, bool noPreview);
