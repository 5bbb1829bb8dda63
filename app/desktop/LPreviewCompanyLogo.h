#pragma once
// The company logo chosen from a document preview: a PNG or JPEG file that decodes
// becomes the business's logo through LOptionImagesSet (a copy in the "Images" folder of
// the shared data folder, under a free name when another file has its name; the logo it
// replaces goes only after the record is saved and when nobody names it). A file that is
// no such image changes nothing.

class LMacWindow;
class LProfile;

// Asks for the file over the window; true when the logo changed.
bool LPreviewBrowseCompanyLogo(LMacWindow& window, LProfile& business);
// Sets the logo from path as above; false (after an alert over the window) when it is
// not a decodable PNG or JPEG, could not be copied or the record could not be saved.
bool LPreviewSetCompanyLogo(LMacWindow& window, LProfile& business, const char* path);
