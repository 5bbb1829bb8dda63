#pragma once
// The CSV import wizard "CSVインポートウィザード": the file, the assignment of CSV columns to
// the processor's fields with the first row, then the import under a progress window and
// its results. Everything type-specific comes from the processor.

#include "llib/business/LProcessImportCSV.h"
#include "llib/qt/LListViewHandlers.h"
#include "llib/qt/LMouseClickRegions.h"
#include "llib/qt/LWizard.h"

class QWidget;

// Runs the processor's import under its progress window "作業をインポートしています", modal
// over parent; the job's result, 2 when it never ran.
LProcessResult ImportProcessRun(LProcessImportCSV& processor, QWidget* parent);

class LWizardPageCSVIntro : public LWizardPage, public LMouseClickRegions {
public:
    explicit LWizardPageCSVIntro(LProcessImportCSV& processor) : m_processor(processor) {}
    void InitDialog() override;
    void Command(int id, int detail) override;
    void EnableControls() override;
    bool CmOk() override;
    void CmHelp() override;
    void CmBrowseFile();

private:
    // Reads the file in the chosen encoding and with the chosen separator, or decides them,
    // and says what it read and which separator; false, with the reason in reason, when the file is
    // refused for its encoding: a row that does not decode, rows of two encodings, or two readings
    // that the user must choose between, or a file without rows.
    bool ShowEncoding(char* reason = nullptr);
    LCSVEncoding ChosenEncoding() const;
    // The separator chosen, 0 to decide it from the file.
    char ChosenSeparator() const;

    LProcessImportCSV& m_processor;
    // The encoding and the separator the file was read with, to be read with again.
    LCSVEncoding m_read = kLCSVEncodingAuto;
    char m_separator = 0;
};

class LWizardPageCSVMatch : public LWizardPage, public LListViewDropDownHandler {
public:
    explicit LWizardPageCSVMatch(LProcessImportCSV& processor) : m_processor(processor) {}
    // The title of the list's first column, given by the driver.
    void SetColumnTitle(const char* title);

    void InitDialog() override;
    void Activate() override;
    void Command(int id, int detail) override;
    void EnableControls() override;
    bool CmOk() override;
    void CmHelp() override;
    void EvLVDropDownInitData(int list, int column, int row) override;
    void EvLVDropDownSelectionChanged(int list, int row, int column, int index,
                                      const char* text) override;

private:
    void ClearAssignments();
    void ReadHeaders();
    void RestoreChoices();
    void ShowAssigned(int field, const char* header);

    LProcessImportCSV& m_processor;
    bool m_bAnyAssigned = false;
    char m_szColumnTitle[260] = {};
    int m_iFieldCount = 0;
    LStringListTemplate<char> m_headers;
};

class LWizardPageCSVResults : public LWizardPage {
public:
    explicit LWizardPageCSVResults(LProcessImportCSV& processor) : m_processor(processor) {}
    void InitDialog() override;
    void Activate() override;
    void EnableControls() override;
    bool CmOk() override { return true; }
    void CmHelp() override;

private:
    LProcessImportCSV& m_processor;
};

class LWizardImportCSV : public LWizard {
public:
    explicit LWizardImportCSV(LProcessImportCSV& processor)
        : intro(processor), match(processor), results(processor) {}

    LWizardPageCSVIntro intro;
    LWizardPageCSVMatch match;
    LWizardPageCSVResults results;
};

// A driver's run of the wizard: the pages added with their layouts, the wizard opened over
// parent. True when the user left the last page with Finish.
bool LRunImportCSVWizard(LProcessImportCSV& processor, const char* columnTitle, QWidget* parent);
