#pragma once
// A customer's statement from the customer list: printed, previewed, e-mailed, faxed or
// saved as PDF, each after the operator chose its period. Until the period dialog and
// the statement windows exist each says that it is not available, before asking anything
// else, and answers false.

class LProfile;
class QWidget;

// The statement command a customer's preferred sending method asks for: fax (3), e-mail
// (2), otherwise print.
int LCustomerStatementCommand(int preferredMethod);

bool LCustomerStatementPrint(QWidget* parentView, LProfile& business, const char* customer);
bool LCustomerStatementPreview(QWidget* parentView, LProfile& business, const char* customer);
// To the customer's e-mail address or fax number, asked for first.
bool LCustomerStatementEmail(QWidget* parentView, LProfile& business, const char* customer);
bool LCustomerStatementFax(QWidget* parentView, LProfile& business, const char* customer);
bool LCustomerStatementSaveToPDF(QWidget* parentView, LProfile& business, const char* customer);
