// A pull-down list and a combo box with Japanese entries for the sample windows: the
// list (id 4101) at (x, y), the combo box (id 4102) 40 pixels below it.
#include "llib/qt/LMacWindow.h"

void AddPullDownSampleFamily(LMacWindow& w, int x, int y);

void AddPullDownSampleFamily(LMacWindow& w, int x, int y) {
    constexpr int kKinds = 4101;
    constexpr int kCustomers = 4102;
    w.AddPullDownList(kKinds, x, y, 200, 25);
    const char* kinds[] = {"請求書", "見積書", "注文書", "納品書", nullptr};
    w.PDLFill(kKinds, kinds);
    w.PDLSetCurSel(kKinds, "見積書");

    w.AddComboBox(kCustomers, x, y + 40, 260);
    w.CBPromptSet(kCustomers, "取引先を選択または入力");
    const char* customers[] = {"株式会社サンプル", "山田商店", "有限会社みどり企画", nullptr};
    w.CBFill(kCustomers, customers);
    w.CBAddSeparator(kCustomers);
    w.CBAddString(kCustomers, "新しい取引先…");
    w.CBSetCurSel(kCustomers, 1);
}
