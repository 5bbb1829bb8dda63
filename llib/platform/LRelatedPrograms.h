#pragma once
// The close-time offer of the maker's related programs. None of them exists for this
// platform and the program installs no program, so the offer never opens, as when every
// related program is installed; the closes are counted as the offer counts them.

// Counts the close in the shared setting "Settings"/"RelatedRuns" (up to 4; a negative
// value means never again); true when the offer would open now.
bool LCheckRelatedPrograms();
