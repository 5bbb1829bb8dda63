#pragma once
// Scaling: nearest neighbour, which copies the source pixel under the centre of every
// destination pixel and matches rows in memory order, and a smooth bicubic filter that
// resamples the picture as seen. The destination already has the wanted size and
// format.

#include "llib/gen/LProcessInterface.h"
#include "llib/gen/LVector.h"
#include "llib/graphics/LImageBuffer.h"
#include "llib/graphics/LPixelFormats.h"

#include <cstring>

// Nearest-neighbour scaler of a source region; a region that reaches past the source is
// cut at the source's right and bottom edge.
class LImgProScaleNe {
public:
    static constexpr double kWholeSource = 4294967295.0;

    LImgProScaleNe(double left, double top, double width, double height)
        : m_left(left), m_top(top), m_width(width), m_height(height) {}

    template <class T>
    LProcessResult ProcessImage(LImageBuffer& destination, const LImageBuffer& source) const;

private:
    // The source index under the centre of each of count destination cells.
    bool MakeMap(LArray<int>& map, int count, double extent, double origin, int sourceSize) const;

    double m_left;
    double m_top;
    double m_width;
    double m_height;
};

// Runs an image process for the source's pixel type: 2 for formats it does not handle,
// 1 when asked to stop first.
template <class P>
LProcessResult LApplyImageProcess(LImageBuffer& destination, const LImageBuffer& source,
                                  const P& imageProcess, LProcessInterface& process) {
    pixelformat_t format = source.GetFormat().pixelFormat;
    if (!LPixelFormatIsColour(format))
        return kLProcessFailed;
    if (process.IsToStop())
        return kLProcessStopped;
    LProcessResult result = LPixelFormatDispatchColour(format, [&]<class T>() {
        return imageProcess.template ProcessImage<T>(destination, source);
    });
    process.SetProgress(1.0);
    return result;
}

void LImageScaleNearestNeighbor(LImageBuffer& destination, const LImageBuffer& source);
// Allocates the destination for its own format and resamples the source into it.
void LImageScaleBicubic(LImageBuffer& destination, const LImageBuffer& source);
// Resamples the picture with a bicubic filter that widens when shrinking, so that every
// source pixel counts; colours are weighted by alpha, so transparent pixels lend no
// colour. False when memory runs out.
bool LImageScaleBGRA(LImageBuffer& destination, const LImageBuffer& source);

template <class T>
LProcessResult LImgProScaleNe::ProcessImage(LImageBuffer& destination,
                                            const LImageBuffer& source) const {
    // Two images.
    if (!destination.IsReady() || !source.IsReady())
        return kLProcessFailed;
    const LImageFormat& from = source.GetFormat();
    const LImageFormat& to = destination.GetFormat();
    if (to.pixelFormat != from.pixelFormat)
        return kLProcessFailed;
    // The region, cut at the source's edges.
    double regionWidth = from.width < m_left + m_width ? from.width - m_left : m_width;
    double regionHeight = from.height < m_top + m_height ? from.height - m_top : m_height;
    // Which source column and row each destination column and row takes.
    LArray<int> columns, rows;
    if (!MakeMap(columns, to.width, regionWidth, m_left, from.width) ||
        !MakeMap(rows, to.height, regionHeight, m_top, from.height))
        return kLProcessFailed;
    // Destination rows in memory order.
    const unsigned char* pixels = source.GetData();
    unsigned char* target = destination.GetData();
    for (int y = 0; y < to.height; ++y) {
        if (rows[y] < 0 || rows[y] >= from.height)
            return kLProcessDone;
        const unsigned char* sourceRow = pixels + uint64_t(rows[y]) * from.stride;
        unsigned char* row = target + uint64_t(y) * to.stride;
        for (int x = 0; x < to.width; ++x) {
            if (columns[x] < 0 || columns[x] >= from.width)
                return kLProcessFailed;
            memcpy(row + x * T::kBytes, sourceRow + columns[x] * T::kBytes, T::kBytes);
        }
    }
    // Done.
    return kLProcessDone;
}
