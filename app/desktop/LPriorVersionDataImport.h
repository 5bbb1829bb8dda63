#pragma once
// The offer, once per start, to take over the older version's data: asked while neither
// an earlier import nor the user's "never again" stops it, then the old folder replaces
// the shared data folder through the restore's verified exchange, with the service and the
// desktop's writers paused meanwhile.

class QWidget;

// True when the shared data folder now holds the older version's data.
bool LPriorVersionDataImport(QWidget* parentView);
