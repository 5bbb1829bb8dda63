/*
 * Turns the source's run-time pixel format into a compile-time type and hands the work to the
 * header's member template for that type; the pair check here serves the copying mirrors.
 */
#include "llib/graphics/LImgProFlip.h"

bool LImgProFlipDetail::IsMatchingPair(const LImageBuffer& destination,
                                       const LImageBuffer& source) {
    const LImageFormat& to = destination.GetFormat();
    const LImageFormat& from = source.GetFormat();
    return destination.IsReady() && source.IsReady() && to.pixelFormat == from.pixelFormat &&
           to.width == from.width && to.height == from.height;
}

LProcessResult LImgProFlip::ProcessImage(LImageBuffer& destination,
                                         const LImageBuffer& source) const {
    // Two images.
    if (!destination.GetStore() || !destination.GetFormat().IsValid() || !source.GetStore() ||
        !source.GetFormat().IsValid())
        return kLProcessFailed;
    // The member of the source's pixel type acts by mode.
    return LPixelFormatDispatchColour(source.GetFormat().pixelFormat, [&]<class T>() {
        // The two formats are not compared here; the copying mirrors do that through
        // IsMatchingPair.
        return ProcessImage<T>(destination, source);
    });
}
