#pragma once
// The backup dialog and the backup itself: a verified copy of the shared data folder in a
// dated folder on a network folder or an external drive, or a verified copy handed to the
// disc-burning companion. The background service is stopped while the data is copied.

#include "llib/qt/LDialog.h"

class QWidget;

// Control ids of the dialog's layout.
inline constexpr int kIdBackupNetworkRadio = 103;
inline constexpr int kIdBackupNetworkFolder = 105;
inline constexpr int kIdBackupBrowseNetwork = 106;
inline constexpr int kIdBackupRemovableRadio = 107;
inline constexpr int kIdBackupDriveRadio = 109;
inline constexpr int kIdBackupDrive = 111;
inline constexpr int kIdBackupBrowseDrive = 112;

// The settings section and the options it stores.
inline constexpr const char* kBackupSection = "Backup";
enum LBackupOption : int {
    kBackupOptionNetwork = 0,
    kBackupOptionRemovable = 1,
    kBackupOptionDrive = 2,
};
// The knowledge-base site among the maker's pages; empty opens nothing.
inline constexpr const char* kBackupKnowledgeBaseKey = "KnowledgeBase";
inline constexpr int kBackupHelpPage = 10218;

class LBackupFolderDialog : public LDialog {
public:
    explicit LBackupFolderDialog(const char* folder);

    void InitDialog() override;
    bool CmOk() override;
    void EnableControls() override;
    void Command(int id, int detail) override;
    void CmHelp() override;
    void CmBrowseNetworkFolder();
    void CmBrowseBackupDrive();

    // The backup into destination (unused for the removable media); true only for a
    // verified backup or a disc-burning program that ended with status 0.
    bool LBackupFolder(const char* destination, int option);

    char szFolder[kLFixedBufferSize] = {};

private:
    bool BackupToDisc();
    void Browse(int boxId, const char* title);
};

// Runs the dialog modally for folder; true when a backup was made or handed over.
bool LBackupFolder(QWidget* parentView, const char* folder);

// "Tallion-バックアップ-YYYY-MM-DD" for the local date of t (kLFixedBufferSize bytes).
void LBackupFolderName(char* out, long t);
// Where the browse boxes start: the user's removable-media folder when it exists, else
// the home folder (kLFixedBufferSize bytes).
void LBackupDefaultFolder(char* out);
