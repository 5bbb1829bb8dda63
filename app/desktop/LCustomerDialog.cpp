#include "app/desktop/LCustomerDialog.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LRecordEdit.h"
#include "app/desktop/LCustomerInfoPage.h"
#include "app/desktop/LCustomerOtherPage.h"
#include "app/desktop/LCustomerPage.h"
#include "app/layouts/DlgGendlgCUSTOMER.h"
#include "app/layouts/DlgGendlgCUSTOMERINFO.h"
#include "app/layouts/DlgGendlgCUSTOMEROTHER.h"

bool LOpenCustomerDialog(QWidget* parentView, LProfile& business, char* key, bool onlyOtherPage,
                         int firstTab, bool) {
    LCustomerSheetShared shared(key);
    // Read before the tabs read the fields: a save made meanwhile makes the sheet's stale.
    shared.version = LRecordEditVersionOf(business, kLListCustomers, key);
    LCustomerPage mainPage(business, shared);
    LCustomerOtherPage otherPage(business, shared, onlyOtherPage);
    LCustomerInfoPage infoPage(business, shared);
    // Made after the pages, so that it goes before them.
    QVCustomerDialog sheet;
    const LDialog::OpenGenData mainLayout(kDlgGendlgCUSTOMERCaption, kDlgGendlgCUSTOMERWidth,
                                          kDlgGendlgCUSTOMERHeight, DlgGendlgCUSTOMER<LDialog>,
                                          false);
    const LDialog::OpenGenData otherLayout(
        kDlgGendlgCUSTOMEROTHERCaption, kDlgGendlgCUSTOMEROTHERWidth, kDlgGendlgCUSTOMEROTHERHeight,
        DlgGendlgCUSTOMEROTHER<LDialog>, false);
    const LDialog::OpenGenData infoLayout(kDlgGendlgCUSTOMERINFOCaption,
                                          kDlgGendlgCUSTOMERINFOWidth, kDlgGendlgCUSTOMERINFOHeight,
                                          DlgGendlgCUSTOMERINFO<LDialog>, false);
    // The main tab goes first: the other tab reads the ship-to address it sets.
    if (!onlyOtherPage)
        sheet.AddPage(&mainPage, mainLayout, kCustomerTabTitle);
    sheet.AddPage(&otherPage, otherLayout, kCustomerOtherTabTitle);
    if (!onlyOtherPage && key[0])
        sheet.AddPage(&infoPage, infoLayout, kCustomerInfoTabTitle);
    sheet.bOneSize = true;
    return sheet.Open(parentView, kCustomerSheetCaption, firstTab);
}
