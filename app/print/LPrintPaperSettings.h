#pragma once
// The business's paper option after a job went out (the job's settings for a paper
// code are LPrintSettingsForPaperSize of the print surface). A printout turned across (codes 12-14)
// or on small paper (15) changes the job, never the option: the option keeps only the codes it may
// hold.

#include "app/data/LProfile.h"
#include "llib/graphics/LPaperSize.h"
#include "llib/graphics/LPrintSurface.h"

// After a printed job: the business's PaperSize rewritten as the option reads it, so a
// code the option does not keep becomes A4 (0). The record is saved only when it changes.
void LPrintKeepBusinessPaperSize(const LProfile& business);
