#pragma once
// The older version's data: where it is looked for and whether it holds records. Taking it
// over is the restore's verified exchange (LRestoreExchangeVerified), so a failed, stopped
// or killed import leaves the current data whole; the old folder is only read.

// "$XDG_DATA_HOME/TEV Software/Tallion/Shared" (by default below "~/.local/share").
void LPriorVersionDataFolder(char* out);

// The folder (not a link) holds a record file (".dat", in any case) below it, outside the
// folders every data folder has from its first start ("Misc", "SalesPerson", "Templates")
// and outside names beginning with "." and "__MACOSX". Links are never followed.
bool LPriorVersionDetectExistingRecords(const char* folder);
