#pragma once
// The fixture of the invoice editor's tests: a yen business with two taxes, the editor run
// over the kit's host with a script, lines added through the grid's line dialog, and
// documents with lines written straight into a list.
#include "app/data/LDocuments.h"
#include "app/desktop/LEditInvoiceItemDlg.h"
#include "app/desktop/LInvoiceDialog.h"
#include "tests/app/desktop/kit/DesktopTest.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace tallion_test {

inline constexpr const char* kInvNewCaption = "新規請求書";
inline constexpr const char* kInvDraftQuestion = "この請求書を下書きとして保存しますか？";

class InvoiceEditorFixture : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        SetTaxes({LTaxRate("消費税", 10), LTaxRate("軽減", 8)}, 1);
    }

    // Opens the editor, takes the steps and, when it is still open, cancels it (throwing
    // a new invoice with lines away). Answers what the editor's run answered.
    bool RunEditor(LInvoiceDialog& dialog, const std::string& caption,
                   const std::function<void(UserSteps&)>& steps) {
        Kit().When(caption, [&](UserSteps& user) {
            steps(user);
            if (!user.IsOpen())
                return;
            if (dialog.IsNewInvoice() && dialog.grid.GetItemCount() > 0)
                Kit().Answer(kInvDraftQuestion, "破棄");
            user.Press(kCmCancel);
        });
        return Kit().Run([&] { return dialog.Open(Kit().HostView()); });
    }
    // A line added through the grid's line dialog.
    void AddLine(LInvoiceDialog& dialog, const char* qty, const char* code, const char* tax,
                 const char* price) {
        AddGridLine(dialog.grid, qty, code, tax, price);
    }
    // The same in the grid of any editor.
    void AddGridLine(LInvItemsList& items, const char* qty, const char* code, const char* tax,
                     const char* price) {
        UserSteps grid(Kit(), items);
        Kit().When("品目を追加", [&](UserSteps& line) {
            line.Type(kIdItemDlgQuantity, qty);
            line.Type(kIdItemDlgCode, code);
            line.Type(kIdItemDlgDescription, code);
            line.Choose(kIdItemDlgTax, tax);
            line.Type(kIdItemDlgPrice, price);
            line.Press(kCmOk);
        });
        grid.Press(kIdItemsAdd);
    }
    // A document of a list with its lines and fields.
    void MakeDocument(const char* list, const char* key, const std::vector<Line>& lines,
                      std::initializer_list<std::pair<const char*, std::string>> fields) {
        LInvoice document;
        List(list).CreateNewRecord(document, key);
        WriteLines(document, lines);
        for (const auto& [name, value] : fields)
            document.SetString(name, value.c_str());
        ASSERT_TRUE(document.Flush());
    }
    static std::vector<std::string> Codes(const LInvoiceDialog& dialog) {
        std::vector<std::string> codes;
        for (int i = 0; i < dialog.grid.GetItemCount(); ++i) {
            char code[kLFixedBufferSize];
            dialog.grid.GetItemCode(i, code);
            codes.emplace_back(code);
        }
        return codes;
    }
};

} // namespace tallion_test
