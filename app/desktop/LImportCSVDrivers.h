#pragma once
// The drivers of the CSV imports, called by the main window's and the list windows' import
// commands: each builds its processor on the business, runs the wizard over parent and
// reports what the run could not do. True when the wizard was finished.

class LProfile;
class QWidget;

bool ImportCustomersFromCSV(LProfile& business, QWidget* parent);
bool ImportInvoicesFromCSV(LProfile& business, QWidget* parent);
bool ImportOrdersFromCSV(LProfile& business, QWidget* parent);
bool ImportQuotesFromCSV(LProfile& business, QWidget* parent);
