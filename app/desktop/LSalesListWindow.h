#pragma once
// What the order list and the quote list share beyond every list: rows of sales documents
// whose selection sums in the status bar, a selector that hands back the chosen keys, the
// combined conversion of several documents for one customer, deleting after a question,
// the document output commands and a context menu built from the list's tables.

#include "app/data/LListRowTexts.h"
#include "app/data/LSalesListRows.h"
#include "app/desktop/LListOutputWalks.h"
#include "app/desktop/LListWindowBase.h"

#include <functional>
#include <string>
#include <vector>

class QWidget;

// The output commands, alike in both lists.
enum LSalesListCommands : int {
    kLSalesListCmPrint = 1011,
    kLSalesListCmEmail = 1012,
    kLSalesListCmFax = 1013,
    kLSalesListCmPreview = 1014,
    kLSalesListCmSavePDF = 1015,
    kLSalesListCmImportCSV = 1016,
};

// How one document type is printed, previewed, sent and saved.
struct LSalesListOutput {
    LListFolderSetting folder;
    // The document's word in PDF file names.
    const char* typeName;
    const char* overwriteText;
    const char* overwriteCaption;
    bool (*print)(LProfile& business, QWidget* view, const char* key);
    bool (*preview)(QWidget* view, LProfile& business, const char* key);
    bool (*email)(LProfile& business, const char* key, const char* address, bool useGiven,
                  bool alwaysPrompt, bool promptIfInvalid, QWidget* view, char* errorText);
    bool (*fax)(LProfile& business, const char* key, QWidget* view, char* errorText);
    bool (*savePDF)(LProfile& business, const char* key, QWidget* view, char* folder);
    bool (*savePDFInFolder)(LProfile& business, const char* key, QWidget* view, const char* folder);
};

// Making one document of another type from the selection.
struct LSalesListConversion {
    const char* question;
    const char* caption;
    // The warning before the customer choice of a mixed selection; null for none.
    const char* mixedAlert;
    int customerColumn;
    // Opens the editor on the keys (joined by ",") for the customer (empty for one row).
    std::function<void(const char* keys, const char* customer)> openEditor;
};

// What a context menu item needs of the selection; a null caption is a separator.
enum class LSalesMenuNeeds { kNothing, kOne, kConversion, kFind, kFindNext };
struct LSalesMenuRow {
    int command;
    const char* caption;
    LSalesMenuNeeds needs;
    bool shortcut;
};
struct LSalesMenuRows {
    const LSalesMenuRow* rows;
    size_t count;
};
struct LSalesListMenus {
    LSalesMenuRows select;
    LSalesMenuRows nothingSelected;
    LSalesMenuRows rowsSelected;
};

class LSalesListWindow : public LListWindowBase {
public:
    LSalesListWindow(LProfile& profile, bool selectMode);

    // The keys of the rows chosen in select mode, joined by ","; empty when none.
    const std::string& GetChosenKeys() const { return m_chosenKeys; }

    // The output commands, choosing, the import not yet offered and the cloud sync, which
    // these lists keep to themselves.
    void Command(int id, int detail) override;

protected:
    bool Choose() override;
    std::string SelectionLine() override;

    // Adds the query's rows to the list view, each remembering its query row.
    void ShowRows(LSalesListRows rows);
    virtual std::string SelectionLineOf(const std::vector<const LSalesListRow*>& selected) = 0;
    // Whether the selection allows the conversion command.
    virtual bool ConversionAllowed(int command, bool fromMenu) = 0;
    virtual const LSalesListMenus& Menus() const = 0;
    // The list's CSV import; true when it ran. Lists without one say that it is not
    // available.
    virtual bool ImportFromCSV();
    // How the list's document type is printed, previewed, sent and saved.
    virtual const LSalesListOutput& Output() const = 0;

    // The query row a list row shows; null for none.
    const LSalesListRow* QueryRow(int listRow);

    // The customer pull-down in the search field's place: "全て", then every customer. A
    // fixed customer is selected and the pull-down disabled; otherwise the one stored
    // under the filter key is selected when it is among them.
    void CreateCustomerFilter();
    void FillCustomerFilter(const char* filterKey, const std::string& fixedCustomer);
    // Stores the chosen entry ("全て" included) and refills.
    void CustomerFilterChanged(const char* filterKey);
    // The customer the rows are filtered by: the fixed one, else the chosen entry; empty
    // for every customer.
    std::string CustomerFilter(const std::string& fixedCustomer);

    // The selected rows' keys, in list order.
    std::vector<std::string> SelectedKeys();
    // The key of the one selected row or of the current row; empty when there is none.
    std::string OneRowKey();
    std::string CurrentRowKey();

    // The two-button delete question on the selected rows, one or several (many holds a %d
    // for their count); true for "削除", false as well when nothing is selected.
    bool AskDeleteSelection(const char* one, const char* many, const char* oneCaption,
                            const char* manyCaption);
    // One row: the editor on its key. Several: asked, customers collected, chosen.
    void Convert(const LSalesListConversion& conversion);
    void CmContextMenu() override;
    // The toolbar's state for the selection: delete, output and conversion commands.
    void EnableSalesCommands(int editCommand, int copyCommand,
                             std::initializer_list<int> conversions);

private:
    // The output commands; false for a command that is not one.
    bool OutputCommand(int id, const LSalesListOutput& output);

    std::string m_chosenKeys;
    LSalesListRows m_rows;
};
