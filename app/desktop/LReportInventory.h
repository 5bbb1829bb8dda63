#pragma once
// The inventory report of the business: item code, description, quantity and price of
// every item (or of the stock-managed items only), with the stock's total worth.

class LProfile;
class QWidget;

// Asks for the sort column ("品目コード", "品名", "数量", "価格"; "数量" offered first) and
// the direction, then shows the report; false when the prompt was cancelled.
bool LReportInventoryRun(QWidget* parentView, LProfile& business, bool managedOnly = false);
