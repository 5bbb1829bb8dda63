/*
 * Makes and checks the secrets of web log-ons. Tokens and salts draw on the same random source,
 * while password hashing and verification share a limited number of slots, so further callers
 * block until one is free. A password check costs an Argon2id verification even when no hash is
 * stored, for which a dummy hash is made once per process. Passwords and texts to hash must not be
 * null, as their length is taken unchecked.
 */
#include "llib/web/LWebSecrets.h"

#include <argon2.h>
#include <openssl/evp.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <sys/random.h>

namespace {

// The encoded string carries these costs and the salt, so a change here applies to new hashes and
// stored ones still verify. With these values it takes 97 characters and the NUL, within
// kLWebPasswordHashSize.
constexpr uint32_t kPasses = 2;
constexpr uint32_t kMemoryKiB = 19 * 1024;
constexpr uint32_t kLanes = 1;
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;
constexpr int kMaxHashesAtOnce = 2;

// getrandom may deliver fewer bytes than asked for, hence the loop. After false the buffer may be
// partly filled and must not be used.
bool FillRandom(unsigned char* bytes, size_t count) {
    size_t filled = 0;
    while (filled < count) {
        ssize_t got = getrandom(bytes + filled, count - filled, 0);
        if (got <= 0)
            return false;
        filled += static_cast<size_t>(got);
    }
    return true;
}

// Each hash takes 19 MiB and a core: two at once at most.
class HashSlots {
public:
    void Take() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_free.wait(lock, [this] { return m_busy < kMaxHashesAtOnce; });
        ++m_busy;
    }
    void Give() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            --m_busy;
        }
        // One slot became free, so one waiter is enough; it is woken after the lock is released
        // and can take it at once.
        m_free.notify_one();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_free;
    int m_busy = 0;
};

HashSlots gSlots;

// Atomic because two verifications may count at the same time.
std::atomic<unsigned long long> gVerifications{0};

// One Argon2id verification, counted.
bool Verify(const char* encoded, const char* password, size_t length) {
    ++gVerifications;
    return argon2id_verify(encoded, password, length) == ARGON2_OK;
}

// Gives the slot back on every way out of the scope. A thread that holds one must not take a
// second: two threads doing so would wait for each other for good.
struct SlotHold {
    SlotHold() { gSlots.Take(); }
    ~SlotHold() { gSlots.Give(); }
};

const char* DummyHash() {
    static char hash[kLWebPasswordHashSize];
    static std::once_flag once;
    std::call_once(once, [] {
        if (!LWebPasswordHash("tallion-no-such-account", hash))
            hash[0] = 0;
    });
    return hash;
}

} // namespace

bool LWebRandomToken(char (&out)[kLWebTokenSize]) {
    static constexpr char kHex[] = "0123456789abcdef";
    unsigned char bytes[kLWebTokenHexDigits / 2];
    out[0] = 0;
    if (!FillRandom(bytes, sizeof bytes))
        return false;
    for (size_t i = 0; i < sizeof bytes; ++i) {
        // The high half of the byte comes first: 0x3f becomes "3f".
        out[2 * i] = kHex[bytes[i] >> 4];
        out[2 * i + 1] = kHex[bytes[i] & 15];
    }
    out[kLWebTokenHexDigits] = 0;
    return true;
}

bool LWebIsToken(const char* text) {
    if (!text)
        return false;
    size_t i = 0;
    for (; text[i]; ++i) {
        const char c = text[i];
        // The length test stops at the 33rd character, so an overlong text is not read to its end.
        if (i >= kLWebTokenHexDigits || !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return i == kLWebTokenHexDigits;
}

bool LWebEqualConstantTime(const char* a, const char* b) {
    if (!a || !b)
        return false;
    const size_t lengthA = strlen(a);
    const size_t lengthB = strlen(b);
    if (lengthA != lengthB)
        return false;
    // Differences are gathered over the whole length instead of returning at the first, which
    // would tell by its time how many leading characters match.
    unsigned char difference = 0;
    for (size_t i = 0; i < lengthA; ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

void LWebSHA256Hex(const char* text, char* out) {
    static constexpr char kHex[] = "0123456789abcdef";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text, strlen(text), digest, &length, EVP_sha256(), nullptr);
    for (unsigned i = 0; i < length; ++i) {
        out[2 * i] = kHex[digest[i] >> 4];
        out[2 * i + 1] = kHex[digest[i] & 15];
    }
    // The digest's 32 bytes fill out[0] to out[63] and the NUL goes to out[64]; the size of out is
    // not checked here.
    out[2 * length] = 0;
}

bool LWebPasswordHash(const char* password, char (&out)[kLWebPasswordHashSize]) {
    out[0] = 0;
    const size_t length = strlen(password);
    if (length > kLWebPasswordMaxBytes)
        return false;
    unsigned char salt[kSaltBytes];
    if (!FillRandom(salt, sizeof salt))
        return false;
    SlotHold hold;
    if (argon2id_hash_encoded(kPasses, kMemoryKiB, kLanes, password, length, salt, sizeof salt,
                              kHashBytes, out, sizeof out) != ARGON2_OK) {
        // A failure leaves an empty string, never part of a hash.
        out[0] = 0;
        return false;
    }
    return true;
}

bool LWebIsPasswordHash(const char* stored) {
    // Looks at the 10 characters of the prefix only; a damaged remainder makes the verification
    // fail.
    return stored && strncmp(stored, "$argon2id$", 10) == 0;
}

bool LWebPasswordVerify(const char* stored, const char* password) {
    const size_t length = strlen(password);
    if (length > kLWebPasswordMaxBytes)
        return false;
    if (!LWebIsPasswordHash(stored)) {
        // An older plain value, or none, costs a verification too, as every other answer
        // does.
        LWebPasswordVerifyNothing(password);
        return stored && *stored && LWebEqualConstantTime(stored, password);
    }
    // Taken only now, because LWebPasswordVerifyNothing above takes a slot of its own.
    SlotHold hold;
    return Verify(stored, password, length);
}

void LWebPasswordVerifyNothing(const char* password) {
    // Fetched before the slot is taken, since the first call computes the hash and needs a slot
    // for that. An overlong password costs nothing here, just as LWebPasswordVerify refuses it
    // unhashed.
    const char* dummy = DummyHash();
    if (*dummy && strlen(password) <= kLWebPasswordMaxBytes) {
        SlotHold hold;
        Verify(dummy, password, strlen(password));
    }
}

unsigned long long LWebPasswordVerifications() {
    return gVerifications.load();
}
