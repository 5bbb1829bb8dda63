#pragma once
// The company logo chosen from a document preview: a PNG or JPEG file that decodes is
// copied into the "Images" folder of the shared data folder and becomes the business's
// logo. A file that is no such image changes nothing. The logo it replaces is deleted
// only when it lies in that folder, is another file and no other business names it.

class LMacWindow;
class LProfile;

// Asks for the file over the window; true when the logo changed.
bool LPreviewBrowseCompanyLogo(LMacWindow& window, LProfile& business);
// Sets the logo from path as above; false (after an alert over the window) when it is
// not a decodable PNG or JPEG or could not be copied.
bool LPreviewSetCompanyLogo(LMacWindow& window, LProfile& business, const char* path);
