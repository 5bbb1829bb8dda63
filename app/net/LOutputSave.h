#pragma once
// The steps of the save templates that do not depend on the document: names and paths of
// PDF files, the user's PDF folder, and the alerts and questions, which go through the
// installed window steps and are skipped without a parent view.

#include "llib/gen/LString.h"

class LProfile;
class QWidget;

// "prefix key", cut to 259 bytes at a whole character and cleaned of what a file name
// may not hold; false when nothing but blanks is left.
bool LOutputNameFromPrefix(char* out, const char* prefix, const char* key);
// A report's file name without extension: the business's name and the report's title,
// cut to 49 characters, "/" written as "-".
void LOutputReportFileName(LProfile& business, const char* title, char* out);
// folder + "/" + name + ".pdf", the name cut at a whole character so that ".pdf" stays;
// false when the folder leaves no room for a name.
bool LOutputPDFPathInFolder(char* out, const char* folder, const char* name);

// Settings/SavePDFFolder, by default the user's Documents folder; and keeping a choice.
void LOutputGetSavePDFFolder(char* out);
void LOutputKeepSavePDFFolder(const char* folder);

// An alert or question through the installed steps; 2 without a parent or steps.
int LOutputAlert(QWidget* parent, const char* text, const char* caption, const char* firstButton,
                 const char* secondButton);
// The alerts of saving a PDF, caption "PDFに保存".
void LOutputAlertNoFileName(QWidget* parent);
void LOutputAlertPDFFailed(QWidget* parent, const char* reason);
// True, after the alert, when another program holds the file.
bool LOutputRefuseLockedFile(QWidget* parent, const char* path);
// Whether the user lets an existing file be replaced (never without a window).
bool LOutputAskOverwrite(QWidget* parent, const char* path);
