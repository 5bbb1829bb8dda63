#pragma once
// What the sales-document editors share besides the line-item grid and the totals
// calculator: the key lists their combos offer, the names they add to the ship-by and
// salesperson lists, the totals box filled from the calculator, the two-button questions
// and the ship-to address that follows the same-as-billing box.

#include "app/data/LSalesDocumentTotals.h"
#include "llib/gen/LString.h"

#include <functional>
#include <string>
#include <vector>

class LMacWindow;
class LInvItemsList;
struct LEditFlags;
class LProfile;
class LQVItemCollectionRecord;
class LRecord;
class LSalesTotalDisplayControl;
class LTimerHandlerBase;
class QWidget;

// The keys of a list: in folder order, or sorted by bytes.
std::vector<std::string> LSalesEditorListKeys(const LProfile& business, const char* listName,
                                              bool sorted);
// The ship-by field is a combo only with two ship-by records or more.
bool LSalesEditorHasShipByList(const LProfile& business);
// A name that is not yet a key of the list gets an empty record there.
void LSalesEditorAddListName(LProfile& business, const char* listName, const char* name);
// The rows of the totals box from the computed totals, then repainted.
void LSalesEditorShowTotals(LSalesTotalDisplayControl& box, const LSalesDocumentTotals& totals);
// True for the first button; the second cancels.
bool LSalesEditorAskTwo(QWidget* parent, const char* text, const char* caption, const char* first,
                        const char* second);

// The controls of the address area and what the editor remembers about the ship-to
// address between two clicks of the same-as-billing box.
struct LSalesShipToControls {
    int customer;
    int billTo;
    int shipTo;
    int sameAsBillTo;
};
struct LSalesShipToState {
    // The box as last applied.
    bool same = true;
    bool replace = false;
    bool asked = false;
    // The document's ShippingAddress as loaded.
    LStringLongTemplate<char> stored;
};
// Checked: the ship-to edit takes the bill-to text. Just cleared: the stored ship-to
// address comes back, or the customer's when the operator (asked once) replaces it.
void LSalesEditorApplyShipToSame(LMacWindow& window, LProfile& business,
                                 const LSalesShipToControls& ids, LSalesShipToState& state);

// Fills the customer combo anew with every customer; answers how many there are.
int LSalesEditorFillCustomers(LMacWindow& window, LProfile& business, int comboId);

// What the operator does with a document whose customer name was typed over.
enum class LSalesCustomerChange { kRename, kNewCustomer, kKeepEditing };
// The customer menu for a document of stored whose name became name.
LSalesCustomerChange LSalesEditorAskCustomerChange(QWidget* parent, const char* stored,
                                                   const char* name);
// Renames the customer stored to name: its record under the new key, and the references
// of the other records rewritten under a progress window. False when the new record could
// not be saved.
bool LSalesEditorRenameCustomer(QWidget* parent, LProfile& business, const char* stored,
                                const char* name);

// With WarnAboutQty of "Options" set: when a managed item of the lines falls to its
// reorder point (the document's stored lines given back first), asks whether to go on
// with the question text. False when the operator cancels.
bool LSalesEditorWarnAboutStock(QWidget* parent, LProfile& business, const LInvItemsList& grid,
                                const LQVItemCollectionRecord* stored, const char* question);
// The ship-to text with one leading blank and the trailing blanks removed is empty.
bool LSalesEditorIsShipToEmpty(const char* shipTo);

// The address controls of the order and quote editors, with the box that saves changes
// made to the customer's record.
struct LSalesAddressControls {
    int customer;
    int billTo;
    int shipTo;
    int sameAsBillTo;
    int saveCustomer;
};
// The customer's full addresses into the edits (empty without a customer), the box
// checked when the ship-to address is empty or the bill-to one.
void LSalesEditorShowCustomerAddresses(LMacWindow& window, const LSalesAddressControls& ids,
                                       LRecord* customer);
// After the addresses were typed: the save box is checked and enabled when they differ
// from the named customer's, cleared and disabled when they are the same, and checked
// and disabled for a name that is no customer yet (it is made on saving).
void LSalesEditorCheckTypedAddresses(LMacWindow& window, LProfile& business,
                                     const LSalesAddressControls& ids);

// What the order and quote editors write into the document's customer.
struct LSalesCustomerFields {
    const char* name = "";
    const char* salesPerson = "";
    const char* billTo = "";
    const char* shipTo = "";
    bool sameAsBilling = true;
    // The save box: an existing customer takes the terms and salesperson only then.
    bool saveChanges = false;
    // Terms are written only by editors that have them.
    bool hasTerms = false;
    int paymentTerms = 0;
    int paymentTermsDays = 0;
    // The customer's new LastMethod; 0 leaves it.
    int lastMethod = 0;
};
// Creates the customer when it does not exist; nothing for an empty name.
void LSalesEditorSaveCustomer(LProfile& business, const LSalesCustomerFields& fields);

// The question on cancelling a new document with lines: 1 keep it as a draft, 2 stay in
// the editor, 3 throw it away. While the system has the program quit, 1 without asking.
int LSalesEditorAskKeepDraft(QWidget* parent, const char* text);

// The first invoice (drafts first, then recorded ones) whose field names the document key;
// out (kLFixedBufferSize bytes) is empty when there is none.
void LSalesEditorFindLinkedInvoice(LProfile& business, const char* field, const char* key,
                                   char* out);
// Fills the customer combo anew and shows the current customer; a bubble with the tip
// says how to add one when there are no customers.
int LSalesEditorRefillCustomers(LMacWindow& window, LProfile& business, int comboId,
                                const char* current, const char* noCustomersTip);

// The lower part of the order and quote editors: the preview and invoice buttons at the
// left of the button row, help, cancel and the record button at its right, the line above
// it, the two comments with their labels and the totals box above the line, and the grid
// from gridTop down to the comments.
struct LSalesBottomControls {
    int preview;
    int invoice;
    int line;
    int notesLabel;
    int notes;
    int internalNotesLabel;
    int internalNotes;
    int totals;
};
void LSalesEditorLayoutBottom(LMacWindow& window, LInvItemsList& grid,
                              const LSalesBottomControls& ids, int width, int height, int gridTop,
                              int recordButtonWidth);

// ShippingAddress and ShippingAddressRequired of the document from the address edits, by
// HideBillLabelSameAsShip of "Invoice"; the customer's UseForShipping and FullShipAddress
// follow, and a checked box is remembered as the user's choice.
void LSalesEditorWriteShippingAddress(LMacWindow& window, LProfile& business,
                                      const LSalesAddressControls& ids, LRecord& document,
                                      const char* customer);

// A line that is not the whole-document discount line.
bool LSalesEditorHasRecordableLine(const LInvItemsList& grid);
// The order and quote editors' totals: asks once, for a stored document (null for a new
// one) whose rates changed, whether to keep its old rates (keepOld becomes the answer),
// then shows the lines' totals in the box, at the stored rates when they are kept.
void LSalesEditorApplyTotals(QWidget* parent, LProfile& business, LSalesDocumentKind kind,
                             const LInvItemsList& grid, const LQVItemCollectionRecord* stored,
                             bool exempt, bool& asked, bool& keepOld,
                             LSalesTotalDisplayControl& box);

// Before a document's save claims it: a name typed over the previous one that is no
// customer yet asks what to do (rename, new customer or keep editing); any other name is
// saved as it is (kNewCustomer).
LSalesCustomerChange LSalesEditorAskDocumentCustomer(QWidget* parent, LProfile& business,
                                                     const char* previous, const char* name);
// The customer of a document saved, as change (the question's answer) says: as it was,
// picked or typed as a known name, saveCustomer writes it. False when the operator keeps
// editing or the rename failed.
bool LSalesEditorSaveDocumentCustomer(QWidget* parent, LProfile& business, const char* previous,
                                      const char* name, LSalesCustomerChange change,
                                      const std::function<void()>& saveCustomer);
// The customer list in select mode; the combo is filled anew and shows the chosen name, or
// what was typed when nothing was chosen (then the answer is empty).
std::string LSalesEditorSelectCustomer(LMacWindow& window, LProfile& business, int comboId);

// The customer named in the combo through the customer dialog; name (kLFixedBufferSize bytes,
// in and out) becomes the name it was saved under. A renamed customer shows its new name and
// refillTimer fills the combo anew. False without a name or when the dialog was cancelled.
bool LSalesEditorEditCustomer(LMacWindow& window, LTimerHandlerBase& timers, LProfile& business,
                              int comboId, int refillTimer, char* name);
// After the addresses were typed: the save box as LSalesEditorCheckTypedAddresses leaves it,
// and the ship-to edit takes the bill-to text while the same-as-billing box is checked.
void LSalesEditorFollowTypedAddresses(LMacWindow& window, LProfile& business,
                                      const LSalesAddressControls& ids);
// save with the folder remembered under SaveFolder of section (the Documents folder at first);
// the folder it ends in is remembered only when the file was saved.
bool LSalesEditorSavePDF(const char* section, const std::function<bool(char* folder)>& save);
// The invoice editor runs over the parent while the window waits hidden; the window closes
// when openInvoice answers true and shows again otherwise.
void LSalesEditorOpenInvoiceHidden(LMacWindow& window, const std::function<bool()>& openInvoice);
// The bordered, vertically scrolling edits of the addresses and comments.
LEditFlags LSalesEditorMultiLineEditFlags();
// The customer's preferred record method, else the one last used (-1 for none).
int LSalesEditorCustomerMethod(const LRecord& customer);
// The document's Date into the date picker, at the noon the editors store.
void LSalesEditorShowStoredDate(LMacWindow& window, int dateId, const LRecord& document);
// The customer's salesperson (added to the combo) and tax choice, exempt at the second entry;
// no salesperson and taxed without a customer.
void LSalesEditorShowCustomerSalesPersonAndTax(LMacWindow& window, int salesPersonId, int taxId,
                                               const LRecord* customer);
