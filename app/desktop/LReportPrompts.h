#pragma once
// The report prompts: small modal dialogs that ask for a report's options before it is
// generated. Each answers true when the user pressed OK and writes its results only
// then; the sort column and direction are read from the caller's variables on opening.

#include "llib/gen/LStringList.h"

struct LDTPeriod;
class LProfile;
class QWidget;

bool LPromptForSortColumn(QWidget* parentView, LProfile& business,
                          LStringListTemplate<char>& columns, int& sortColumn, bool& ascending);
bool LPromptForSortColumnCustomers(QWidget* parentView, LProfile& business,
                                   LStringListTemplate<char>& columns, int& sortColumn,
                                   bool& ascending, LStringListTemplate<char>& customers);
bool LPromptForPeriodSortColumn(QWidget* parentView, LProfile& business, LDTPeriod& period,
                                LStringListTemplate<char>& columns, int& sortColumn,
                                bool& ascending);
bool LPromptForPeriodSortColumnCustomers(QWidget* parentView, LProfile& business, LDTPeriod& period,
                                         LStringListTemplate<char>& columns, int& sortColumn,
                                         bool& ascending, LStringListTemplate<char>& customers);
// customer holds kLFixedBufferSize bytes.
bool LPromptForPeriodSortColumnCustomer(QWidget* parentView, LProfile& business, LDTPeriod& period,
                                        LStringListTemplate<char>& columns, int& sortColumn,
                                        bool& ascending, char* customer);
bool LPromptForPeriodAndType(QWidget* parentView, LProfile& business, LDTPeriod& period,
                             LStringListTemplate<char>& kinds, int& kind);
