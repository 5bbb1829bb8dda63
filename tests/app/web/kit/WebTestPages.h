#pragma once
// Pages that the kit's service serves beside the library's, for the page tests:
// - "testdialog": a dialog with an input 101, a pull-down 102 and the special submit
//   "Special"; its OK shows the message "名前を入力してください。" beside 101 when 101 is
//   empty, the text of 101 itself beside 101 when it begins with "!", and otherwise
//   goes to "onok";
// - "testecho": the request's value "v" through every writer of the page framework;
// - "testchange": a change of stored data (POST with the token only);
// - "testdownloadredirect": the download-and-redirect page;
// - "testtabs": a page with tabs and sub-links whose AJAX command answers "control=<id>";
// - "testtasks": a main page with one task and one common task;
// - "testkeptreads": how many records the lists' kept facts have read in the service.
// Every OK, Cancel or special submit of the dialog and every run of "testchange" appends
// one line to TestRunsPath(), so that a test can tell that nothing ran.

#include <string>

void WebTestPagesInstall();
std::string WebTestRunsPath();
