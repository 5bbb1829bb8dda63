// PNG files arrive from outside: logos, stamps, templates and synced folders. The
// library refuses a chunk whose check sum does not match, which a mutation almost always
// breaks, so the check sums are made right before each decode and the mutations reach
// the chunk readers and the inflater.
#include "fuzz/ImageDecoderFuzz.h"
#include "llib/graphics/LPNGDecoder.h"

#include <vector>

namespace {

constexpr size_t kSignatureSize = 8;
constexpr size_t kLengthSize = 4;
constexpr size_t kTypeSize = 4;
constexpr size_t kCheckSumSize = 4;

uint32_t CheckSum(const uint8_t* bytes, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

void RepairCheckSums(std::vector<uint8_t>& file) {
    size_t offset = kSignatureSize;
    while (offset + kLengthSize + kTypeSize <= file.size()) {
        const uint8_t* p = &file[offset];
        const uint64_t length = uint64_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
        const uint64_t end = offset + kLengthSize + kTypeSize + length;
        if (end + kCheckSumSize > file.size())
            return;
        const uint32_t crc = CheckSum(&file[offset + kLengthSize], kTypeSize + size_t(length));
        for (size_t i = 0; i < kCheckSumSize; ++i)
            file[size_t(end) + i] = uint8_t(crc >> (24 - 8 * i));
        offset = size_t(end) + kCheckSumSize;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> file(data, data + size);
    RepairCheckSums(file);
    return image_fuzz::DecodeWithLibrary(LPNGDecoder::Decode, file.data(), file.size());
}
