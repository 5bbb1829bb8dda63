/*
 * Computes MD5 digests as lower-case hex text, from memory or from a file. Update counts the bits,
 * gathers input into blocks and passes each full one to Transform, which mixes it into the state;
 * Final pads, appends the bit count and prints the state. Final changes the state and nothing
 * resets it, so one object serves one message.
 */
#include "llib/gen/LMD5.h"

#include "llib/gen/LFileLock.h"

#include <cstring>

namespace {

constexpr size_t kFileBlockSize = 1024;
constexpr size_t kLengthOffset = 56; // where the bit count starts in the last block
constexpr uint32_t kInitialState[4] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};

// The per-step additive constants: floor(abs(sin(i + 1)) * 2^32).
constexpr uint32_t kSine[64] = {
    0xD76AA478, 0xE8C7B756, 0x242070DB, 0xC1BDCEEE, 0xF57C0FAF, 0x4787C62A, 0xA8304613, 0xFD469501,
    0x698098D8, 0x8B44F7AF, 0xFFFF5BB1, 0x895CD7BE, 0x6B901122, 0xFD987193, 0xA679438E, 0x49B40821,
    0xF61E2562, 0xC040B340, 0x265E5A51, 0xE9B6C7AA, 0xD62F105D, 0x02441453, 0xD8A1E681, 0xE7D3FBC8,
    0x21E1CDE6, 0xC33707D6, 0xF4D50D87, 0x455A14ED, 0xA9E3E905, 0xFCEFA3F8, 0x676F02D9, 0x8D2A4C8A,
    0xFFFA3942, 0x8771F681, 0x6D9D6122, 0xFDE5380C, 0xA4BEEA44, 0x4BDECFA9, 0xF6BB4B60, 0xBEBFBC70,
    0x289B7EC6, 0xEAA127FA, 0xD4EF3085, 0x04881D05, 0xD9D4D039, 0xE6DB99E5, 0x1FA27CF8, 0xC4AC5665,
    0xF4292244, 0x432AFF97, 0xAB9423A7, 0xFC93A039, 0x655B59C3, 0x8F0CCC92, 0xFFEFF47D, 0x85845DD1,
    0x6FA87E4F, 0xFE2CE6E0, 0xA3014314, 0x4E0811A1, 0xF7537E82, 0xBD3AF235, 0x2AD7D2BB, 0xEB86D391};

// Rotation amounts, four per round.
constexpr unsigned kShift[4][4] = {
    {7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// n must be 1 to 31, since a shift by 32 is undefined; the amounts in kShift run from 4 to 23.
uint32_t RotateLeft(uint32_t x, unsigned n) {
    return x << n | x >> (32 - n);
}

uint32_t LoadLittleEndian(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void StoreLittleEndian(unsigned char* p, uint32_t x) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(x >> (8 * i));
}

} // namespace

LMD5::LMD5() : m_block{}, m_count{0, 0} {
    memcpy(m_state, kInitialState, sizeof m_state);
}

void LMD5::Transform(const unsigned char block[kBlockSize]) {
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = LoadLittleEndian(block + 4 * i);
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (unsigned i = 0; i < 64; ++i) {
        unsigned round = i / 16;
        uint32_t f;
        unsigned k;
        switch (round) {
        case 0:
            f = (b & c) | (~b & d);
            k = i;
            break;
        case 1:
            f = (d & b) | (~d & c);
            // Each round reads all 16 words in another order: here steps 16, 17 and 18 take words
            // 1, 6 and 11.
            k = (5 * i + 1) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            k = (3 * i + 5) % 16;
            break;
        default:
            f = c ^ (b | ~d);
            k = (7 * i) % 16;
            break;
        }
        uint32_t next = b + RotateLeft(a + f + kSine[i] + x[k], kShift[round][i % 4]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

void LMD5::Update(const void* data, uint32_t n) {
    if (n == 0)
        return;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    // The low count word is enough, because it wraps at a multiple of the block size.
    size_t used = (m_count[0] >> 3) % kBlockSize;
    uint32_t bits = n << 3;
    m_count[0] += bits;
    // A sum smaller than what was added means the low word wrapped, so one is carried.
    if (m_count[0] < bits)
        ++m_count[1];
    // These are the top three bits that n << 3 pushed out: n = 0x20000000 adds 0 to the low word
    // and 1 here.
    m_count[1] += n >> 29;

    size_t offset = 0;
    if (used + n >= kBlockSize) {
        // With 60 bytes held and 100 new ones, 4 fill the block, the next 64 are transformed
        // straight from the caller's data and 32 are kept.
        offset = kBlockSize - used;
        memcpy(m_block + used, bytes, offset);
        Transform(m_block);
        for (; offset + kBlockSize <= n; offset += kBlockSize)
            Transform(bytes + offset);
        used = 0;
    }
    memcpy(m_block + used, bytes + offset, n - offset);
}

void LMD5::Final(char out[kTextSize]) {
    unsigned char length[8];
    // The count is saved before padding, because the Update calls below add to m_count.
    StoreLittleEndian(length, m_count[0]);
    StoreLittleEndian(length + 4, m_count[1]);
    size_t used = (m_count[0] >> 3) % kBlockSize;
    // Padding is at least one byte, for the 0x80 mark: 55 bytes held need 1, while 56 need 64 and
    // spill into another block. The 8 length bytes then complete a block, so Update transforms it
    // at once.
    size_t padding =
        used < kLengthOffset ? kLengthOffset - used : kBlockSize + kLengthOffset - used;
    static const unsigned char kPadding[kBlockSize] = {0x80};
    Update(kPadding, static_cast<uint32_t>(padding));
    Update(length, sizeof length);

    static const char kHexDigits[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        // Each state word is printed lowest byte first: i = 5 takes bits 8 to 15 of word 1.
        unsigned char byte = static_cast<unsigned char>(m_state[i / 4] >> (8 * (i % 4)));
        out[2 * i] = kHexDigits[byte >> 4];
        out[2 * i + 1] = kHexDigits[byte & 0x0F];
    }
    out[kTextSize - 1] = 0;
}

void LMD5::FileGetMD5(LReadFileRef& file, char out[kTextSize]) {
    unsigned char block[kFileBlockSize];
    for (;;) {
        ssize_t n = file.Read(block, sizeof block);
        if (n <= 0)
            break;
        Update(block, static_cast<uint32_t>(n));
    }
    Final(out);
}

void LMD5::GetMD5FromFile(const char* path, char out[kTextSize]) {
    // A file that cannot be opened leaves an empty string, not the digest of empty input.
    out[0] = 0;
    LMD5 digest;
    LFileDescriptor file(LFileOpenForReading(path, kLFileLockTimeoutMs));
    if (!file.IsOpen())
        return;
    LReadFileRef reader(file.Get());
    digest.FileGetMD5(reader, out);
}
