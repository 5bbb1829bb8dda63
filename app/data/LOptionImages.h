#pragma once
// The images that option records name (the company logo, the invoice stamps). They are
// accepted only from the "Images" folder of the shared data folder: a path in a record
// arrives with synced and imported records too, and must not make the program read or
// publish any other file.

class LBusinessStore;

// The folder the images are kept in; made when missing. out holds kLFixedBufferSize bytes.
void LOptionImagesGetFolder(char* out);
// The path when it names a file inside the images folder; false, with out empty,
// otherwise. out holds kLFixedBufferSize bytes.
bool LOptionImagesAcceptPath(const char* path, char* out);
// The images folder joined with the file name of path ("logo.png" of
// "/elsewhere/logo.png"); false when path has no usable file name.
bool LOptionImagesMovedPath(const char* path, char* out);

// The kinds of image file the program publishes.
enum LOptionImageKind : int {
    kLOptionImageNone = 0,
    kLOptionImagePNG = 1,
    kLOptionImageJPEG = 2,
};
// The kind by the file's signature; kLOptionImageNone for anything else or for what is
// not a regular file.
LOptionImageKind LOptionImagesSniff(const char* path);

// The full check that an image file decodes, connected by the image loader; until it
// is, the signature alone decides.
using LOptionImageDecodeCheck = bool (*)(const char* path);
void LOptionImagesSetDecodeCheck(LOptionImageDecodeCheck check);
// A PNG or JPEG file that the decode check (when connected) accepts.
LOptionImageKind LOptionImagesCheckDecodable(const char* path);

// An image field of an option record of list "Misc": the field naming the file and the
// field (or none) that turns the image on.
struct LOptionImageField {
    const char* record;
    const char* pathField;
    const char* onField;
};
inline constexpr LOptionImageField kLCompanyLogoImage{"Company", "LogoJpeg", "LogoImage"};

enum LOptionImageSetResult : int {
    kLOptionImageSet = 0,
    kLOptionImageNotCopied = 1, // nothing changed
    kLOptionImageNotSaved = 2,  // the record kept its image; the copy made was removed
};
// Makes the file at path the business's image of field: it is copied into the images
// folder under its file name, or under a free one when a different file has that name (a
// file already inside the folder is used where it is); the record is saved naming the
// copy (out, kLFixedBufferSize bytes) with the image turned on; only then the image it
// replaces is deleted, and only when it is another file of the images folder that no
// image field of any business names. No Qt: the desktop and the settings pages call it.
LOptionImageSetResult LOptionImagesSet(const LBusinessStore& business,
                                       const LOptionImageField& field, const char* path, char* out);
// Whether an image field of any business folder names that path.
bool LOptionImagesNamedByAnyBusiness(const char* image);
// Turns the image of field off and names no file; the file it named is then deleted under
// the rule of LOptionImagesSet. False, with nothing changed, when the record cannot be
// saved.
bool LOptionImagesClear(const LBusinessStore& business, const LOptionImageField& field);
