#pragma once
// The open, save and choose-folder panels, shown application-modally over a parent window
// and asked through the question seam. Paths are UTF-8 in buffers of kLFixedBufferSize
// bytes; a chosen path that does not fit is refused with an alert, never cut. The folder
// buffer follows the user's last choice. Filters are LFileTypes.h's pairs; group numbers
// count from 1. Cancelling answers false and leaves every buffer as it was.

class LMacWindow;

struct LBrowseFolderFlags {
    bool bCanCreateFolders = true;
};

class LFilePanel {
public:
    // The open panel, starting in folder when it exists; groupIndex (may be null) gives
    // the group to select and receives the one chosen when the filter has types.
    static bool BrowseReadFilePath(LMacWindow* parent, char* path, const char* title, char* folder,
                                   const char* filter, const char* defaultExtension,
                                   const char* prompt, int* groupIndex,
                                   const char* unused = nullptr);

    // The choose-folder panel, starting in the first existing of initialFolder, path and
    // the user's Documents folder; the chosen folder replaces path.
    static bool BrowseFolder(LMacWindow* parent, char* path, const char* title,
                             const LBrowseFolderFlags& flags, const char* prompt,
                             const char* initialFolder);
    static bool BrowseFolder(LMacWindow* parent, char* path, const char* title, const char* prompt,
                             const char* initialFolder);

    // The save panel proposing path's file name (or "無題") with the default extension; a
    // chosen name without it, or with another one while the filter lists at most one,
    // asks whether to choose again. groupIndex receives the selected group, 0 without a
    // file-type choice.
    static bool BrowseSaveFilePathOverwrite(LMacWindow* parent, char* path, const char* title,
                                            char* folder, const char* filter,
                                            const char* defaultExtension, int* groupIndex);
    static bool BrowseSaveFilePathOverwrite(LMacWindow* parent, char* path, const char* title,
                                            char* folder, const char* filter,
                                            const char* defaultExtension);
    static bool BrowseSaveFilePath(LMacWindow* parent, char* path, const char* title, char* folder,
                                   const char* filter, const char* defaultExtension);
};
