#pragma once
// The settings page "請求書": what a printed invoice contains (the printed columns and
// labels, watermarks, the remittance slip), the next number and its prefix, the common
// notes and footer, the custom fields and the seal stamps. Option record "Invoice".

#include "llib/qt/LEmbeddedWindow.h"
#include "llib/qt/LListViewHandlers.h"

#include <string>

class LProfile;
class LInvoiceContentPage;

inline constexpr int kIdContentShowItemCode = 10002;
inline constexpr int kIdContentShowDiscount = 10003;
inline constexpr int kIdContentNumberPrefix = 10016;
inline constexpr int kIdContentNumber = 10019;
inline constexpr int kIdContentStamps = 10022;
// A stamp location's box; its path box and browse button follow.
inline constexpr int kIdContentStampLeft = 10025;
inline constexpr int kIdContentStampMiddle = 10029;
inline constexpr int kIdContentStampRight = 10033;
inline constexpr int kIdContentTabs = 10037;
inline constexpr int kIdContentCustomFields = 10042;
inline constexpr int kIdContentCustomFieldAdd = 10044;
inline constexpr int kIdContentCustomFieldDelete = 10045;
inline constexpr int kIdContentNotes = 10046;
inline constexpr int kIdContentNotesAlign = 10051;
inline constexpr int kIdContentNotesSize = 10052;
inline constexpr int kIdContentFooter = 10053;
inline constexpr int kIdContentFooterAlign = 10058;
inline constexpr int kIdContentFooterSize = 10059;
inline constexpr int kIdContentPreview = 10060;
// A custom field's name is at most this many bytes of UTF-8.
inline constexpr size_t kCustomFieldNameBytes = 10;

enum eIndividualStampLocation : int { kStampLeft = 0, kStampMiddle = 1, kStampRight = 2 };

// Edits the custom-field rows in place: the name typed, "上" or "下" chosen.
class CustomFieldsExtColumnHandler : public LListViewExtColumnHandler {
public:
    CustomFieldsExtColumnHandler(LInvoiceContentPage& page, int list)
        : m_page(page), m_list(list) {}
    void EvLVDropDownInitData(int list, int column, int row) override;
    void EvLVDropDownSelectionChanged(int list, int row, int column, int index,
                                      const char* title) override;
    bool EvLVEditTextChanged(int list, int row, int column, const char* text) override;
    bool EvLVEditLostFocus(int list, int row, int column, const char* text, QWidget* view) override;
    void EvLVInitNewItem(int row) override;

private:
    LInvoiceContentPage& m_page;
    int m_list;
};

class LInvoiceContentPage : public LEmbeddedPage {
public:
    explicit LInvoiceContentPage(LProfile& business);
    ~LInvoiceContentPage() override;

    void InitDialog() override;
    bool CmCheck() override;
    bool CmOk() override;
    void Command(int id, int detail) override;
    void CmHelp() override;
    void Deactivate() override;
    void CmCustomFieldSelect();
    void CmPreview();
    // The sheet undid the save: each stamp box the save set to its copy's name shows the
    // file the user chose again.
    void CmStampFieldsPutBack();

private:
    friend class CustomFieldsExtColumnHandler;
    void FillCustomFieldsList();
    void CmTabbedPanelSelChanged();
    void StampPathsInit();
    bool StampPathsSave();
    bool StampPathSaveInd(eIndividualStampLocation location);
    // shown receives the stamp box's text; whether it names another file than the stored one.
    bool StampPathChanged(eIndividualStampLocation location, char* shown);
    void StampAlert(const char* text);
    void StampsEnable();
    void CmCustomFieldDelete();
    void CmBrowseStamp(int pathId, int buttonId);
    void CustomTemplateUpdate();
    void EndCustomFieldEdit();

    LProfile& m_business;
    CustomFieldsExtColumnHandler m_customFields;
    bool m_prefixEditable = true;
    // By stamp, what the box showed before the last save named its copy there; empty when
    // that save left the box as it was.
    std::string m_chosenStamps[3];
};
