// flock() on a file in the temporary folder named after the directory's
// canonical path; the kernel drops the lock if the process dies, and the
// holder removes the file when it lets go.
#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace zr {

InstanceLock::~InstanceLock() { release(); }

bool InstanceLock::acquire(const std::string& directory) {
    release();
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(directory, error);
    const size_t key = std::hash<std::string>{}(error ? directory : canonical.string());
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::filesystem::path folder =
        runtime && *runtime ? std::filesystem::path(runtime) : std::filesystem::temp_directory_path(error);
    path_ = (folder / ("zephyrail-" + std::to_string(getuid()) + "-" + std::to_string(key) + ".lock")).string();
    // The holder removes the file when it lets go, so a lock taken on a file
    // that has meanwhile been removed (or replaced) is taken again on the
    // file that stands there now.
    for (int attempt = 0; attempt < 16; ++attempt) {
        fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            return true;  // Cannot lock at all: better to run than to refuse.
        }
        if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            close(fd_);
            fd_ = -1;
            return false;
        }
        struct stat held {};
        struct stat named {};
        if (fstat(fd_, &held) == 0 && stat(path_.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            return true;
        }
        close(fd_);
        fd_ = -1;
    }
    return true;
}

void InstanceLock::release() {
    if (fd_ >= 0) {
        unlink(path_.c_str());  // while still holding it: see acquire
        flock(fd_, LOCK_UN);
        close(fd_);
        fd_ = -1;
    }
}

}  // namespace zr
