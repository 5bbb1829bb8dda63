#pragma once
// The program's one copy of a folder tree (backup, restore, an older version's data).
// Only folders and regular files are copied; a link, FIFO, socket or device fails the copy
// unopened. Copies are made with the process's file mask, keep their modification times
// and are on the disk before the copy answers 0. Every failure ends the copy with 2 and
// names the path; a stop (between files and within a large file) answers 1 and leaves
// what was copied before it, but never a partly written file.

#include "llib/gen/LProcessInterface.h"
#include "llib/gen/LString.h"

// The work order: both paths UTF-8.
struct ProcessCopyFolderTree {
    char source[kLFixedBufferSize] = {};
    char destination[kLFixedBufferSize] = {};
};

// The progress window's work: an indeterminate bar, "フォルダにコピー..." in status line 0,
// then the copy.
LProcessResult Process(LProcessInterface& process, ProcessCopyFolderTree& order);

// Whether an entry of that name is not copied (a running process's lock file, say).
using LFolderCopyLeaveOut = bool (*)(const char* name);

// Copies everything inside source into destination, which is made when it is missing, but
// the entries leaveOut names. A destination inside the source (or the source itself) is
// refused before anything is written. Status line 1 shows the name of the folder being
// copied.
LProcessResult ProcessCopyFolderTreeRecursive(LProcessInterface& process, const char* source,
                                              const char* destination,
                                              LFolderCopyLeaveOut leaveOut = nullptr);
