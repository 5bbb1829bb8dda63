/*
 * Builds INI-style files in memory as lists of sections and entries, then writes each file out as
 * a single text. The global system holds the files added to it and saves those still dirty when it
 * is destroyed.
 */
#include "llib/gen/LDatFile.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LFileLock.h"
#include "llib/gen/LWriteFile.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr unsigned kDatFileLockTimeoutMs = 1000;

} // namespace

LDatFileNativeSystem gDatFileNativeSystem;

LDatFileNativeSection::LDatFileNativeSection(const char* name) {
    utf8strlcpy(m_szName, name, sizeof m_szName);
}

// A section has no link back to its file, so an entry added after a save needs SetDirty() on the
// file to be written at exit.
void LDatFileNativeSection::AddEntry(const char* key, const char* value) {
    LDatFileNativeEntry* entry = new LDatFileNativeEntry;
    utf8strlcpy(entry->szKey, key, sizeof entry->szKey);
    entry->value = value;
    m_entries.AddTail(entry);
}

LDatFileNativeFile::LDatFileNativeFile(const char* path) {
    utf8strlcpy(m_szPath, path, sizeof m_szPath);
}

LDatFileNativeSection* LDatFileNativeFile::AddSection(const char* name) {
    LDatFileNativeSection* section = new LDatFileNativeSection(name);
    m_sections.AddTail(section);
    m_bDirty = true;
    return section;
}

bool LDatFileNativeFile::Save() {
    LFileDescriptor file(LFileOpenForWriting(m_szPath, kDatFileLockTimeoutMs));
    if (!file.IsOpen())
        return false;
    LStringLongTemplate<char> text;
    for (LListIterator<LDatFileNativeSection> s(m_sections); !s.IsEnd(); s.Next()) {
        text.tsprintfappend("[%s]\r\n", s->GetName());
        for (LListIterator<LDatFileNativeEntry> e(s->GetEntries()); !e.IsEnd(); e.Next())
            text.tsprintfappend("%s=%s\r\n", e->szKey, e->value);
        text.Append("\r\n");
    }
    bool written = LWriteFileRef(file.Get()).WriteBytes(text.c_str(), text.GetLength());
    // The position after writing is the new length. Cutting there removes the tail of a longer old
    // file: 80 bytes written over 200 leave 80. After a failed write nothing is cut.
    off_t end = lseek(file.Get(), 0, SEEK_CUR);
    written = written && end >= 0 && ftruncate(file.Get(), end) == 0;
    file.Close();

    // Looked up after the close, so that time and size describe the finished file.
    struct stat status;
    bool seen = stat(m_szPath, &status) == 0;
    m_modificationTime = seen ? status.st_mtime : 0;
    if (seen)
        m_size = status.st_size;
    // A failed write keeps the file dirty, so the system's destructor tries it again.
    if (written)
        m_bDirty = false;
    return written;
}

LDatFileNativeSystem::~LDatFileNativeSystem() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (LListIterator<LDatFileNativeFile> f(m_files); !f.IsEnd(); f.Next())
        if (f->IsDirty())
            f->Save();
    m_files.Clear();
}

LDatFileNativeFile* LDatFileNativeSystem::AddFile(const char* path) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    LDatFileNativeFile* file = new LDatFileNativeFile(path);
    m_files.AddTail(file);
    return file;
}
