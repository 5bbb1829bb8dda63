#pragma once
// The fixture of the order editor's tests: the invoice editor's business (yen, two
// taxes), the order editor run over the kit's host with a script, and its record menus
// answered.
#include "app/data/LOrderRecordMethods.h"
#include "app/desktop/LOrderDialog.h"
#include "llib/qt/LDialogMenu.h"
#include "tests/app/desktop/editors/InvoiceEditorTestSupport.h"

#include <QTest>

#include <functional>
#include <string>

namespace tallion_test {

inline constexpr const char* kOrdNewCaption = "新規注文書";
inline constexpr const char* kOrdDraftQuestion = "この注文書を下書きとして保存しますか？";
// One line of two of item A at 1,000 under the 10 % tax: 2,200 in all.
inline constexpr const char* kOrdRate = "10.000000/0.000000/0";

class OrderEditorFixture : public InvoiceEditorFixture {
protected:
    void SetUp() override {
        InvoiceEditorFixture::SetUp();
        SetOption("Order", "FirstTimeUse", "0");
        SetOption("Invoice", "FirstTimeUse", "0");
    }
    // Opens the editor, takes the steps and, when it is still open, cancels it (throwing
    // a new order with lines away). Answers what the editor's run answered.
    bool RunOrderEditor(LOrderDialog& dialog, const std::string& caption,
                        const std::function<void(UserSteps&)>& steps) {
        Kit().When(caption, [&](UserSteps& user) {
            steps(user);
            if (!user.IsOpen())
                return;
            if (dialog.IsNewOrder() && dialog.grid.GetItemCount() > 0)
                Kit().Answer(kOrdDraftQuestion, "破棄");
            user.Press(kCmCancel);
        });
        return Kit().Run([&] { return dialog.Open(Kit().HostView()); });
    }
    void TypeCustomerAndLine(LOrderDialog& dialog, UserSteps& user, const char* customer,
                             const char* qty = "2") {
        user.Type(kIdOrdCustomer, customer);
        AddGridLine(dialog.grid, qty, "A", "消費税", "1,000");
    }
    // Picks a method from the record button's drop-down menu, which records at once.
    template <class Editor>
    void ChooseMethod(Editor& dialog, const char* method) {
        Kit().Answer("記録方法", method);
        dialog.Command(kCmOrdRecordMenu, 0);
        Kit().RunUntilIdle();
    }
    // Clicks the link of a choice dialog, counted from the top.
    void ClickLink(UserSteps& menu, int index) {
        QWidget* link = menu.Control(kIdDialogMenuFirstLink + index);
        ASSERT_TRUE(link);
        QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, link->rect().center());
        Kit().AfterStep();
    }
    std::string Stock(const char* code) { return Stored("Items", code).Get("Quantity"); }
};

} // namespace tallion_test
