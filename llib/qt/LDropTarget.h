#pragma once
// Drops on the framework's own views. A view's LDropTarget accepts drags of the data
// formats it names, or of files, and hands the dropped data to the program; positions
// are window pixels. Drags are Qt's: each MIME type of the drag is a format, registered
// under a format id by the drag-format names; files arrive as file URLs and are read
// when the drag enters, as the drag's file list.

#include "llib/gen/LList.h"
#include "llib/gen/LStringList.h"
#include "llib/qt/LScreens.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class LMacWindow;
class QDropEvent;
class QMimeData;
class QWidget;

// The drop format of files ('hfs ').
inline constexpr uint32_t kLDropFormatFiles = 0x68667320;
// The MIME type that carries file URLs.
inline constexpr const char* kLDragFileUrlType = "text/uri-list";

// The program's drag format ids of MIME types; the platform layer installs the full
// registry. Without one only the file-URL type is known, under kLDropFormatFiles.
class LDragFormatNames {
public:
    virtual ~LDragFormatNames() = default;
    // 0 when the type is not one of the program's formats.
    virtual unsigned GetDragFormatIdFromString(const char* type) const;
    // Null or empty when the id has no type.
    virtual const char* GetStringFromDragFormatId(unsigned id) const;
};
// Null goes back to the default; the names stay the caller's.
void LSetDragFormatNames(const LDragFormatNames* names);
const LDragFormatNames& LGetDragFormatNames();

// The registry of the desktop: every MIME type (at most 259 bytes, compared exactly) gets an
// id when first named, from 1 up; the file-URL type is kLDropFormatFiles. Ids live as long
// as the registry; it may be asked from any thread.
class LDragFormatRegistry : public LDragFormatNames {
public:
    LDragFormatRegistry();
    unsigned GetDragFormatIdFromString(const char* type) const override;
    const char* GetStringFromDragFormatId(unsigned id) const override;

private:
    mutable std::mutex m_mutex;
    mutable std::map<std::string, unsigned> m_ids;
    mutable unsigned m_nextId = 1;
};
// Makes a registry of the process the drag-format names.
void LInstallDragFormatRegistry();

// What a drop hands over. The receiver may keep it by setting the pointer it gets to
// null; otherwise it is deleted after EvDrop.
class LDropData {
public:
    virtual ~LDropData() = default;
};

struct LDropDataFilePath {
    LDropDataFilePath* pNext = nullptr;
    // UTF-8, NUL-terminated, cut at a whole character.
    char path[260] = {};
};

class LDropDataFilePathList : public LDropData {
public:
    LList<LDropDataFilePath> list;
};

class LDropDataByteArray : public LDropData {
public:
    LDropDataByteArray(const char* bytes, size_t length);
    const char* GetData() const { return m_pBytes.get(); }
    size_t GetLength() const { return m_length; }

private:
    std::unique_ptr<char[]> m_pBytes;
    size_t m_length;
};

// A view from which a mouse drag may start a drag of the system (copy or move).
class LDragSource {
public:
    virtual ~LDragSource() = default;
    // The drag under way from the view, while there is one.
    const void* pSession = nullptr;
};

// Takes the raw drop of a view itself.
class LDragDropHandler {
public:
    virtual ~LDragDropHandler() = default;
    virtual void PerformDragOperation(const QMimeData& data, QWidget* view) = 0;
};

class LDropTarget {
public:
    // dropKind kLDropFormatFiles also accepts drags from other programs; any other
    // kind only drags that start inside this one.
    LDropTarget(LMacWindow* window, uint32_t dropKind);
    virtual ~LDropTarget();
    LDropTarget(const LDropTarget&) = delete;
    LDropTarget& operator=(const LDropTarget&) = delete;

    virtual bool AcceptsDropFormat(uint32_t format) {
        (void)format;
        return false;
    }
    virtual void EvDropEnter(LPoint position) { (void)position; }
    virtual void EvDropOver(LPoint position) { (void)position; }
    virtual void EvDropLeave() {}
    virtual void EvDrop(uint32_t format, LDropData*& data, LPoint position) {
        (void)format, (void)data, (void)position;
    }

    // Whether the target takes the drag (copy) or refuses it.
    bool EvDraggingEntered(const QDropEvent& drag, QWidget* view);
    void EvDraggingEnded();
    bool EvPerformDragOperation(const QDropEvent& drag, QWidget* view);
    // The first format of the drag that the target accepts; false when none.
    bool GetItemFromPasteboard();
    // The drag's position in window pixels; (0, 0) without a window.
    LPoint GetWindowMousePosition(const QDropEvent& drag, QWidget* view) const;
    // Whether the drag is one the target considers at all.
    bool ConsidersDrag(const QDropEvent& drag) const;

    uint32_t dropKind;
    LMacWindow* window;
    const QMimeData* pasteboard = nullptr;
    uint32_t format = 0;
    int itemIndex = 0;
    LStringListTemplate<char> filePaths;

private:
    // Reads the local file paths of the drag's file URLs; false when it has none.
    bool ReadDraggedFilePaths();
};
