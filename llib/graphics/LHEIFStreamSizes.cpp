#include "llib/graphics/LHEIFStreamSizes.h"

#include <cstring>
#include <vector>

namespace {

constexpr size_t kBoxHeaderSize = 8;
constexpr size_t kLargeBoxHeaderSize = 16;
constexpr size_t kFullBoxFieldsSize = 4;
// A decoder configuration holds a few parameter sets of some dozen bytes each.
constexpr uint64_t kMaxConfigurationBytes = 1 << 20;
constexpr size_t kConfigurationHeaderSize = 22;
constexpr int kSequenceParameterSetType = 33;
constexpr size_t kNalHeaderSize = 2;
constexpr int kGeneralProfileBits = 88;
constexpr int kLevelBits = 8;
constexpr int kMaxSubLayers = 8;
constexpr int kMaxExpGolombZeros = 31;
constexpr uint64_t kSeparateColourPlanes = 3;

struct BoxRange {
    uint64_t start;
    uint64_t end;
};

// Calls found(type, body) for each box in range; false when a box header cannot be read
// or a box does not fit in the range.
template <class Found>
bool ForEachBox(LImageStreamRef& stream, BoxRange range, Found&& found) {
    for (uint64_t offset = range.start; offset < range.end;) {
        uint8_t header[kLargeBoxHeaderSize];
        if (range.end - offset < kBoxHeaderSize || !stream.ReadAt(offset, header, kBoxHeaderSize))
            return false;
        uint64_t size = LImageBytes::BE32(header);
        uint64_t headerSize = kBoxHeaderSize;
        if (size == 1) {
            if (range.end - offset < kLargeBoxHeaderSize ||
                !stream.ReadAt(offset + kBoxHeaderSize, header + kBoxHeaderSize, 8))
                return false;
            size = uint64_t(LImageBytes::BE32(header + 8)) << 32 | LImageBytes::BE32(header + 12);
            headerSize = kLargeBoxHeaderSize;
        } else if (size == 0) {
            size = range.end - offset;
        }
        if (size < headerSize || size > range.end - offset)
            return false;
        char type[5] = {};
        memcpy(type, header + 4, 4);
        if (!found(type, BoxRange{offset + headerSize, offset + size}))
            return false;
        offset += size;
    }
    return true;
}

// Reads bits of a parameter set's payload, its emulation prevention bytes taken out.
class BitReader {
public:
    BitReader(const uint8_t* nal, size_t size) {
        int zeros = 0;
        for (size_t i = 0; i < size; ++i) {
            if (zeros >= 2 && nal[i] == 3) {
                zeros = 0;
                continue;
            }
            zeros = nal[i] == 0 ? zeros + 1 : 0;
            m_bytes.push_back(nal[i]);
        }
    }
    bool Bits(int count, uint64_t& value) {
        value = 0;
        for (int i = 0; i < count; ++i) {
            if (m_bit >= m_bytes.size() * 8)
                return false;
            value = value << 1 | ((m_bytes[m_bit / 8] >> (7 - m_bit % 8)) & 1);
            ++m_bit;
        }
        return true;
    }
    bool Skip(int count) {
        uint64_t ignored;
        for (; count > 64; count -= 64)
            if (!Bits(64, ignored))
                return false;
        return Bits(count, ignored);
    }
    // An unsigned Exp-Golomb code.
    bool ExpGolomb(uint64_t& value) {
        int zeros = 0;
        uint64_t bit = 0;
        while (Bits(1, bit) && bit == 0)
            if (++zeros > kMaxExpGolombZeros)
                return false;
        if (bit != 1 || !Bits(zeros, value))
            return false;
        value += (uint64_t(1) << zeros) - 1;
        return true;
    }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_bit = 0;
};

// The luma size of a sequence parameter set (the NAL unit without its header).
bool ReadPictureSize(const uint8_t* payload, size_t size, uint64_t& pixels) {
    BitReader bits(payload, size);
    uint64_t maxSubLayersMinus1 = 0, flag = 0, ignored = 0, width = 0, height = 0;
    // Parameter set ids and the nesting flag around the number of sub-layers.
    if (!bits.Skip(4) || !bits.Bits(3, maxSubLayersMinus1) || !bits.Skip(1) ||
        !bits.Skip(kGeneralProfileBits + kLevelBits))
        return false;
    bool profilePresent[kMaxSubLayers] = {}, levelPresent[kMaxSubLayers] = {};
    for (uint64_t i = 0; i < maxSubLayersMinus1; ++i) {
        if (!bits.Bits(1, flag))
            return false;
        profilePresent[i] = flag;
        if (!bits.Bits(1, flag))
            return false;
        levelPresent[i] = flag;
    }
    if (maxSubLayersMinus1 > 0 && !bits.Skip(2 * int(kMaxSubLayers - maxSubLayersMinus1)))
        return false;
    for (uint64_t i = 0; i < maxSubLayersMinus1; ++i)
        if ((profilePresent[i] && !bits.Skip(kGeneralProfileBits)) ||
            (levelPresent[i] && !bits.Skip(kLevelBits)))
            return false;
    uint64_t chromaFormat = 0;
    if (!bits.ExpGolomb(ignored) || !bits.ExpGolomb(chromaFormat) ||
        (chromaFormat == kSeparateColourPlanes && !bits.Skip(1)) || !bits.ExpGolomb(width) ||
        !bits.ExpGolomb(height))
        return false;
    pixels = width * height;
    return true;
}

// The largest picture of the sequence parameter sets of one decoder configuration.
bool ReadConfiguration(LImageStreamRef& stream, BoxRange body, uint64_t& largest) {
    uint64_t size = body.end - body.start;
    if (size > kMaxConfigurationBytes)
        return false;
    std::vector<uint8_t> bytes(size);
    if (size < kConfigurationHeaderSize + 1 || !stream.ReadAt(body.start, bytes.data(), size))
        return false;
    size_t at = kConfigurationHeaderSize;
    const int arrays = bytes[at++];
    for (int a = 0; a < arrays; ++a) {
        if (size - at < 3)
            return false;
        const int type = bytes[at] & 0x3F;
        const int units = LImageBytes::BE16(&bytes[at + 1]);
        at += 3;
        for (int u = 0; u < units; ++u) {
            if (size - at < 2)
                return false;
            const size_t length = LImageBytes::BE16(&bytes[at]);
            at += 2;
            if (size - at < length)
                return false;
            uint64_t pixels = 0;
            if (type == kSequenceParameterSetType &&
                (length < kNalHeaderSize ||
                 !ReadPictureSize(&bytes[at + kNalHeaderSize], length - kNalHeaderSize, pixels)))
                return false;
            largest = pixels > largest ? pixels : largest;
            at += length;
        }
    }
    return true;
}

} // namespace

bool LHEIFLargestDeclaredPicture(LImageStreamRef& stream, uint64_t& pixels) {
    pixels = 0;
    // meta > iprp > ipco > hvcC; every other box is stepped over.
    auto properties = [&](const char* type, BoxRange body) {
        return strcmp(type, "hvcC") != 0 || ReadConfiguration(stream, body, pixels);
    };
    auto itemProperties = [&](const char* type, BoxRange body) {
        return strcmp(type, "ipco") != 0 || ForEachBox(stream, body, properties);
    };
    auto meta = [&](const char* type, BoxRange body) {
        return strcmp(type, "iprp") != 0 || ForEachBox(stream, body, itemProperties);
    };
    // The walk of the file's top level stops at its "meta" box: what follows is left to
    // the library.
    bool sawMeta = false, metaRead = false;
    bool walked =
        ForEachBox(stream, BoxRange{0, stream.GetSize()}, [&](const char* type, BoxRange body) {
            if (strcmp(type, "meta") != 0)
                return true;
            sawMeta = true;
            metaRead =
                body.end - body.start >= kFullBoxFieldsSize &&
                ForEachBox(stream, BoxRange{body.start + kFullBoxFieldsSize, body.end}, meta);
            return false;
        });
    return sawMeta ? metaRead : walked;
}
