#include "llib/graphics/LGuiCursor.h"

#include "llib/gen/LFileLock.h"
#include "llib/gen/LPrintf.h"
#include "llib/graphics/LCURDecoder.h"
#include "llib/graphics/LImageDecoder.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace {

constexpr const char* kCursorType = "cur";
constexpr double kCentre = 0.5;
// The header and the first entry up to its hot spot.
constexpr int kHotSpotEnd = LCODEC_CUR_Header::kSize + 8;

std::atomic<LGuiCursorServices*> gServices{nullptr};

// Cursors made so far, by number, for the life of the process.
std::mutex gCursorsLock;
std::map<int, std::unique_ptr<LGuiPlatformCursor>>& Cursors() {
    static auto* cursors = new std::map<int, std::unique_ptr<LGuiPlatformCursor>>;
    return *cursors;
}

void UnhideWhenHidden(LGuiCursorServices* services) {
    if (!LGuiCursor::bHidden)
        return;
    LGuiCursor::bHidden = false;
    if (services)
        services->UnhideCursor();
}

} // namespace

bool LGuiCursor::bHidden = false;

void LGuiSetCursorServices(LGuiCursorServices* services) {
    gServices.store(services);
}

void LGuiCursor::SetResource(int n, int hotSpotX, int hotSpotY) {
    LGuiCursorServices* services = gServices.load();
    std::lock_guard<std::mutex> hold(gCursorsLock);
    // A cursor made before.
    auto known = Cursors().find(n);
    if (known != Cursors().end()) {
        known->second->Show();
        return;
    }
    // The hot spot of the cursor file when one is asked for.
    bool fromFile = hotSpotX < 0 || hotSpotY < 0;
    bool fileHasHotSpot = false;
    char name[kLFixedBufferSize];
    tplsnprintf(name, sizeof name, "%d", n);
    if (fromFile) {
        char path[kLFixedBufferSize];
        int x, y;
        if (LGuiGetImageResourcePath(path, name, kCursorType) && GetCursorFileHotspot(path, x, y)) {
            hotSpotX = x, hotSpotY = y;
            fileHasHotSpot = true;
        }
    }
    // A hidden cursor shows again.
    UnhideWhenHidden(services);
    // The image.
    LGuiJPG image;
    if (!image.LoadFromResource(name))
        return;
    // The centre when the file gave no hot spot.
    if (fromFile && !fileHasHotSpot) {
        int width, height;
        image.GetSize(width, height);
        hotSpotX = std::max(0, int(width * kCentre) - 1);
        hotSpotY = std::max(0, int(height * kCentre) - 1);
    }
    // The cursor, shown and kept.
    if (!services)
        return;
    std::unique_ptr<LGuiPlatformCursor> cursor(
        services->CreateCursor(image.image, hotSpotX, hotSpotY));
    if (!cursor)
        return;
    cursor->Show();
    Cursors()[n] = std::move(cursor);
}

void LGuiCursor::Restore() {
    LGuiCursorServices* services = gServices.load();
    UnhideWhenHidden(services);
    if (services)
        services->ShowArrowCursor();
}

bool LGuiCursor::GetCursorFileHotspot(const char* path, int& x, int& y) {
    // The file, read-only and share-locked as far as the time-out allows.
    LFileDescriptor file(path ? LFileOpenForReading(path, kLCursorFileLockTimeoutMs) : -1);
    if (!file.IsOpen())
        return false;
    // The type, the count and the first entry's hot spot.
    uint8_t bytes[kHotSpotEnd];
    if (pread(file.Get(), bytes, sizeof bytes, 0) != ssize_t(sizeof bytes))
        return false;
    uint16_t type = LImageBytes::LE16(bytes + 2);
    uint16_t count = LImageBytes::LE16(bytes + 4);
    if (type != LCODEC_CUR_Header::kTypeCursor || count == 0)
        return false;
    const uint8_t* entry = bytes + LCODEC_CUR_Header::kSize;
    x = LImageBytes::LE16(entry + 4);
    y = LImageBytes::LE16(entry + 6);
    // The file closes with its descriptor.
    return true;
}
