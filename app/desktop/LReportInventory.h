#pragma once
// The inventory report of the business: item code, description, quantity and price of
// every item.

class LProfile;
class QWidget;

// Asks for the sort column ("品目コード", "品名", "数量", "価格"; "数量" offered first) and
// the direction, then shows the report; false when nothing was shown. Until the report
// exists it says that it is not available and answers false.
bool LReportInventoryRun(QWidget* parentView, LProfile& business);
