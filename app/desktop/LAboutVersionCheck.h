#pragma once
// The desktop's side of the update check: the command that asks the maker's version
// file, the cached look-up of the newest version and the start-up check. Each runs the
// check in a progress window, unless no version-file host is set: then nothing is fetched
// and no window shows.

class QWidget;

// Command 9405: checks and tells the user; a newer version's page opens on request.
void LAboutCheckForVersionUpdate(QWidget* parentView);
// 0 with the newest known version (0 when none), 1 stopped, 2 failed. A stored newer
// version answers without a fetch.
int LAboutAppUpdateVersionGet(double& newest);
// The start-up check; false ends the program (only when the user stopped the check or
// chose to get the new version).
bool LAboutCheckOSVersion(bool osCheckRequired);
