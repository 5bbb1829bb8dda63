// The CSV readers, the row writer and the socket line reader on arbitrary bytes: rows
// stay within their limit, a row that reading stopped at is never delivered, written
// rows read back field for field, and a line does not depend on how it was cut into
// pieces.
#include "fuzz/FuzzChecks.h"
#include "llib/gen/LCSVFileReader.h"
#include "llib/gen/LCSVWriterRow.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LCommaSeparatedList.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LProcessRecvLine.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

using fuzz_checks::Check;
using fuzz_checks::IsLegalUTF8;

// One memory file serves all inputs. Each step that uses it replaces the content, so nothing
// carries over from one input to the next.
int g_file = -1;
std::string g_filePath;

// Emptying the file first keeps the tail of a longer earlier content from following a shorter one.
// pwrite leaves the descriptor's offset where it was.
void SetFileBytes(const std::string& bytes) {
    Check(ftruncate(g_file, 0) == 0);
    Check(pwrite(g_file, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()));
}

// Read as bytes, or in an encoding decided from the file: then every row is UTF-8.
template <class Reader>
void ReadFile(size_t rowBufferSize, LCSVEncoding encoding = kLCSVEncodingBytes) {
    Reader reader(g_filePath.c_str(), 0, encoding);
    for (; reader.IsRowValid(); reader.Next()) {
        size_t length = strlen(reader.GetRow());
        Check(length > 0 && length < rowBufferSize);
        Check(encoding == kLCSVEncodingBytes || IsLegalUTF8(reader.GetRow()));
        // Two cursors walk the same row, one into a growing string and one into a fixed buffer.
        // They must finish together, so a field that is cut to fit still has to be consumed whole.
        LCSVReaderRow whole(reader);
        for (LCSVReaderRow cut(reader); !cut.IsFinished();) {
            Check(!whole.IsFinished());
            LStringLongTemplate<char> field;
            whole.GetCol(field);
            char fixed[kLFixedBufferSize];
            cut.GetCol(fixed);
            size_t length = strlen(fixed);
            // The fixed copy must be a prefix of the full field: "ab" passes for "abc", "ac" does
            // not.
            Check(length < kLFixedBufferSize && strncmp(fixed, field.c_str(), length) == 0);
            // A legal field must be cut between characters, never inside one.
            Check(!IsLegalUTF8(field.c_str()) || IsLegalUTF8(fixed));
        }
        Check(whole.IsFinished());
    }
    // Relies on the numeric order of the error constants: reading as bytes may end with nothing
    // beyond kLCSVReadUnclosedQuote, while a decided encoding allows the later ones too. A new
    // constant has to be placed with this in mind.
    Check(reader.GetError() >= kLCSVReadOK &&
          reader.GetError() <=
              (encoding == kLCSVEncodingBytes ? kLCSVReadUnclosedQuote : kLCSVReadTwoReadings));
    Check(reader.GetError() != kLCSVReadCannotOpen);
    Check(!reader.IsRowValid());
}

// The fields are the NUL-separated texts of the input.
std::vector<std::string> SplitFields(const std::string& bytes) {
    std::vector<std::string> fields;
    for (size_t start = 0; start < bytes.size();) {
        fields.push_back(bytes.c_str() + start);
        start += fields.back().size() + 1;
    }
    return fields;
}

// The expected form of a field after writing: control characters come back as spaces. Without the
// unsigned cast, UTF-8 bytes from 0x80 up could count as negative and be replaced as well.
std::string AsWritten(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) <= 0x20)
            c = ' ';
    return text;
}

// Checks the written row twice, in memory with the list iterator and then through the file with
// the CSV reader. Counting i against the number of fields catches lost fields as well as extra
// ones.
void WriteAndReadBack(const std::string& bytes) {
    std::vector<std::string> fields = SplitFields(bytes);
    LCSVWriterRow row;
    for (const std::string& field : fields)
        row.AddCol(field.c_str());
    std::string written = row.GetRow();

    size_t i = 0;
    for (LCommaSeparatedListIteratorTemplate<char> it(written.c_str()); !it.IsFinished();
         it.Next(), ++i)
        Check(i < fields.size() && AsWritten(fields[i]) == it.GetItem().c_str());
    Check(i == fields.size());

    Check(ftruncate(g_file, 0) == 0);
    LWriteFileRef file(g_file);
    // Truncating does not move the offset, which an earlier write may have advanced. Without the
    // seek the row could land behind a gap of zero bytes.
    Check(lseek(g_file, 0, SEEK_SET) == 0 && row.Write(file));
    LCSVFileReader reader(g_filePath.c_str(), 0);
    // A row needs room for its terminator, so one of exactly kRowBufferSize bytes is already too
    // long and must be refused, not delivered in part.
    if (written.size() >= LCSVFileReader::kRowBufferSize) {
        Check(!reader.IsRowValid() && reader.GetError() == kLCSVReadRowTooLong);
        return;
    }
    Check(fields.empty() || written == reader.GetRow());
    i = 0;
    for (LCSVReaderRow fieldsRead(reader); !fieldsRead.IsFinished(); ++i) {
        LStringLongTemplate<char> field;
        fieldsRead.GetCol(field);
        Check(i < fields.size() && AsWritten(fields[i]) == field.c_str());
    }
    Check(i == fields.size());
}

// Hands out the input in pieces whose sizes come from the input itself.
class PieceSource : public LRecvToCharacterSource {
public:
    // Keeps a reference only, so the bytes must outlive the source.
    explicit PieceSource(const std::string& bytes) : m_bytes(bytes) {}

    LProcessResult ProcessRecvToCharacter(LProcessInterface&, char* buffer, size_t size,
                                          size_t& received, const char* stopCharacters,
                                          unsigned) override {
        received = 0;
        if (m_position >= m_bytes.size())
            return kLProcessFailed;
        // Takes 1 to size bytes, so size must not be zero. The call count varies the cut for equal
        // bytes: 'A' (65) on the first call with size 100 gives 1 + 455 % 100 = 56.
        size_t take = 1 + (static_cast<unsigned char>(m_bytes[m_position]) * 7 + m_calls++) % size;
        take = std::min(take, m_bytes.size() - m_position);
        for (size_t i = 0; i < take; ++i)
            if (m_bytes[m_position + i] && strchr(stopCharacters, m_bytes[m_position + i])) {
                // A piece ends right after its first stop character, so the bytes of the next line
                // stay for the next call. NUL is excluded in the test because strchr would match
                // it with the list's own terminator.
                take = i + 1;
                break;
            }
        memcpy(buffer, m_bytes.data() + m_position, take);
        m_position += take;
        received = take;
        return kLProcessDone;
    }

private:
    const std::string& m_bytes;
    size_t m_position = 0;
    size_t m_calls = 0;
};

// Works out each expected line directly from the bytes and compares. For "a\r\nb" the lines are
// "a" and "b", the last without a line end, and only the call after that fails.
void ReceiveLines(const std::string& bytes) {
    PieceSource source(bytes);
    LProcessInterfaceVoid process;
    size_t start = 0;
    for (;;) {
        LStringLongTemplate<char> line;
        LStringLongTemplateWriter<char> writer(line);
        LProcessResult result = ProcessRecvLineToWriter(process, source, writer, 0);
        // With all bytes used up, the reader must fail and leave the line empty. Empty input gets
        // here on the first call.
        if (start >= bytes.size()) {
            Check(result == kLProcessFailed && line.GetLength() == 0);
            return;
        }
        Check(result == kLProcessDone);
        size_t end = bytes.find('\n', start);
        size_t next = end == std::string::npos ? bytes.size() : end + 1;
        if (end == std::string::npos)
            end = bytes.size();
        // Drops a single '\r', so "x\r\r\n" keeps one. The test of end against start keeps the
        // look back within this line. next was computed before, since end moves here.
        if (end > start && bytes[end - 1] == '\r')
            --end;
        // Compared by length and memcmp because a line may contain NUL bytes.
        Check(line.GetLength() == end - start &&
              memcmp(line.GetData(), bytes.data() + start, end - start) == 0);
        start = next;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The file has no name in the file system, but the readers open by path, so they reach it
    // through the process's own descriptor folder.
    g_file = memfd_create("fuzz-csv", MFD_CLOEXEC);
    Check(g_file >= 0);
    g_filePath = "/proc/self/fd/" + std::to_string(g_file);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    // The plain readings come first because the later steps overwrite the file with other content.
    SetFileBytes(bytes);
    ReadFile<LCSVFileReader>(LCSVFileReader::kRowBufferSize);
    ReadFile<ExcelCSVFileReader>(ExcelCSVFileReader::kRowBufferSize);
    ReadFile<ExcelCSVFileReader>(ExcelCSVFileReader::kRowBufferSize, kLCSVEncodingAuto);
    // The same bytes as the text of a UTF-16 file.
    SetFileBytes("\xFF\xFE" + bytes);
    ReadFile<ExcelCSVFileReader>(ExcelCSVFileReader::kRowBufferSize);
    WriteAndReadBack(bytes);
    ReceiveLines(bytes);
    return 0;
}
