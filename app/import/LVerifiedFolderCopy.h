#pragma once
// The one verified-copy step of backup, restore and the older version's data: the folder
// copy into a new folder beside the target, the copy compared with its source (the same
// entries, the same bytes, no link followed), then put in place by one rename. A copy
// error, a difference, a stop or a crash at any moment leaves the target as it was; what
// a crash leaves beside it carries a name of its own and is removed by the next run.

#include "llib/gen/LProcessInterface.h"
#include "llib/gen/LString.h"

// Every entry of folder is a folder or a regular file; else the first other one (a link,
// FIFO, socket or device) is named through process and the answer is false. Nothing is
// opened but folders.
bool LFolderTreeIsPlain(LProcessInterface& process, const char* folder);

// The two trees hold the same names, kinds and bytes; the first difference is named
// through process. Answers 1 when stopped.
LProcessResult LFolderTreesCompare(LProcessInterface& process, const char* first,
                                   const char* second);

// Copies source into the folder name inside destinationFolder, verified, under a temporary
// name until then; an existing folder of that name is replaced as a whole only then. A
// destination inside source is refused before anything is copied. Leftovers of earlier
// broken runs for the same name are removed first.
LProcessResult LBackupCopyVerified(LProcessInterface& process, const char* source,
                                   const char* destinationFolder, const char* name);

// Replaces target (the shared data folder) by a verified copy of source: the copy is made
// in a private folder beside target while target stays in place, then the two are
// exchanged in one step and the old data deleted. A source holding anything but folders
// and regular files, or that is target or lies inside it, is refused before anything
// changes.
LProcessResult LRestoreExchangeVerified(LProcessInterface& process, const char* source,
                                        const char* target);

// Removes what a killed restore or import left beside target.
void LRestoreRemoveLeftovers(const char* target);

// The data a backup or restore replaced is removed beside the program after the exchange;
// this waits for the removals still running (the program's end waits too).
void LVerifiedCopyWaitForRemovals();

// The progress windows' jobs: paths and the name UTF-8.
struct LBackupCopyJob {
    char source[kLFixedBufferSize] = {};
    char destinationFolder[kLFixedBufferSize] = {};
    char name[kLFixedBufferSize] = {};
};
LProcessResult Process(LProcessInterface& process, LBackupCopyJob& job);

struct LRestoreCopyJob {
    char source[kLFixedBufferSize] = {};
    char target[kLFixedBufferSize] = {};
};
LProcessResult Process(LProcessInterface& process, LRestoreCopyJob& job);
