#pragma once
// The common base of the browser editors of invoices, orders, quotes and credit notes: the
// item-lines table (rows of seven controls from id 400, ten ids a row), the variables and
// script library that keep it live in the browser, and, when the form comes back, the
// posted rows read into the desktop editors' line code, which checks and saves them.

#include "app/data/LInvItemLines.h"
#include "app/data/LProfile.h"
#include "app/web/LAppWebPages.h"

#include <memory>
#include <string>
#include <vector>

class LQVItemCollectionRecord;

inline constexpr int kWLFirstItemRowId = 400;

class LWebDialogQV : public LWebDialogEx {
public:
    explicit LWebDialogQV(LWebletForm& form, int width = 0);

    void PrintHeader() override;

    // The item table as one dialog row, rows numbered from 400 (their values already set
    // with FillItemListRow); fixedRow is the percentage-discount row, from 1.
    void AddItemList(int rows, bool hideDiscount, bool readOnly, int fixedRow = kLNoDiscountItem);
    int AddItemTitleRow(bool hideDiscount, bool readOnly);
    void AddItemListRow(int base, bool hideDiscount, bool readOnly);
    // The values of one stored line at base, through the desktop's line code.
    void FillItemListRow(int base, int line, const LInvItemLines& lines);
    void AddButtonEA(int id, const char* caption, const char* attributes);

    // The header controls of the editors.
    // One table cell: an editable combo (a text input offering the texts, joined by ";"
    // in its attribute "selectBoxOptions") or a pull-down of the texts. widthEm -1: none.
    void AddPullDownListWithAdditionalInfoSameRow(const char* align, int id,
                                                  const std::vector<std::string>& texts,
                                                  const char* attributes, int widthEm,
                                                  bool editable, bool hidden);
    // A labelled text input (the control's value only when withValue).
    void AddInputWithAdditionalInfo(int id, const char* label, const char* attributes, int size,
                                    bool withValue);
    void AddEditablePullDownListStyles();
    // A labelled pull-down with a text input laid over it (the customer: list 108, edit
    // box 109, wrapper 107); the edit box starts with the text the list's value names.
    void AddEditablePullDownListWithAdditionalInfo(int listId, int editId, int wrapperId,
                                                   const char* label,
                                                   const std::vector<std::string>& texts,
                                                   bool disabled, const char* listAttributes,
                                                   const char* editAttributes);
    // After the page is shown: the combo id (-1 for none) and the item rows' code and
    // description become editable combos, deleted rows hide, then function() runs.
    void UpdateJScriptDialogPageReload(int id, const char* function);

    // The posted rows: checked (the first problem shown), tested for unknown items, saved
    // into the document (the caller saves the record). View-only accounts save nothing.
    bool ValidateItems(int firstId, bool checkStock);
    bool CheckNewItems(int firstId);
    bool SaveItemsToRecord(LQVItemCollectionRecord& record, int firstId, int defaultTaxIndex);

    LProfile* GetBusiness() { return m_pBusiness.get(); }

protected:
    std::unique_ptr<LProfile> m_pBusiness;
    int m_privileges = 3;
};

// The posted rows from firstId as lines (deleted rows, quantity "-1", left out; the row
// "iDiscountFixed" as the percentage line). False, with a message, when a row cannot be
// taken (a description without code or quantity that the line code would drop). The
// percentage line's amount is computed as the editors compute it.
bool WLReadPostedItemRows(const LWebletForm& form, LProfile& business, int firstId,
                          LInvItemLines& lines, std::string& problem);

// The editor library and the AJAX helper library (program text the editors send).
extern const char* const kWLItemEditorScript;
extern const char* const kWLAJAXHelperScript;
