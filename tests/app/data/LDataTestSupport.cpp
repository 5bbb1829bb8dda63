/*
 * Gives tests the contents of folders as plain names and bytes, forked writers that die at a
 * chosen moment, and a small disk that can be filled. KillWriterDuringItsWork only draws a delay;
 * KillWriterAfterItsFirstStep forks, waits on a pipe for the child's first finished step, then
 * counts the delay and kills. That fork and SmallFileSystem::Fill both first wait for closes still
 * pending in the process.
 */
#include "tests/app/data/LDataTestSupport.h"

#include "llib/gen/LFileUpdateLock.h"

#include <algorithm>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tallion_test {

std::map<std::string, std::string> FolderTree(const std::string& folder) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> files;
    // A missing folder gives an empty map; the directory iterator would throw.
    if (!fs::exists(folder))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        // Keys are relative paths, so the trees of two folders can compare equal.
        files[fs::relative(entry.path(), folder).string()] = bytes.str();
    }
    return files;
}

int StagingFolders(const std::string& business) {
    namespace fs = std::filesystem;
    int count = 0;
    // Staging folders are siblings of the business, so its parent is searched; business must not
    // end in a slash, or parent_path() is the business itself.
    for (const auto& entry : fs::directory_iterator(fs::path(business).parent_path()))
        count += entry.path().filename().string().find(".staging.") != std::string::npos;
    return count;
}

std::vector<std::string> ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* directory = opendir(folder.c_str())) {
        while (dirent* entry = readdir(directory))
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        closedir(directory);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool KillWriterDuringItsWork(std::mt19937& random, int maxMicros,
                             const std::function<bool(int)>& step) {
    // Gives 0 to maxMicros - 1, so maxMicros must be above 0.
    return KillWriterAfterItsFirstStep(static_cast<int>(random() % maxMicros), step);
}

bool KillWriterAfterItsFirstStep(int micros, const std::function<bool(int)>& step) {
    int progress[2];
    if (pipe(progress) != 0)
        return false;
    // The writer allocates: no other thread may be inside the allocator when it forks.
    LFileWaitForLaterCloses();
    pid_t pid = fork();
    if (pid == 0) {
        close(progress[0]);
        for (int n = 0; step(n); ++n)
            if (write(progress[1], "x", 1) != 1)
                _exit(1);
        _exit(0);
    }
    // With this end left open, read would wait forever for a child that exits without finishing a
    // step.
    close(progress[1]);
    char byte;
    bool started = read(progress[0], &byte, 1) == 1;
    close(progress[0]);
    if (started)
        usleep(static_cast<useconds_t>(micros));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by the signal counts as success, as does a writer that ran out of steps and exited
    // with 0 before it.
    return !WIFEXITED(status) || WEXITSTATUS(status) == 0;
}

SmallFileSystem::SmallFileSystem(const std::string& folder, size_t bytes) : m_folder(folder) {
    std::filesystem::create_directories(folder);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    m_bMounted = mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallFileSystem::~SmallFileSystem() {
    // MNT_DETACH unmounts even while a file there is still open.
    if (m_bMounted)
        umount2(m_folder.c_str(), MNT_DETACH);
}

void SmallFileSystem::Fill() {
    // Replaced files whose descriptors still wait to be closed would give their room back
    // later, at a moment no test could tell.
    LFileWaitForLaterCloses();
    const std::string path = m_folder + "/.filler";
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return;
    const std::string block(4096, 'x');
    while (write(descriptor, block.data(), block.size()) > 0) {
    }
    // The last part of a page.
    while (write(descriptor, "x", 1) > 0) {
    }
    close(descriptor);
}

void SmallFileSystem::Free() {
    unlink((m_folder + "/.filler").c_str());
}

} // namespace tallion_test
