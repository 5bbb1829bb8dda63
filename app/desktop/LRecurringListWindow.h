#pragma once
// The recurring invoice and order lists are not built yet: their openers say so.

class LProfile;
class QWidget;

// Run the recurring invoice and recurring order lists until they close.
void LRecurringListOpen(LProfile& business, QWidget* parentView);
void LRecurringOrderListOpen(LProfile& business, QWidget* parentView);
