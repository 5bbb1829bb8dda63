#pragma once
// The print job's settings for a printout's paper code, and the business's paper option
// after a job went out. A printout turned across (codes 12-14) or on small paper (15)
// changes the job, never the option: the option keeps only the codes it may hold.

#include "app/data/LProfile.h"
#include "llib/graphics/LPaperSize.h"
#include "llib/graphics/LPrintSurface.h"

// The settings the print panel opens with: the paper id and orientation of the code, one
// copy of every page; A7 (15) comes as a custom size of the A7 row.
LPrintSettings LPrintSettingsForPaperSize(LPrint::PaperSize code);

// After a printed job: the business's PaperSize rewritten as the option reads it, so a
// code the option does not keep becomes A4 (0). The record is saved only when it changes.
void LPrintKeepBusinessPaperSize(const LProfile& business);
