/*
 * Scales images by nearest neighbour or by a bicubic filter. The nearest scaler maps destination
 * cells to source indices and leaves the pixel work to LApplyImageProcess. The bicubic path
 * converts to B8G8R8A8 where needed, then filters each axis separately: LResampleAxis prepares the
 * weights, ResampleRow scales source rows across into floats, and ResampleBGRA sums those rows
 * down. Colours travel multiplied by alpha between the two passes and are divided out at the end.
 * Destination format and size must be set beforehand, as they define the scale.
 */
#include "llib/graphics/LImageScale.h"

#include "llib/graphics/LConvertPixelFormat.h"

#include <algorithm>
#include <cmath>

bool LImgProScaleNe::MakeMap(LArray<int>& map, int count, double extent, double origin,
                             int sourceSize) const {
    if (!map.SetArrayCapacityLarge(size_t(count)))
        return false;
    for (int i = 0; i < count; ++i) {
        // Samples at the cell's centre: 2 cells over an extent of 6 from origin 0 give 1.5 and
        // 4.5, so indices 1 and 4. Truncation goes towards zero, so positions between -1 and 0
        // still count as index 0. The range is tested before the cast because a double that does
        // not fit an int must not be converted.
        double at = std::trunc((i + 0.5) * extent / count + origin);
        // Beyond the source either way: an index the scaler refuses.
        map[i] = at >= 0 && at < sourceSize ? int(at) : (at < 0 ? -1 : sourceSize);
    }
    return true;
}

void LImageScaleNearestNeighbor(LImageBuffer& destination, const LImageBuffer& source) {
    // Formats that are not colour leave the destination as it was.
    if (!LPixelFormatIsColour(source.GetFormat().pixelFormat))
        return;
    LImgProScaleNe scaler(0, 0, LImgProScaleNe::kWholeSource, LImgProScaleNe::kWholeSource);
    LProcessInterfaceVoid process;
    LApplyImageProcess(destination, source, scaler, process);
}

namespace {

// Keys' cubic with a = -0.5 (Catmull-Rom): sharp, and exact on linear ramps.
double Cubic(double x) {
    // The weight is 1 at distance 0 and 0 at distances 1 and 2. Halfway between two pixels the
    // four weights are -0.0625, 0.5625, 0.5625 and -0.0625, which add up to 1; the negative ones
    // cause the overshoot that is clamped later.
    constexpr double a = -0.5;
    x = std::fabs(x);
    if (x < 1)
        return ((a + 2) * x - (a + 3)) * x * x + 1;
    if (x < 2)
        return ((a * x - 5 * a) * x + 8 * a) * x - 4 * a;
    return 0;
}

constexpr double kCubicRadius = 2.0;
// Shrinking by more than a few million is not smooth scaling any more.
constexpr double kMaxRadius = 1 << 24;
constexpr int kChannels = 4;

// The taps of one axis: for each destination cell the first source index and a fixed
// number of weights; taps past the edges weigh nothing and the rest share their weight.
class LResampleAxis {
public:
    // Both sizes must be positive. False means a reduction too strong for kMaxRadius or no memory
    // for the tables.
    bool Init(int sourceSize, int destinationSize) {
        m_sourceSize = sourceSize;
        double scale = double(sourceSize) / destinationSize;
        // Shrinking stretches the filter so that it covers all source pixels under a cell;
        // enlarging keeps its natural width. From 100 to 50 the radius is 4 with 9 taps, from 100
        // to 200 it is 2 with 5 taps.
        double widen = std::max(scale, 1.0);
        double radius = kCubicRadius * widen;
        if (radius > kMaxRadius)
            return false;
        m_taps = int(std::ceil(radius)) * 2 + 1;
        if (!m_first.SetArrayCapacityLarge(size_t(destinationSize)) ||
            !m_weights.SetArrayCapacityLarge(size_t(destinationSize) * size_t(m_taps)))
            return false;
        for (int i = 0; i < destinationSize; ++i) {
            // Aligns cell centres: at scale 2, cell 0 lies at 0.5, midway between source pixels 0
            // and 1. With radius 4 its first tap is floor(-3.5) + 1 = -3.
            double centre = (i + 0.5) * scale - 0.5;
            int first = int(std::floor(centre - radius)) + 1;
            m_first[i] = first;
            float* weights = Weights(i);
            double sum = 0;
            for (int k = 0; k < m_taps; ++k) {
                bool inside = first + k >= 0 && first + k < sourceSize;
                weights[k] = inside ? float(Cubic((first + k - centre) / widen)) : 0.0f;
                sum += weights[k];
            }
            // Makes the weights sum to 1, so flat areas keep their value even where taps beyond
            // the edge were dropped.
            for (int k = 0; k < m_taps; ++k)
                weights[k] = float(weights[k] / sum);
        }
        return true;
    }
    int Taps() const { return m_taps; }
    int First(int i) const { return m_first[i]; }
    const float* Weights(int i) const { return m_weights.GetArray() + size_t(i) * m_taps; }
    float* Weights(int i) { return m_weights.GetArray() + size_t(i) * m_taps; }
    // Only keeps reads inside the image: the taps it moves have weight 0, so the edge pixel is not
    // counted twice.
    int Clamp(int index) const { return std::clamp(index, 0, m_sourceSize - 1); }

private:
    int m_sourceSize = 0;
    int m_taps = 0;
    LArray<int> m_first;
    LArray<float> m_weights;
};

// The picture row y of an image as seen, whatever its memory order.
const unsigned char* PictureRow(const LImageFormat& format, const unsigned char* data, int y) {
    // In a bottom-up image of height 10, picture row 0 is memory row 9.
    int memoryRow = format.bottomUp ? format.height - 1 - y : y;
    return data + uint64_t(memoryRow) * format.stride;
}

// One source row scaled across, alpha-weighted.
void ResampleRow(const unsigned char* row, const LResampleAxis& across, int width, float* out) {
    for (int x = 0; x < width; ++x) {
        const float* weights = across.Weights(x);
        float sum[kChannels] = {};
        for (int k = 0; k < across.Taps(); ++k) {
            const unsigned char* p = row + across.Clamp(across.First(x) + k) * kChannels;
            // Weighting colour by alpha keeps the hidden colour of transparent pixels from
            // bleeding into visible neighbours.
            float alpha = p[3] * weights[k];
            sum[0] += p[0] * alpha;
            sum[1] += p[1] * alpha;
            sum[2] += p[2] * alpha;
            sum[3] += alpha;
        }
        // Kept within the range of a pixel, so that overshoot does not build up.
        float alpha = std::clamp(sum[3], 0.0f, 255.0f);
        float* o = out + x * kChannels;
        // The colour is divided out, clamped and multiplied by the clamped alpha again, so each
        // output colour stays within 255 * 255 and consistent with its alpha.
        for (int c = 0; c < 3; ++c)
            o[c] = sum[3] > 0 ? std::clamp(sum[c] / sum[3], 0.0f, 255.0f) * alpha : 0.0f;
        o[3] = alpha;
    }
}

// Rounds to nearest and then limits: 254.6 gives 255, and a negative overshoot gives 0.
uint8_t ToByte(float value) {
    return uint8_t(std::clamp(std::lround(value), 0L, 255L));
}

// Both buffers B8G8R8A8 and allocated.
bool ResampleBGRA(LImageBuffer& destination, const LImageBuffer& source) {
    const LImageFormat& from = source.GetFormat();
    const LImageFormat& to = destination.GetFormat();
    LResampleAxis across, down;
    if (!across.Init(from.width, to.width) || !down.Init(from.height, to.height))
        return false;
    // Rows scaled across, kept in a ring as long as the taps down need them.
    const int ringRows = down.Taps();
    const size_t rowFloats = size_t(to.width) * kChannels;
    LArray<float> ring;
    LArray<int> ringSource;
    if (!ring.SetArrayCapacityLarge(rowFloats * ringRows) ||
        !ringSource.SetArrayCapacityLarge(size_t(ringRows)))
        return false;
    // -1 marks a slot as empty, since no source row has that index.
    std::fill(ringSource.GetArray(), ringSource.GetArray() + ringRows, -1);
    const unsigned char* pixels = source.GetData();
    unsigned char* target = destination.GetData();
    LArray<float> sum;
    if (!sum.SetArrayCapacityLarge(rowFloats))
        return false;
    // Destination rows are written while later source rows are still to be read, so the two
    // buffers must not share pixels.
    for (int y = 0; y < to.height; ++y) {
        std::fill(sum.GetArray(), sum.GetArray() + rowFloats, 0.0f);
        const float* weights = down.Weights(y);
        for (int k = 0; k < ringRows; ++k) {
            int sourceRow = down.Clamp(down.First(y) + k);
            // The taps of one cell span at most ringRows consecutive rows, so they never compete
            // for a slot. With 9 slots, row 11 takes slot 2 and replaces row 2, which lies outside
            // the window by then.
            int slot = sourceRow % ringRows;
            float* scaled = ring.GetArray() + size_t(slot) * rowFloats;
            if (ringSource[slot] != sourceRow) {
                ResampleRow(PictureRow(from, pixels, sourceRow), across, to.width, scaled);
                ringSource[slot] = sourceRow;
            }
            for (size_t i = 0; i < rowFloats; ++i)
                sum[i] += scaled[i] * weights[k];
        }
        unsigned char* row = const_cast<unsigned char*>(PictureRow(to, target, y));
        for (int x = 0; x < to.width; ++x) {
            const float* s = sum.GetArray() + x * kChannels;
            uint8_t alpha = ToByte(s[3]);
            unsigned char* p = row + x * kChannels;
            // Divides by the unrounded alpha for accuracy. A nonzero byte means s[3] is at least
            // about 0.5, so there is no division by zero.
            for (int c = 0; c < 3; ++c)
                p[c] = alpha ? ToByte(s[c] / s[3]) : 0;
            p[3] = alpha;
        }
    }
    return true;
}

} // namespace

void LImageScaleBicubic(LImageBuffer& destination, const LImageBuffer& source) {
    // The caller needs to set only the format and size; the pixels are allocated here, even when
    // the source turns out not to be colour and nothing gets scaled. A failed scaling is not
    // reported.
    destination.AllocateNewBufferInternal(destination.GetFormat(), 0);
    if (LPixelFormatIsColour(source.GetFormat().pixelFormat))
        LImageScaleBGRA(destination, source);
}

// Unlike LImageScaleBicubic, this expects the destination's pixels to be allocated already.
bool LImageScaleBGRA(LImageBuffer& destination, const LImageBuffer& source) {
    if (!destination.IsReady() || !source.IsReady())
        return false;
    const LImageFormat& from = source.GetFormat();
    const LImageFormat& to = destination.GetFormat();
    // The filter works on B8G8R8A8; other formats go through copies.
    LImageBuffer sourceCopy, destinationCopy;
    const LImageBuffer* input = &source;
    if (from.pixelFormat != kLPixelFormatB8G8R8A8) {
        LImageFormat format(kLPixelFormatB8G8R8A8, from.width, from.height, from.bottomUp);
        sourceCopy.AllocateNewBuffer(format);
        if (!LConvertPixelFormat(sourceCopy, source))
            return false;
        input = &sourceCopy;
    }
    LImageBuffer* output = &destination;
    if (to.pixelFormat != kLPixelFormatB8G8R8A8) {
        destinationCopy.AllocateNewBuffer(
            LImageFormat(kLPixelFormatB8G8R8A8, to.width, to.height, to.bottomUp));
        output = &destinationCopy;
    }
    // The readiness test also catches a temporary destination whose allocation failed. A
    // destination in another format is first written by the conversion below, so a failure here
    // leaves it unchanged.
    if (!output->IsReady() || !ResampleBGRA(*output, *input))
        return false;
    return output == &destination || LConvertPixelFormat(destination, *output);
}
