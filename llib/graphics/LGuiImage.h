#pragma once
// Images of the window system and of drawing. A platform image (an image surface of the
// drawing platform, premultiplied ARGB) belongs to the wrapper that made or loaded it and
// is released on reload, Release or destruction. Images come from files, from pixel
// buffers, from the bitmap painters, and by name from the program's resource images:
// the "images" folder of the resources folder, one sub-folder per file type ("tiff",
// "icns", "png", "cur", "jpg"), each file named by the resource name with the type as
// extension.

#include "llib/graphics/LGeometry.h"
#include "llib/graphics/LImageBuffer.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

// The folder the resource images are read from: out (kLFixedBufferSize bytes) is the
// "images" folder of the resources folder unless another folder was set.
void LGuiGetImageResourcesFolder(char* out);
// The path of the resource file "<type>/<name>.<type>" into out (kLFixedBufferSize
// bytes); false when there is no resources folder or the path would not fit.
bool LGuiGetImageResourcePath(char* out, const char* name, const char* type);
// Reads resource images from folder instead (null goes back to the default).
void LGuiSetImageResourcesFolder(const char* folder);
// Where a resource image comes from when the resource folder holds no file of its name
// (the desktop's icon theme): a new reference to an ARGB32 image, or null. Null source:
// files only, as in the service.
using LGuiResourceImageSource = cairo_surface_t* (*)(const char* name);
void LGuiSetResourceImageSource(LGuiResourceImageSource source);

class LGuiCocoaImage {
public:
    LGuiCocoaImage() = default;
    ~LGuiCocoaImage();
    LGuiCocoaImage(const LGuiCocoaImage&) = delete;
    LGuiCocoaImage& operator=(const LGuiCocoaImage&) = delete;

    // Releases the old image and loads the file: a cursor file by its own reader, any
    // other by the image decoders, whatever its content. Whether an image was made.
    bool LoadFromFile(const char* path);
    // The first existing file of "tiff/<name>.tiff", "icns/<name>.icns" and
    // "png/<name>.png" in the resource images, else the resource image source's image;
    // false, without an image, when neither has one.
    bool LoadFromResource(const char* name);
    // The image's size in pixels; 0 x 0 without an image.
    void GetSize(int& width, int& height) const;
    // Without an image nothing changes. Otherwise the wrapper's image becomes a new one
    // whose representations are the second image (when given) and the image; its size
    // is the image's. Both stay the caller's too (each gets a reference of its own).
    void CreateFromCGImage(cairo_surface_t* image, cairo_surface_t* second);
    // Draws the source rectangle of the image (all of it for a rectangle without area)
    // into the destination at the opacity, from the representation with the most pixels.
    void Draw(cairo_t* cr, const LBoundingBox2T<float>& destination,
              const LBoundingBox2T<float>& source, float alpha) const;
    void Release();

    bool HasImage() const { return m_pImage != nullptr; }
    int GetRepresentationCount() const;
    // The image for the window system; null without one.
    cairo_surface_t* GetPlatformImage() const { return m_pImage; }

private:
    cairo_surface_t* m_pImage = nullptr;
    cairo_surface_t* m_pSecond = nullptr;
};

// An image to draw: made from a pixel buffer, by a painter, or loaded.
class LGuiImage {
public:
    LGuiImage() = default;
    virtual ~LGuiImage() = default;
    LGuiImage(const LGuiImage&) = delete;
    LGuiImage& operator=(const LGuiImage&) = delete;

    // False and 0 x 0 without an image.
    bool GetSize(int& width, int& height) const;
    // Releases the old image and makes one from the buffer; opaque ignores the buffer's
    // alpha. Whether an image was made.
    bool SetFromImageBuffer(const LImageBuffer& buffer, bool opaque);
    void Release() { image.Release(); }
    // At the image's natural size; without an image nothing.
    void Draw(cairo_t* cr, int x, int y) const;
    // The whole image scaled into the rectangle.
    void Draw(cairo_t* cr, int x, int y, int width, int height) const;
    // The source part of the image scaled into the rectangle.
    void DrawSubImage(cairo_t* cr, int x, int y, int width, int height, int sourceX, int sourceY,
                      int sourceWidth, int sourceHeight) const;

    LGuiCocoaImage image;
};

// An icon of the resource images, named by its number in decimal.
class LGuiIcon : public LGuiImage {
public:
    LGuiIcon() = default;
    explicit LGuiIcon(int resource) { LoadFromResource(resource); }

    // Empties the icon and loads the one named by the number; whether one was loaded.
    bool LoadFromResource(int resource);
    // LGuiCocoaImage::LoadFromResource; width := the image's width (0 without one).
    bool LoadIcon(const char* name);

    int width = 0;
};

// A picture of the resource images in any of the supported types, or loaded from a file.
class LGuiJPG : public LGuiImage {
public:
    static constexpr const char* SupportedFormats[] = {"cur", "icns", "tiff", "png", "jpg"};

    // Loads the first existing file of "<type>/<name>.<type>" for the supported types in
    // order; whether an image was made (false, without an image, when no file exists).
    bool LoadFromResource(const char* name);
};

// A logo or seal-stamp file for printing (LLogoImageFileLoad of a buffer) as a picture;
// false, with the picture empty, when the file cannot be opened or decoded.
bool LLogoImageFileLoad(LGuiJPG& image, const char* path);
