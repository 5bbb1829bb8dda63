#pragma once
// The images that option records name (the company logo, the invoice stamps). They are
// accepted only from the "Images" folder of the shared data folder: a path in a record
// arrives with synced and imported records too, and must not make the program read or
// publish any other file.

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
