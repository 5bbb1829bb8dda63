#pragma once
// Showing files in the user's file manager, and URLs made from text.

#include <QUrl>

// Shows the path in the file manager (org.freedesktop.FileManager1 on the session bus): a
// folder by selecting its first file, so that it shows opened, else the path itself. Without
// a file manager on the bus the folder (a file's own folder) is opened with xdg-open.
void LRevealInFinder(const char* path);

// The URL of the text, or of the text percent-escaped when it is none as it stands; an
// empty URL when neither is one.
QUrl LCreateNSURL(const char* text);
