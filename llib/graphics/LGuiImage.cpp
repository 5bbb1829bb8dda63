/*
 * Loads, owns and draws images held as cairo surfaces. A resource name becomes a path below the
 * images folder, the file is decoded into a pixel buffer, and the buffer becomes a surface that
 * LGuiCocoaImage owns. LGuiImage and its subclasses wrap that class and draw through its Draw,
 * which picks one of up to two surfaces and scales a part of it into the target, or hands it to a
 * PDF document. The folder override and the resource image source are process-wide and affect
 * later loads, not images already loaded.
 */
#include "llib/graphics/LGuiImage.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LFileLock.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LSystemFigures.h"
#include "llib/graphics/LCURDecoder.h"
#include "llib/graphics/LCairoImageBridge.h"
#include "llib/graphics/LImageLoad.h"
#include "llib/graphics/LPDFDocument.h"
#include "llib/graphics/LPlatformImageLoad.h"

#include <cairo.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

constexpr const char* kImageResourcesFolderName = "images";
// The types LGuiCocoaImage::LoadFromResource tries, in order.
constexpr const char* kImageResourceTypes[] = {"tiff", "icns", "png"};
constexpr unsigned kImageFileLockTimeoutMs = 3000;

// Guards gResourcesFolderOverride, where an empty string means that no override is set.
std::mutex gResourcesFolderLock;
char gResourcesFolderOverride[kLFixedBufferSize];
std::atomic<LGuiResourceImageSource> gResourceImageSource{nullptr};

int SurfaceWidth(cairo_surface_t* surface) {
    return cairo_image_surface_get_width(surface);
}
int SurfaceHeight(cairo_surface_t* surface) {
    return cairo_image_surface_get_height(surface);
}
// Multiplies in 64 bits, because the product of two int sides can exceed an int.
int64_t PixelCount(cairo_surface_t* surface) {
    return int64_t(SurfaceWidth(surface)) * SurfaceHeight(surface);
}

// The resource file "<type>/<name>.<type>"; false when it does not exist.
bool FindResourceFile(char* out, const char* name, const char* type) {
    return LGuiGetImageResourcePath(out, name, type) && LFile::TestFileExists(out);
}

// The decoded picture of an image file: a cursor file by its own reader, anything else by
// the image libraries, whatever its content.
bool DecodeImageFile(const char* path, LImageBuffer& buffer) {
    char extension[kLFixedBufferSize];
    LFile::_GetFileExtensionFromPath(extension, path);
    if (strcmp(extension, ".cur") == 0)
        return LCURFileLoad(buffer, path, kImageFileLockTimeoutMs);
    LFileDescriptor file(LFileOpenForReading(path, kImageFileLockTimeoutMs));
    if (!file.IsOpen())
        return false;
    LInputStreamFile stream(file.Get());
    // Decoding goes into a local buffer, so a failed or stopped load leaves the caller's buffer as
    // it was.
    LImageBuffer decoded;
    LProcessCGImageLoad<LInputStreamFile> load(stream, decoded);
    LProcessInterfaceVoid process;
    if (Process(process, load) != kLProcessDone || !decoded.IsReady())
        return false;
    buffer.Assign(decoded);
    return true;
}

} // namespace

// Copies the override while the lock is held, so a concurrent change cannot be seen half written.
// The default folder is looked up after the lock is released; out is an empty string when it
// cannot be built.
void LGuiGetImageResourcesFolder(char* out) {
    {
        std::lock_guard<std::mutex> hold(gResourcesFolderLock);
        if (gResourcesFolderOverride[0]) {
            utf8strlcpy(out, gResourcesFolderOverride, kLFixedBufferSize);
            return;
        }
    }
    char resources[kLFixedBufferSize];
    LGetInstalledApplicationResourcesFolder(resources, sizeof resources);
    if (!resources[0] || !LFile::MakeFilePathWhole(out, resources, kImageResourcesFolderName, ""))
        out[0] = 0;
}

// For the name "12" and the type "png" the result is "<folder>/png/12.png". A null or empty name
// fails, and the file itself need not exist.
bool LGuiGetImageResourcePath(char* out, const char* name, const char* type) {
    char folder[kLFixedBufferSize], typeFolder[kLFixedBufferSize], extension[kLFixedBufferSize];
    LGuiGetImageResourcesFolder(folder);
    tplsnprintf(extension, sizeof extension, ".%s", type);
    return folder[0] && name && name[0] && LFile::MakeFilePathWhole(typeFolder, folder, type, "") &&
           LFile::MakeFilePathWhole(out, typeFolder, name, extension);
}

void LGuiSetImageResourcesFolder(const char* folder) {
    std::lock_guard<std::mutex> hold(gResourcesFolderLock);
    // Null is stored as the empty string, which switches the override off; passing an empty string
    // does the same.
    utf8strlcpy(gResourcesFolderOverride, folder ? folder : "", kLFixedBufferSize);
}

void LGuiSetResourceImageSource(LGuiResourceImageSource source) {
    gResourceImageSource.store(source);
}

// LGuiCocoaImage

LGuiCocoaImage::~LGuiCocoaImage() {
    Release();
}

// Drops this wrapper's references and clears both pointers, so a second call, or the destructor
// after a call, does nothing.
void LGuiCocoaImage::Release() {
    if (m_pImage)
        cairo_surface_destroy(m_pImage);
    if (m_pSecond)
        cairo_surface_destroy(m_pSecond);
    m_pImage = m_pSecond = nullptr;
}

// The old image goes first, so a failed load leaves the wrapper empty rather than with the
// previous picture.
bool LGuiCocoaImage::LoadFromFile(const char* path) {
    Release();
    LImageBuffer buffer;
    if (!path || !DecodeImageFile(path, buffer))
        return false;
    cairo_surface_t* surface = LCairoImageBridge::CreateSurfaceFromImageBuffer(buffer, false);
    if (!surface)
        return false;
    // The reference from the creation passes to the wrapper; no further one is taken.
    m_pImage = surface;
    return true;
}

// The first file that exists decides the result: if it cannot be decoded, neither the later types
// nor the image source are tried.
bool LGuiCocoaImage::LoadFromResource(const char* name) {
    Release();
    char path[kLFixedBufferSize];
    for (const char* type : kImageResourceTypes)
        if (FindResourceFile(path, name, type))
            return LoadFromFile(path);
    // The pointer is read once, so the function tested is the one called even if another thread
    // changes the source in between. The reference it returns becomes the wrapper's.
    if (LGuiResourceImageSource source = gResourceImageSource.load())
        m_pImage = source(name);
    return m_pImage != nullptr;
}

void LGuiCocoaImage::GetSize(int& width, int& height) const {
    width = m_pImage ? SurfaceWidth(m_pImage) : 0;
    height = m_pImage ? SurfaceHeight(m_pImage) : 0;
}

void LGuiCocoaImage::CreateFromCGImage(cairo_surface_t* image, cairo_surface_t* second) {
    if (!image)
        return;
    // The new references are taken before Release. Were the wrapper's own surface passed in,
    // releasing first could destroy it before it is stored again.
    cairo_surface_reference(image);
    if (second)
        cairo_surface_reference(second);
    Release();
    m_pImage = image;
    m_pSecond = second;
}

int LGuiCocoaImage::GetRepresentationCount() const {
    return (m_pImage ? 1 : 0) + (m_pSecond ? 1 : 0);
}

void LGuiCocoaImage::Draw(cairo_t* cr, const LBoundingBox2T<float>& destination,
                          const LBoundingBox2T<float>& source, float alpha) const {
    if (!cr || !m_pImage)
        return;
    // The source rectangle is in pixels of m_pImage, whichever surface ends up being drawn.
    double imageWidth = SurfaceWidth(m_pImage), imageHeight = SurfaceHeight(m_pImage);
    LBoundingBox2T<double> from(source.left, source.top, source.right, source.bottom);
    if (from.GetWidth() == 0 || from.GetHeight() == 0)
        from = LBoundingBox2T<double>(0, 0, imageWidth, imageHeight);
    // An empty side would lead to a division by zero or a scale of zero below, and cairo cannot
    // invert such a matrix.
    double toWidth = destination.GetWidth(), toHeight = destination.GetHeight();
    if (toWidth == 0 || toHeight == 0 || imageWidth == 0 || imageHeight == 0)
        return;
    // The representation with the most pixels, in the image's own units.
    cairo_surface_t* drawn = m_pImage;
    // On equal pixel counts the first image is kept.
    if (m_pSecond && PixelCount(m_pSecond) > PixelCount(m_pImage))
        drawn = m_pSecond;
    // Converts image units to pixels of the drawn surface. With a 16 x 16 image and a 32 x 32
    // second one both factors are 2, so a source from 8 to 16 is read from pixels 16 to 32.
    double unitsX = SurfaceWidth(drawn) / imageWidth, unitsY = SurfaceHeight(drawn) / imageHeight;

    // A PDF context takes the same source part, in pixels of the drawn surface, through its
    // document and skips the cairo drawing below.
    if (LPDFDocument* document = LPDFDocument::Of(cr)) {
        document->DrawImage(cr, drawn, from.left * unitsX, from.top * unitsY,
                            from.GetWidth() * unitsX, from.GetHeight() * unitsY, destination.left,
                            destination.top, toWidth, toHeight, alpha);
        return;
    }
    // A part is drawn from a crop, so that nothing outside it shows at its edges.
    cairo_surface_t* crop =
        cairo_surface_create_for_rectangle(drawn, from.left * unitsX, from.top * unitsY,
                                           from.GetWidth() * unitsX, from.GetHeight() * unitsY);
    cairo_save(cr);
    // A path left over from the caller would otherwise become part of the clip.
    cairo_new_path(cr);
    cairo_rectangle(cr, destination.left, destination.top, toWidth, toHeight);
    cairo_clip(cr);
    // After the move and the scaling, pixel (0, 0) of the crop lies on the destination's top left
    // corner and its far corner on the opposite one.
    cairo_translate(cr, destination.left, destination.top);
    cairo_scale(cr, toWidth / (from.GetWidth() * unitsX), toHeight / (from.GetHeight() * unitsY));
    cairo_set_source_surface(cr, crop, 0, 0);
    // Repeats the border pixels outward, so that scaling does not blend the edges with
    // transparency; the clip keeps the repeated pixels out of sight.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
    cairo_surface_destroy(crop);
}

// LGuiImage

bool LGuiImage::GetSize(int& width, int& height) const {
    image.GetSize(width, height);
    return image.HasImage();
}

bool LGuiImage::SetFromImageBuffer(const LImageBuffer& buffer, bool opaque) {
    image.Release();
    cairo_surface_t* surface = LCairoImageBridge::CreateSurfaceFromImageBuffer(buffer, opaque);
    if (!surface)
        return false;
    // CreateFromCGImage takes its own reference, so the one from the creation is dropped right
    // after.
    image.CreateFromCGImage(surface, nullptr);
    cairo_surface_destroy(surface);
    return true;
}

void LGuiImage::Draw(cairo_t* cr, int x, int y) const {
    int width, height;
    if (GetSize(width, height))
        Draw(cr, x, y, width, height);
}

void LGuiImage::Draw(cairo_t* cr, int x, int y, int width, int height) const {
    // The empty source box makes LGuiCocoaImage::Draw use the whole image.
    image.Draw(cr, LBoundingBox2T<float>(x, y, x + width, y + height), LBoundingBox2T<float>(),
               1.0f);
}

void LGuiImage::DrawSubImage(cairo_t* cr, int x, int y, int width, int height, int sourceX,
                             int sourceY, int sourceWidth, int sourceHeight) const {
    int imageWidth, imageHeight;
    if (!GetSize(imageWidth, imageHeight))
        return;
    if (sourceX == 0 && sourceY == 0 && sourceWidth == imageWidth && sourceHeight == imageHeight) {
        Draw(cr, x, y, width, height);
        return;
    }
    image.Draw(
        cr, LBoundingBox2T<float>(x, y, x + width, y + height),
        LBoundingBox2T<float>(sourceX, sourceY, sourceX + sourceWidth, sourceY + sourceHeight),
        1.0f);
}

// LGuiIcon

bool LGuiIcon::LoadFromResource(int resource) {
    Release();
    width = 0;
    char name[kLFixedBufferSize];
    // Resource 128 is looked up under the name "128".
    tplsnprintf(name, sizeof name, "%d", resource);
    return LoadIcon(name);
}

bool LGuiIcon::LoadIcon(const char* name) {
    bool loaded = image.LoadFromResource(name);
    int height;
    // Runs after a failed load too, where it sets width to 0.
    image.GetSize(width, height);
    return loaded;
}

// LGuiJPG

bool LGuiJPG::LoadFromResource(const char* name) {
    // Searches more types than LGuiCocoaImage::LoadFromResource but does not ask the resource
    // image source. Here too the first existing file is final, even if it cannot be decoded.
    Release();
    char path[kLFixedBufferSize];
    for (const char* type : SupportedFormats)
        if (FindResourceFile(path, name, type))
            return image.LoadFromFile(path);
    return false;
}

bool LLogoImageFileLoad(LGuiJPG& image, const char* path) {
    // Released up front, so that a failed decode leaves no old picture behind.
    image.Release();
    LImageBuffer decoded;
    return LLogoImageFileLoad(decoded, path) && image.SetFromImageBuffer(decoded, false);
}
