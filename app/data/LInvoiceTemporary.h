#pragma once
// A plain holder standing for an invoice where there is no record: the receipt fills one
// from the payment it prints, and the notes of the printed documents read it as they
// read a document record (its number, customer and total for the placeholders, its
// notes and the copies of the notes and footer texts).

#include "llib/gen/LString.h"

struct LInvoiceTemporary {
    char number[kLFixedBufferSize] = {};
    char customer[kLFixedBufferSize] = {};
    LStringLongTemplate<char> notes;
    LStringLongTemplate<char> commonNotes;
    LStringLongTemplate<char> commonFootNotes;
    // Minor currency units.
    long long total = 0;
};
