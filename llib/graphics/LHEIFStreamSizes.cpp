/*
 * Finds the largest picture a HEIF file declares, by reading its box structure without decoding,
 * so that a caller can refuse a file before a decoder allocates for it. ForEachBox walks one level
 * of boxes and its callbacks descend into the next. Sizes come from two places: the sequence
 * parameter sets in the decoder configurations, and the canvases of grid and overlay items. The
 * latter need facts from several boxes, which DerivedImages collects during the walk and
 * ReadCanvasSize uses after it. A box or field on this path that cannot be read makes the whole
 * result false.
 */
#include "llib/graphics/LHEIFStreamSizes.h"

#include <cstring>
#include <map>
#include <vector>

namespace {

// A box starts with a 32-bit size and a four-character type; the large form adds a 64-bit size
// after them.
constexpr size_t kBoxHeaderSize = 8;
constexpr size_t kLargeBoxHeaderSize = 16;
// One version byte and three bytes of flags.
constexpr size_t kFullBoxFieldsSize = 4;
// A decoder configuration holds a few parameter sets of some dozen bytes each.
constexpr uint64_t kMaxConfigurationBytes = 1 << 20;
// The fixed fields before the count of parameter set arrays.
constexpr size_t kConfigurationHeaderSize = 22;
constexpr int kSequenceParameterSetType = 33;
constexpr size_t kNalHeaderSize = 2;
constexpr int kGeneralProfileBits = 88;
constexpr int kLevelBits = 8;
constexpr int kMaxSubLayers = 8;
// Keeps a decoded value at 2^32 - 2 or less, so the product of two of them fits in 64 bits.
constexpr int kMaxExpGolombZeros = 31;
constexpr uint64_t kSeparateColourPlanes = 3;

// Positions in the stream, with end just past the last byte.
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
        // Compares the bytes left instead of adding to offset, since a sum with a size taken from
        // the file could wrap round.
        if (range.end - offset < kBoxHeaderSize || !stream.ReadAt(offset, header, kBoxHeaderSize))
            return false;
        uint64_t size = LImageBytes::BE32(header);
        uint64_t headerSize = kBoxHeaderSize;
        // Size 1 announces the 64-bit size field, and size 0 means that the box runs to the end of
        // the range.
        if (size == 1) {
            if (range.end - offset < kLargeBoxHeaderSize ||
                !stream.ReadAt(offset + kBoxHeaderSize, header + kBoxHeaderSize, 8))
                return false;
            size = uint64_t(LImageBytes::BE32(header + 8)) << 32 | LImageBytes::BE32(header + 12);
            headerSize = kLargeBoxHeaderSize;
        } else if (size == 0) {
            size = range.end - offset;
        }
        // A size of at least the header also guarantees that offset moves forward, so the loop
        // ends.
        if (size < headerSize || size > range.end - offset)
            return false;
        // The fifth byte stays zero, so callbacks can compare the type with strcmp.
        char type[5] = {};
        memcpy(type, header + 4, 4);
        // A callback ends the walk by returning false, which the caller sees as the same result as
        // a malformed box. A box of 24 bytes at offset 100 has the body 108 to 124, and the next
        // box starts at 124.
        if (!found(type, BoxRange{offset + headerSize, offset + size}))
            return false;
        offset += size;
    }
    return true;
}

// Reads big-endian fields of a box body held in memory.
class FieldReader {
public:
    // Keeps a reference, so the vector must outlive the reader.
    explicit FieldReader(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}
    // A width of 0 yields 0 without moving, which serves the optional fields. Beyond 8 bytes the
    // leading ones are shifted out and value holds the last eight, which is enough for skipping.
    // On failure the position stays where it was.
    bool Read(size_t width, uint64_t& value) {
        value = 0;
        if (m_bytes.size() - m_at < width)
            return false;
        for (size_t i = 0; i < width; ++i)
            value = value << 8 | m_bytes[m_at++];
        return true;
    }
    size_t Position() const { return m_at; }

private:
    const std::vector<uint8_t>& m_bytes;
    size_t m_at = 0;
};

bool ReadBody(LImageStreamRef& stream, BoxRange body, std::vector<uint8_t>& bytes) {
    const uint64_t size = body.end - body.start;
    // The size comes from the file, so it is checked before memory is allocated for it.
    if (size > kMaxConfigurationBytes)
        return false;
    bytes.resize(size);
    return stream.ReadAt(body.start, bytes.data(), size);
}

// Reads bits of a parameter set's payload, its emulation prevention bytes taken out.
class BitReader {
public:
    // Drops a byte 3 that follows two zero bytes: 00 00 03 01 becomes 00 00 01. The zero count
    // restarts after a dropped byte, as it does after a nonzero one.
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
    // Reads the highest bit first, at most 64 bits into value. It fails once the payload is used
    // up.
    bool Bits(int count, uint64_t& value) {
        value = 0;
        for (int i = 0; i < count; ++i) {
            if (m_bit >= m_bytes.size() * 8)
                return false;
            // Bit 10, for example, is in byte 1 and is shifted down by 5.
            value = value << 1 | ((m_bytes[m_bit / 8] >> (7 - m_bit % 8)) & 1);
            ++m_bit;
        }
        return true;
    }
    bool Skip(int count) {
        uint64_t ignored;
        // Goes in steps of 64, the most that one value can hold.
        for (; count > 64; count -= 64)
            if (!Bits(64, ignored))
                return false;
        return Bits(count, ignored);
    }
    // An unsigned Exp-Golomb code.
    bool ExpGolomb(uint64_t& value) {
        // Counts zeros up to the first 1, then reads as many bits again. For 00101 there are two
        // zeros, the bits after the 1 are 01, and the value is 1 + 3 = 4.
        int zeros = 0;
        uint64_t bit = 0;
        while (Bits(1, bit) && bit == 0)
            if (++zeros > kMaxExpGolombZeros)
                return false;
        // A bit that is still 0 here means that the data ended among the leading zeros.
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
    // The count is a 3-bit number, at most 7, so it stays within these arrays.
    bool profilePresent[kMaxSubLayers] = {}, levelPresent[kMaxSubLayers] = {};
    for (uint64_t i = 0; i < maxSubLayersMinus1; ++i) {
        if (!bits.Bits(1, flag))
            return false;
        profilePresent[i] = flag;
        if (!bits.Bits(1, flag))
            return false;
        levelPresent[i] = flag;
    }
    // Padding fills the flag pairs up to eight: with 2 sub-layers, 4 flag bits are followed by 12
    // skipped ones. Without sub-layers there is no padding.
    if (maxSubLayersMinus1 > 0 && !bits.Skip(2 * int(kMaxSubLayers - maxSubLayersMinus1)))
        return false;
    // Runs as a second loop because the flags of all sub-layers come before the first sub-layer's
    // data.
    for (uint64_t i = 0; i < maxSubLayersMinus1; ++i)
        if ((profilePresent[i] && !bits.Skip(kGeneralProfileBits)) ||
            (levelPresent[i] && !bits.Skip(kLevelBits)))
            return false;
    // The fields up to the height have variable length, so each must be read in order to find the
    // next. Chroma format 3 has one additional bit before the width.
    uint64_t chromaFormat = 0;
    if (!bits.ExpGolomb(ignored) || !bits.ExpGolomb(chromaFormat) ||
        (chromaFormat == kSeparateColourPlanes && !bits.Skip(1)) || !bits.ExpGolomb(width) ||
        !bits.ExpGolomb(height))
        return false;
    // This is the coded size; any cropping declared later in the set is not subtracted.
    pixels = width * height;
    return true;
}

// The largest picture of the sequence parameter sets of one decoder configuration.
bool ReadConfiguration(LImageStreamRef& stream, BoxRange body, uint64_t& largest) {
    std::vector<uint8_t> bytes;
    // The body must hold the fixed fields and the array count that follows them.
    if (!ReadBody(stream, body, bytes) || bytes.size() < kConfigurationHeaderSize + 1)
        return false;
    const size_t size = bytes.size();
    size_t at = kConfigurationHeaderSize;
    const int arrays = bytes[at++];
    for (int a = 0; a < arrays; ++a) {
        // Each array starts with a type byte, of which the low six bits count, and a 16-bit number
        // of units. Here and below, at never passes size, so the subtraction cannot wrap.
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
            // Sequence parameter sets are parsed after their two-byte header; units of other types
            // are stepped over by length and leave pixels at 0.
            if (type == kSequenceParameterSetType &&
                (length < kNalHeaderSize ||
                 !ReadPictureSize(&bytes[at + kNalHeaderSize], length - kNalHeaderSize, pixels)))
                return false;
            // The caller passes the same variable for each configuration, so the maximum builds up
            // over all of them.
            largest = pixels > largest ? pixels : largest;
            at += length;
        }
    }
    return true;
}

// Where the first extent of an item's data lies.
struct ItemLocation {
    // 0 means an offset from the start of the file, 1 an offset into the "idat" body;
    // ReadCanvasSize refuses other values.
    uint64_t constructionMethod = 0;
    uint64_t offset = 0;
    // 0 means that the data runs to the end of its container.
    uint64_t length = 0;
};

// The derived images (grids and overlays) whose canvas the library allocates from a
// descriptor in their item data, and where that data lies.
struct DerivedImages {
    // Maps an item id to true for an overlay and false for a grid, since their descriptors differ
    // in length.
    std::map<uint64_t, bool> overlayById;
    std::map<uint64_t, ItemLocation> locationById;
    bool sawItemData = false;
    BoxRange itemData{0, 0};
};

bool ReadItemInfoEntry(LImageStreamRef& stream, BoxRange body, DerivedImages& derived) {
    std::vector<uint8_t> bytes;
    if (!ReadBody(stream, body, bytes))
        return false;
    FieldReader fields(bytes);
    uint64_t version = 0, flags = 0, id = 0, protection = 0, type = 0;
    if (!fields.Read(1, version) || !fields.Read(3, flags))
        return false;
    // Entries before version 2 are passed over, and returning true lets the walk go on.
    if (version < 2)
        return true;
    if (!fields.Read(version == 2 ? 2 : 4, id) || !fields.Read(2, protection) ||
        !fields.Read(4, type))
        return false;
    // The type was read as a big-endian number, so the name is converted the same way. Other item
    // types are not recorded.
    if (type == LImageBytes::BE32(reinterpret_cast<const uint8_t*>("grid")))
        derived.overlayById[id] = false;
    else if (type == LImageBytes::BE32(reinterpret_cast<const uint8_t*>("iovl")))
        derived.overlayById[id] = true;
    return true;
}

bool ReadItemInfo(LImageStreamRef& stream, BoxRange body, DerivedImages& derived) {
    uint8_t head[kFullBoxFieldsSize];
    if (body.end - body.start < kFullBoxFieldsSize || !stream.ReadAt(body.start, head, 4))
        return false;
    // The entry count has 2 bytes in version 0 and 4 otherwise. Its value is not used: the entries
    // are walked to the end of the box.
    const uint64_t countSize = head[0] == 0 ? 2 : 4;
    if (body.end - body.start < kFullBoxFieldsSize + countSize)
        return false;
    return ForEachBox(stream, BoxRange{body.start + kFullBoxFieldsSize + countSize, body.end},
                      [&](const char* type, BoxRange entry) {
                          return strcmp(type, "infe") != 0 ||
                                 ReadItemInfoEntry(stream, entry, derived);
                      });
}

bool ReadItemLocations(LImageStreamRef& stream, BoxRange body, DerivedImages& derived) {
    std::vector<uint8_t> bytes;
    if (!ReadBody(stream, body, bytes))
        return false;
    FieldReader fields(bytes);
    uint64_t version = 0, flags = 0, sizes = 0, moreSizes = 0, count = 0;
    if (!fields.Read(1, version) || version > 2 || !fields.Read(3, flags) ||
        !fields.Read(1, sizes) || !fields.Read(1, moreSizes) ||
        !fields.Read(version < 2 ? 2 : 4, count))
        return false;
    // Each half byte gives the width of a field: 0x44 means offsets and lengths of 4 bytes each. A
    // width of 0 leaves the field out, and it then reads as 0.
    const size_t offsetSize = sizes >> 4, lengthSize = sizes & 15, baseSize = moreSizes >> 4;
    // Version 0 has no extent index, so the low half byte is ignored there.
    const size_t indexSize = version == 0 ? 0 : moreSizes & 15;
    // The count is not trusted on its own: an entry takes at least six bytes, so too high a count
    // fails when the body runs out.
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t id = 0, method = 0, reference = 0, base = 0, extents = 0;
        if (!fields.Read(version < 2 ? 2 : 4, id) || (version > 0 && !fields.Read(2, method)) ||
            !fields.Read(2, reference) || !fields.Read(baseSize, base) || !fields.Read(2, extents))
            return false;
        ItemLocation location{method & 15, 0, 0};
        for (uint64_t e = 0; e < extents; ++e) {
            uint64_t index = 0, offset = 0, length = 0;
            if (!fields.Read(indexSize, index) || !fields.Read(offsetSize, offset) ||
                !fields.Read(lengthSize, length))
                return false;
            // The first extent is enough to find the start of a descriptor; the others are read to
            // reach the next item.
            if (e == 0) {
                // Refuses a sum that would wrap and point to an unrelated place.
                if (offset > UINT64_MAX - base)
                    return false;
                location.offset = base + offset;
                location.length = length;
            }
        }
        // An item without extents gets no location, so a grid or overlay of that id fails later in
        // ReadCanvasSize.
        if (extents > 0)
            derived.locationById[id] = location;
    }
    return true;
}

// The canvas of one grid or overlay from its descriptor: version, flags (bit 0: 32-bit
// sizes), then rows and columns of a grid or the fill colour of an overlay, then the
// output width and height.
bool ReadCanvasSize(LImageStreamRef& stream, const DerivedImages& derived, uint64_t id,
                    bool overlay, uint64_t& pixels) {
    const auto found = derived.locationById.find(id);
    if (found == derived.locationById.end())
        return false;
    const ItemLocation& location = found->second;
    // Construction method 0 counts from the start of the file, method 1 from the start of the item
    // data box, which must have been seen.
    BoxRange within{0, stream.GetSize()};
    if (location.constructionMethod == 1) {
        if (!derived.sawItemData)
            return false;
        within = derived.itemData;
    } else if (location.constructionMethod != 0) {
        return false;
    }
    // Four 16-bit colour values for an overlay, or one byte each for the rows and columns of a
    // grid.
    const uint64_t fillBytes = overlay ? 8 : 2;
    uint8_t head[2];
    // Checked before the addition below, so that start stays inside the container.
    if (location.offset > within.end - within.start)
        return false;
    const uint64_t start = within.start + location.offset;
    uint64_t available = within.end - start;
    if (location.length != 0 && location.length < available)
        available = location.length;
    if (available < 2 || !stream.ReadAt(start, head, 2))
        return false;
    // The width of the size fields must be known before the descriptor's length is: a grid with
    // 16-bit sizes takes 2 + 2 + 4 = 8 bytes, an overlay with 32-bit sizes 2 + 8 + 8 = 18.
    const size_t sizeWidth = (head[1] & 1) ? 4 : 2;
    std::vector<uint8_t> descriptor(2 + fillBytes + 2 * sizeWidth);
    if (available < descriptor.size() ||
        !stream.ReadAt(start, descriptor.data(), descriptor.size()))
        return false;
    FieldReader fields(descriptor);
    uint64_t skipped = 0, width = 0, height = 0;
    // The first read merely moves past the fields before the width; its value is discarded.
    if (!fields.Read(2 + fillBytes, skipped) || !fields.Read(sizeWidth, width) ||
        !fields.Read(sizeWidth, height))
        return false;
    pixels = width * height;
    return true;
}

} // namespace

bool LHEIFLargestDeclaredPicture(LImageStreamRef& stream, uint64_t& pixels) {
    // A file that declares neither a parameter set nor a derived image keeps 0 and still succeeds.
    pixels = 0;
    // meta > iprp > ipco > hvcC; every other box is stepped over.
    auto properties = [&](const char* type, BoxRange body) {
        return strcmp(type, "hvcC") != 0 || ReadConfiguration(stream, body, pixels);
    };
    auto itemProperties = [&](const char* type, BoxRange body) {
        return strcmp(type, "ipco") != 0 || ForEachBox(stream, body, properties);
    };
    DerivedImages derived;
    auto meta = [&](const char* type, BoxRange body) {
        if (strcmp(type, "iinf") == 0)
            return ReadItemInfo(stream, body, derived);
        if (strcmp(type, "iloc") == 0)
            return ReadItemLocations(stream, body, derived);
        if (strcmp(type, "idat") == 0) {
            // Just the position is noted here, as the data is read after the walk.
            derived.sawItemData = true;
            derived.itemData = body;
        }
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
            // The version and flags of "meta" come before its child boxes and must be skipped to
            // reach the first one.
            metaRead =
                body.end - body.start >= kFullBoxFieldsSize &&
                ForEachBox(stream, BoxRange{body.start + kFullBoxFieldsSize, body.end}, meta);
            // Stopping this way makes walked false even after a good "meta" box, which is why
            // sawMeta and metaRead are kept apart from it.
            return false;
        });
    // Without a "meta" box the result tells whether the top level could be walked to its end.
    if (!sawMeta)
        return walked;
    if (!metaRead)
        return false;
    // Done after the walk, because the item types, locations and data sit in separate boxes whose
    // order does not matter this way. One canvas that cannot be read fails the whole file.
    for (const auto& [id, overlay] : derived.overlayById) {
        uint64_t canvas = 0;
        if (!ReadCanvasSize(stream, derived, id, overlay, canvas))
            return false;
        pixels = canvas > pixels ? canvas : pixels;
    }
    return true;
}
