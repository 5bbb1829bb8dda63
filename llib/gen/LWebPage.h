#pragma once
// Opening web pages and help pages in the user's browser. Only web addresses (http and
// https) and the program's own help files are handed on, so that an address that comes
// from outside cannot make the desktop run a program or open a local file.

#include <cstddef>

// The size of an address buffer.
inline constexpr size_t kLWebAddressSize = 8194;

// What LOpenWebPage would hand to the desktop's opener for address, into out (size
// bytes, at least 1): a file address ("file://" anywhere in it, or a path beginning with "/") as
// the file URL of the file when it is a file inside helpFolder; else the address, with "http://" in
// front when it names no scheme, when its scheme is http or https; bytes that no URL holds are
// percent-encoded. False, with out empty, for anything else or when it does not fit.
bool LWebPageGetOpenAddress(char* out, size_t size, const char* address, const char* helpFolder);

// Opens the address, checked as above against the help folder, with xdg-open; answers
// whether it was handed on. Any thread may call it.
bool LOpenWebPage(const char* address);

// Fills a kLWebAddressSize-byte buffer with the online address of a help page; without
// withoutUsage it carries the usage figures. Set at start by the layer that knows the
// maker's site; until then no online address is known.
using LHelpOnlineHelpPageURLFunction = void (*)(char* out, const char* pageName, bool withoutUsage);
void LHelpSetOnlineHelpPageURLFunction(LHelpOnlineHelpPageURLFunction function);
// The online address of a help page through that function; empty until it is set.
void LHelpGetOnlineHelpPageURL(char* out, const char* pageName, bool withoutUsage);

// Into out (kLWebAddressSize bytes): "file://" and the path of pageName + ".html" in
// helpFolder when that file exists, else the page's online address with usage figures.
void LHelpGetHelpPageFilePath(char* out, const char* pageName, const char* helpFolder);
// The same in the program's help folder.
void LHelpGetHelpPageFilePath(char* out, const char* pageName);

// Tells the user, over the view's window, that help cannot open because no help page is
// installed and no online help address is set. Set at start by the window layer; until
// then nothing is said.
using LHelpUnavailableFunction = void (*)(const void* view);
void LHelpSetUnavailableFunction(LHelpUnavailableFunction function);

// Counts the opening and opens the help page; without an address for it, says why through
// that function instead. Whether the page was handed on.
bool LOpenHelpPage(const void* view, const char* pageName);
