#pragma once
// The items that a stored sales document names and the item list lacks: after a browser
// editor saved a document, the user may have them made from the document's lines. One body
// for the four document types.

#include "app/data/LDocumentAccess.h"

// Opens the document of that key (recorded, recurring or draft, then the previews), and
// makes an item of each of its lines whose code the item list lacks, as the desktop editors
// do (LInvItemLines::SaveNewItems), with the price's own decimals and, but for credit notes,
// "LastUsed" today. False when the document does not open (nothing is made).
bool LDocumentSaveNewItems(LProfile& profile, LQVDocumentType type, const char* key);
