#pragma once
// Both processes set the same online help-page address function at start, so that a help
// link on a web page and one in a window lead to the same page.

void LPlatformSetOnlineHelpPageFunction();
