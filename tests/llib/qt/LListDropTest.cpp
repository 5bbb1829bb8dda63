// Files dropped from outside onto list and tree views reach their drop target.
#include "LControlTestWindow.h"

#include "llib/gen/LList.h"
#include "llib/qt/LCocoaListView.h"
#include "llib/qt/LCocoaTreeView.h"
#include "llib/qt/LDropTarget.h"

#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Drop target that takes only file drags and writes down what it hears: each call with its point,
// and the file names of a drop. The tests compare these records with the expected order of calls.
class FileDropTarget : public LDropTarget {
public:
    using LDropTarget::LDropTarget;
    // Any other format is turned down here, and the tests expect such a drag to end before
    // EvDropEnter().
    bool AcceptsDropFormat(uint32_t id) override { return id == kLDropFormatFiles; }
    void EvDropEnter(LPoint p) override { events.push_back({"Enter", p}); }
    void EvDropOver(LPoint p) override { events.push_back({"Over", p}); }
    // Leaving has no position, so an empty point fills the pair.
    void EvDropLeave() override { events.push_back({"Leave", {}}); }
    void EvDrop(uint32_t, LDropData*& data, LPoint p) override {
        events.push_back({"Drop", p});
        // For data that is not a file list the cast gives null, and just the event is recorded.
        // Folders are cut off because the temporary folder's name differs from run to run.
        if (auto* files = dynamic_cast<LDropDataFilePathList*>(data))
            for (LListIterator<LDropDataFilePath> it(files->list); !it.IsEnd(); it.Next())
                names.push_back(std::filesystem::path(it->path).filename().string());
    }
    // The calls without their points, so that a whole sequence can be compared at once.
    std::vector<std::string> Kinds() const {
        std::vector<std::string> kinds;
        for (const auto& event : events)
            kinds.push_back(event.first);
        return kinds;
    }

    std::vector<std::pair<std::string, LPoint>> events;
    std::vector<std::string> names;
};

// Fixture with an open window, three real files in a temporary folder and two ready payloads: the
// files as addresses, and a plain text that no file target should take.
class ListDropTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.Open(600, 400);
        // The process id keeps test programs running at the same time out of each other's folder.
        folder = std::filesystem::temp_directory_path() /
                 ("tallion-list-drop-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        QList<QUrl> urls;
        // The names are deliberately out of order, so the sorted order expected after a drop
        // cannot come from the input.
        for (const char* name : {"b.csv", "A.csv", "c.csv"}) {
            std::ofstream(folder / name) << name;
            urls << QUrl::fromLocalFile(QString::fromStdString((folder / name).string()));
        }
        // The payload keeps this order b, A, c; setUrls() offers it as text/uri-list, while
        // setText() offers text/plain.
        files.setUrls(urls);
        text.setText("請求書");
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Enters the viewport at the point, moves, then drops or leaves; whether it was taken.
    static bool Drag(QWidget* viewport, QMimeData& data, QPoint at, bool drop) {
        // Events are sent straight to the viewport with sendEvent(), which returns after they are
        // handled, so the acceptance can be read on the next line.
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        // A refused entry ends the drag: no move, leave or drop follows it.
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                            Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        if (!drop) {
            QDragLeaveEvent leave;
            QApplication::sendEvent(viewport, &leave);
            // For a drag that leaves, true means that the entry was accepted.
            return true;
        }
        QDropEvent dropEvent(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                             Qt::NoModifier);
        QApplication::sendEvent(viewport, &dropEvent);
        // Here the answer is that of the drop itself, so a drag accepted on entry can still count
        // as refused.
        return dropEvent.isAccepted();
    }

    LControlTestWindow window;
    std::filesystem::path folder;
    QMimeData files;
    QMimeData text;
};

TEST_F(ListDropTest, FilesFromOutsideReachTheTargetOfListsAndTrees) {
    // The entry with a null title ends the table, which is passed without a count.
    static const LVColDynamicGlobal columns[] = {{"ファイル", 20, 0, 0}, {nullptr, -1, 0, 0}};
    auto* list = LCocoaListViewImpl::Create(window, 70, LListFlags{}, QRect(10, 10, 280, 300));
    LCocoaListViewManager::Create(list, columns, nullptr, &window);
    auto* tree = LCocoaTreeViewImpl::Create(window, 71, 0x100, QRect(300, 10, 280, 300));
    LCocoaTreeViewManager::Create(tree, &window);

    // The same steps run for the list and the tree through their common base class; the casts give
    // both pointers one type for the braced list.
    for (LCocoaOutlineViewImpl* view :
         {static_cast<LCocoaOutlineViewImpl*>(list), static_cast<LCocoaOutlineViewImpl*>(tree)}) {
        SCOPED_TRACE(view->tag());
        QWidget* viewport = view->viewport();
        const QPoint at(12, 30);
        // Without a target every drag is refused.
        EXPECT_FALSE(Drag(viewport, files, at, true));

        // The target lives for one pass of the loop, so the view must let go of it before the pass
        // ends.
        FileDropTarget target(&window, kLDropFormatFiles);
        view->setDropTarget(&target);
        EXPECT_TRUE(view->acceptDrops());
        // Text from another program is not a file drag: refused, the target hears nothing.
        EXPECT_FALSE(Drag(viewport, text, at, true));
        EXPECT_TRUE(target.events.empty());

        // A drag that leaves ends with nothing dropped and the drag's state cleared.
        EXPECT_TRUE(Drag(viewport, files, at, false));
        EXPECT_EQ(target.Kinds(), (std::vector<std::string>{"Enter", "Over", "Leave"}));
        // The paths collected for the drag are gone again after the leave, so they cannot turn up
        // in the next one.
        EXPECT_EQ(target.filePaths.GetCount(), 0u);
        // Cleared so that the next comparison sees one drag alone.
        target.events.clear();

        EXPECT_TRUE(Drag(viewport, files, at, true));
        EXPECT_EQ(target.Kinds(), (std::vector<std::string>{"Enter", "Over", "Drop"}));
        // Given as b, A, c, the files arrive as A, b, c.
        EXPECT_EQ(target.names, (std::vector<std::string>{"A.csv", "b.csv", "c.csv"}));
        // Positions are window pixels of the point in the viewport.
        const QPoint inWindow = viewport->mapTo(window.hWindow, at);
        for (const auto& [kind, point] : target.events) {
            EXPECT_EQ(point.x, inWindow.x()) << kind;
            EXPECT_EQ(point.y, inWindow.y()) << kind;
        }
        // After the drop the format is back to 0, the id that stands for no format.
        EXPECT_EQ(target.format, 0u);

        // Besides freeing the view from a target about to be destroyed, this shows that taking the
        // target away makes the view refuse drags again.
        view->setDropTarget(nullptr);
        EXPECT_FALSE(Drag(viewport, files, at, true));
    }
}

// The registry links type names and ids both ways. A name gets an id on first request and keeps
// it; the file type has its own fixed id and uses up none of the numbers counted from one.
TEST(DragFormatRegistry, NewTypesGetIdsFromOneAndTheFileTypeIsHfs) {
    LDragFormatRegistry registry;
    // Id 0 belongs to no type, so its name is empty.
    EXPECT_STREQ(registry.GetStringFromDragFormatId(0), "");
    EXPECT_EQ(registry.GetDragFormatIdFromString("text/uri-list"), kLDropFormatFiles);
    EXPECT_STREQ(registry.GetStringFromDragFormatId(kLDropFormatFiles), "text/uri-list");
    EXPECT_EQ(registry.GetDragFormatIdFromString("application/x-tallion-item"), 1u);
    EXPECT_EQ(registry.GetDragFormatIdFromString("text/plain"), 2u);
    // Asking again gives the first number back and registers nothing new, as the 3 below confirms.
    EXPECT_EQ(registry.GetDragFormatIdFromString("application/x-tallion-item"), 1u);
    // Compared exactly.
    EXPECT_EQ(registry.GetDragFormatIdFromString("Text/Plain"), 3u);
    EXPECT_STREQ(registry.GetStringFromDragFormatId(2), "text/plain");
    // Only 1 to 3 have been handed out, so 9 has no name.
    EXPECT_STREQ(registry.GetStringFromDragFormatId(9), "");
    // A name of 260 characters and an empty one are both refused with 0.
    EXPECT_EQ(registry.GetDragFormatIdFromString(std::string(260, 'x').c_str()), 0u);
    EXPECT_EQ(registry.GetDragFormatIdFromString(""), 0u);
}

// Either the dragged files all arrive as complete paths or the drag is refused as a whole; a path
// is not shortened and a bad one is not silently left out.
TEST_F(ListDropTest, DroppedFilesArriveAsWholePathsOrNotAtAll) {
    static const LVColDynamicGlobal columns[] = {{"ファイル", 20, 0, 0}, {nullptr, -1, 0, 0}};
    auto* list = LCocoaListViewImpl::Create(window, 70, LListFlags{}, QRect(10, 10, 280, 300));
    LCocoaListViewManager::Create(list, columns, nullptr, &window);
    QWidget* viewport = list->viewport();
    FileDropTarget target(&window, kLDropFormatFiles);
    list->setDropTarget(&target);
    const QPoint at(12, 30);
    const QUrl first = QUrl::fromLocalFile(QString::fromStdString((folder / "b.csv").string()));
    const QUrl second = QUrl::fromLocalFile(QString::fromStdString((folder / "A.csv").string()));

    // Two files, and a web address that is no file, arrive as the two paths.
    QMimeData two;
    // The web address stands between the files, so skipping it must not end the reading: b.csv
    // before it and A.csv after it both arrive.
    two.setUrls({first, QUrl("http://example.com/a.csv"), second});
    // Without this drop the comparison of names would mean nothing, so the test stops here on
    // failure.
    ASSERT_TRUE(Drag(viewport, two, at, true));
    EXPECT_EQ(target.names, (std::vector<std::string>{"A.csv", "b.csv"}));

    // A path too long for the drop, or one with a NUL, refuses the drag.
    const std::string longName = std::string(300, 'x') + ".csv";
    // In the second address "%00" decodes to a NUL, which would end the path early when read as a
    // C string.
    const std::vector<QUrl> refused = {
        QUrl::fromLocalFile(QString::fromStdString((folder / longName).string())),
        QUrl(QString::fromStdString("file://" + (folder / "a%00.csv").string())),
    };
    for (const QUrl& url : refused) {
        SCOPED_TRACE(url.toString().left(60).toStdString());
        target.names.clear();
        QMimeData bad;
        // The good file comes first, which shows that one bad path refuses the whole drag and not
        // just itself.
        bad.setUrls({first, url});
        EXPECT_FALSE(Drag(viewport, bad, at, true));
        // No name was recorded, not even that of the good file.
        EXPECT_TRUE(target.names.empty());
    }
    // The target is a local object and ends with this test body, while the list lives on in the
    // fixture's window.
    list->setDropTarget(nullptr);
}

} // namespace
