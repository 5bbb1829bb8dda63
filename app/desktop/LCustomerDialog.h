#pragma once
// The customer dialog is not built yet: its opener says so and records nothing.

class LProfile;
class QWidget;

// Runs the customer dialog on the name (empty: a new customer); true when it saved, the
// name then naming the customer.
bool LOpenCustomerDialog(QWidget* parentView, LProfile& business, char* name, bool flag1,
                         int number, bool flag2);
