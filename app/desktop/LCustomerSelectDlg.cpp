#include "app/desktop/LCustomerSelectDlg.h"

#include "app/layouts/DlgGendlgCUSTOMERSELECT.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LCommaSeparatedList.h"
#include "llib/gen/LWebPage.h"

namespace {

constexpr int kBubbleError = 2;

} // namespace

LCustomerSelectDlg::LCustomerSelectDlg(char* name, const LStringLongTemplate<char>& names)
    : m_name(name), m_names(names) {}

void LCustomerSelectDlg::InitDialog() {
    CBSetText(kIdCustomerSelectName, m_name);
    for (LCommaSeparatedListIteratorTemplate<char> item(m_names); !item.IsFinished(); item.Next())
        CBAddString(kIdCustomerSelectName, item.GetItem().c_str());
}

bool LCustomerSelectDlg::CmOk() {
    char text[kLFixedBufferSize] = {};
    CBGetText(kIdCustomerSelectName, text);
    if (!text[0]) {
        BubbleTipShow(bubbleTip, kIdCustomerSelectName, kCustomerSelectEmptyBubble, kBubbleError);
        return false;
    }
    utf8strlcpy(m_name, text, kLFixedBufferSize);
    return true;
}

void LCustomerSelectDlg::CmHelp() {
    LOpenHelpPage(hWindow, "customerselect");
}

bool LCustomerSelectDialogOpen(QWidget* parent, char* name,
                               const LStringLongTemplate<char>& names) {
    LCustomerSelectDlg dialog(name, names);
    LDialog::OpenGenData gen(kDlgGendlgCUSTOMERSELECTCaption, kDlgGendlgCUSTOMERSELECTWidth,
                             kDlgGendlgCUSTOMERSELECTHeight, DlgGendlgCUSTOMERSELECT<LDialog>,
                             false);
    return dialog.Open(parent, gen);
}
