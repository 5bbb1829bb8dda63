#pragma once
// The quick cash-sale dialog is not built yet: its opener says so and records nothing.

class LProfile;
class QWidget;

// Runs the quick cash-sale dialog; true when it recorded.
bool LOpenQInvoiceDialog(QWidget* parentView, LProfile& business);
