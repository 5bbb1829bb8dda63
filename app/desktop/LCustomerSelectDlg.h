#pragma once
// The customer choice of a combined conversion: a combo box offers the customers of the
// chosen documents with the proposed one filled in.

#include "llib/gen/LString.h"

class QWidget;

using LString = LStringLongTemplate<char>;

// name (260 bytes) holds the proposed customer and receives the chosen one; names are the
// customers offered, separated by ",". True when a customer was chosen.
bool LCustomerSelectDialogOpen(QWidget* parent, char* name, const LString& names);
