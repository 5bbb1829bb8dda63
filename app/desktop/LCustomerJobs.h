#pragma once
// The customer jobs that the customer list runs under its progress window
// (LProcessDialog): recomputing the balance and oldest due date of the selected
// customers. Instantiated once, in LCustomerJobs.cpp.

#include "llib/gen/LProcessInterface.h"
#include "llib/qt/LProcessDialog.h"

class LMacWindow;
class LProfile;

// The customer list's list view, the customer's name in its column 0.
inline constexpr int kLCustomerListView = 101;
inline constexpr int kLCustomerListKeyColumn = 0;
inline constexpr const char* kLCustomerBalanceJobCaption = "残高と支払い期日を調べています";

struct ProcessCLCalculateBalanceDueDate {
    LProfile* pProfile;
    LMacWindow* pWindow;
};

// LCustomerCalculateBalanceDueDate (LCustomerBalanceJob.h) for the customers of the
// window's selected rows, in list order.
LProcessResult Process(LProcessInterface& process, ProcessCLCalculateBalanceDueDate& job);

extern template class LProcessDialog<ProcessCLCalculateBalanceDueDate>;
