/*
 * Takes Qt drags over a view and hands their data to the program. EvDraggingEntered chooses a
 * format from the drag's MIME types, or falls back to its local files, and keeps the outcome in
 * pasteboard, format and filePaths. EvPerformDragOperation depends on that format, packs the data
 * and passes it to EvDrop; EvDraggingEnded resets the state for the next drag. Format ids come
 * from one process-wide names object, which LInstallDragFormatRegistry replaces with a registry
 * that numbers types as they are asked for.
 */
#include "llib/qt/LDropTarget.h"

#include "llib/qt/LMacWindow.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

const LDragFormatNames kDefaultNames;
// Starts at the default and is not set to null, so LGetDragFormatNames can dereference it. Only
// the pointer is atomic: an installed names object must outlive its use.
std::atomic<const LDragFormatNames*> gNames{&kDefaultNames};

bool IsWindowLive(const LMacWindow* window) {
    return window && window->IsWindowValid();
}

} // namespace

unsigned LDragFormatNames::GetDragFormatIdFromString(const char* type) const {
    return type && strcmp(type, kLDragFileUrlType) == 0 ? kLDropFormatFiles : 0;
}

const char* LDragFormatNames::GetStringFromDragFormatId(unsigned id) const {
    return id == kLDropFormatFiles ? kLDragFileUrlType : "";
}

void LSetDragFormatNames(const LDragFormatNames* names) {
    gNames.store(names ? names : &kDefaultNames);
}

const LDragFormatNames& LGetDragFormatNames() {
    return *gNames.load();
}

// Entered up front, so that the file type keeps its fixed id instead of drawing one from m_nextId.
LDragFormatRegistry::LDragFormatRegistry() {
    m_ids[kLDragFileUrlType] = kLDropFormatFiles;
}

unsigned LDragFormatRegistry::GetDragFormatIdFromString(const char* type) const {
    if (!type || !type[0] || strlen(type) >= kLFixedBufferSize)
        return 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    // A type not seen before is inserted with 0, which marks it as unnumbered. The first new type
    // gets 1, the second 2, and asking for the first again gives 1.
    unsigned& id = m_ids[type];
    if (!id)
        id = m_nextId++;
    return id;
}

// The returned pointer stays good after the lock is released: map nodes do not move when others
// are inserted, and no entry is erased.
const char* LDragFormatRegistry::GetStringFromDragFormatId(unsigned id) const {
    if (!id)
        return "";
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& [type, typeId] : m_ids)
        if (typeId == id)
            return type.c_str();
    return "";
}

void LInstallDragFormatRegistry() {
    static const LDragFormatRegistry registry;
    LSetDragFormatNames(&registry);
}

// An empty drop still allocates one byte, so GetData is not null; bytes is not read when length is
// 0.
LDropDataByteArray::LDropDataByteArray(const char* bytes, size_t length)
    : m_pBytes(new char[length ? length : 1]), m_length(length) {
    if (length)
        memcpy(m_pBytes.get(), bytes, length);
}

LDropTarget::LDropTarget(LMacWindow* owner, uint32_t kind) : dropKind(kind), window(owner) {}

LDropTarget::~LDropTarget() = default;

bool LDropTarget::ConsidersDrag(const QDropEvent& drag) const {
    return drag.source() != nullptr || dropKind == kLDropFormatFiles;
}

void LDropTarget::EvDraggingEnded() {
    pasteboard = nullptr;
    format = 0;
    itemIndex = 0;
    filePaths.Clear();
}

// The order of the drag's own type list decides: the first type accepted wins. itemIndex is 1 when
// a format was found and 0 otherwise.
bool LDropTarget::GetItemFromPasteboard() {
    format = 0;
    itemIndex = 0;
    if (!pasteboard)
        return false;
    // A drag of Qt is one item; file URLs are its file list, not a format.
    const QStringList types = pasteboard->formats();
    for (const QString& type : types) {
        if (type == QLatin1String(kLDragFileUrlType))
            continue;
        // With the default names only the file type has an id, and that one was just skipped, so
        // without a registry the drag can only count as files.
        unsigned id = LGetDragFormatNames().GetDragFormatIdFromString(type.toUtf8().constData());
        if (id && AcceptsDropFormat(id)) {
            format = id;
            itemIndex = 1;
            return true;
        }
    }
    return false;
}

bool LDropTarget::ReadDraggedFilePaths() {
    filePaths.Clear();
    if (!pasteboard || !pasteboard->hasUrls())
        return false;
    for (const QUrl& url : pasteboard->urls()) {
        // Remote URLs are passed over: a mixed drag yields its local files, and a drag of web
        // links alone yields false.
        if (!url.isLocalFile())
            continue;
        // A path cut to fit, or cut at a NUL, would name another file: the drag is refused.
        const QByteArray path = url.toLocalFile().toUtf8();
        // The terminating NUL needs a byte of the 260, so a path of 259 bytes passes and one of
        // 260 refuses the drag.
        if (path.isEmpty() || size_t(path.size()) >= sizeof LDropDataFilePath::path ||
            path.contains('\0')) {
            filePaths.Clear();
            return false;
        }
        filePaths.Add(path.constData());
    }
    return filePaths.GetCount() > 0;
}

// The pasteboard of an earlier call is kept if still set, so EvDraggingEnded has to run between
// two drags.
bool LDropTarget::EvDraggingEntered(const QDropEvent& drag, QWidget* view) {
    // A live window.
    if (!IsWindowLive(window))
        return false;
    // The drag's data.
    if (!pasteboard)
        pasteboard = drag.mimeData();
    if (!pasteboard)
        return false;
    // A format the target accepts, else the dragged files.
    if (!GetItemFromPasteboard()) {
        if (!ReadDraggedFilePaths()) {
            filePaths.Clear();
            return false;
        }
        format = kLDropFormatFiles;
    }
    // The target's answer.
    if (!AcceptsDropFormat(format)) {
        // A zero format makes a later EvPerformDragOperation return false at once.
        format = 0;
        return false;
    }
    EvDropEnter(GetWindowMousePosition(drag, view));
    return true;
}

bool LDropTarget::EvPerformDragOperation(const QDropEvent& drag, QWidget* view) {
    const QMimeData* data = drag.mimeData();
    if (!data || !format)
        return false;
    pasteboard = data;
    LDropData* dropped = nullptr;
    if (format == kLDropFormatFiles) {
        // The files, in ascending order of their paths ignoring case.
        if (!filePaths.GetCount())
            ReadDraggedFilePaths();
        // Only pointers are sorted; the strings stay in filePaths, which must not change until the
        // nodes are filled. Paths equal but for case keep their order in the drag.
        std::vector<const char*> sorted(filePaths.GetItems(),
                                        filePaths.GetItems() + filePaths.GetCount());
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const char* a, const char* b) { return strcasecmp(a, b) < 0; });
        auto* list = new LDropDataFilePathList;
        for (const char* path : sorted) {
            auto* node = new LDropDataFilePath;
            // Copies at most 259 bytes into a zeroed array, so the last byte remains the
            // terminator.
            strncpy(node->path, path, sizeof node->path - 1);
            list->list.AddTail(node);
        }
        dropped = list;
    } else {
        // The bytes of the accepted format.
        const char* type = LGetDragFormatNames().GetStringFromDragFormatId(format);
        if (!type || !type[0] || !data->hasFormat(QString::fromUtf8(type)))
            return false;
        QByteArray bytes = data->data(QString::fromUtf8(type));
        dropped = new LDropDataByteArray(bytes.constData(), size_t(bytes.size()));
    }
    // The receiver may keep the data.
    EvDrop(format, dropped, GetWindowMousePosition(drag, view));
    // EvDrop gets the pointer by reference; a receiver that set it to null now owns the data, and
    // deleting null does nothing.
    delete dropped;
    return true;
}

// Goes from view to screen to window coordinates, then to pixels, dropping fractions: (10.5, 20)
// at scale 2 becomes (21, 40), before the toolbar height is added to y for a real window.
LPoint LDropTarget::GetWindowMousePosition(const QDropEvent& drag, QWidget* view) const {
    LPoint point;
    if (!window || !window->hWindow || !view)
        return point;
    QPointF local = window->hWindow->mapFromGlobal(view->mapToGlobal(drag.position()));
    double scale = window->GetBackingScaleFactor();
    point.x = int(local.x() * scale);
    point.y = int(local.y() * scale);
    if (window->IsRealWindow())
        point.y += LMacWindow::GetToolbarHeightPixels(window->hWindow);
    return point;
}
