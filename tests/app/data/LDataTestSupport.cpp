#include "tests/app/data/LDataTestSupport.h"

#include "llib/gen/LFileUpdateLock.h"

#include <algorithm>
#include <csignal>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace tallion_test {

std::map<std::string, std::string> FolderTree(const std::string& folder) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> files;
    if (!fs::exists(folder))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files[fs::relative(entry.path(), folder).string()] = bytes.str();
    }
    return files;
}

int StagingFolders(const std::string& business) {
    namespace fs = std::filesystem;
    int count = 0;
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
    close(progress[1]);
    char byte;
    bool started = read(progress[0], &byte, 1) == 1;
    close(progress[0]);
    if (started)
        usleep(static_cast<useconds_t>(micros));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    return !WIFEXITED(status) || WEXITSTATUS(status) == 0;
}

} // namespace tallion_test
