// File-system helpers on std::filesystem and POSIX; none of them throws.
#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace zr::fs {
namespace stdfs = std::filesystem;

bool fileExists(const std::string& path) {
    std::error_code error;
    // The error_code overloads report failure as false instead of throwing, so a path that cannot
    // be examined reads as absent.
    return stdfs::is_regular_file(path, error);
}

bool directoryExists(const std::string& path) {
    std::error_code error;
    return stdfs::is_directory(path, error);
}

std::string currentDirectory() {
    std::error_code error;
    const stdfs::path path = stdfs::current_path(error);
    // An empty string means the working directory could not be read.
    return error ? std::string() : path.string();
}

bool changeDirectory(const std::string& path) {
    std::error_code error;
    stdfs::current_path(path, error);
    return !error;
}

bool makeDirectory(const std::string& path) {
    std::error_code error;
    // create_directory returns false when the directory already exists, so an existing folder
    // counts as failure, as does a missing parent.
    return stdfs::create_directory(path, error) && !error;
}

bool removeDirectory(const std::string& path) {
    std::error_code error;
    // Only an empty directory goes: remove fails on a directory that still holds entries.
    return stdfs::is_directory(path, error) && stdfs::remove(path, error) && !error;
}

bool removeFile(const std::string& path) {
    std::error_code error;
    return stdfs::is_regular_file(path, error) && stdfs::remove(path, error) && !error;
}

// Matches ignoring case, with ? standing for exactly one character and * for any run, including
// none. For *.TXT against a.txt, the star first tries a.txt, which fails at the dot, then .txt,
// which matches.
bool wildcardMatch(const char* pattern, const char* name) {
    if (*pattern == '\0') {
        return *name == '\0';
    }
    if (*pattern == '*') {
        // Each suffix of name is tried in turn, the empty one last, so a trailing * matches
        // whatever remains.
        for (const char* rest = name;; ++rest) {
            if (wildcardMatch(pattern + 1, rest)) {
                return true;
            }
            if (*rest == '\0') {
                return false;
            }
        }
    }
    // A literal character or ? needs one character of name, so a name that is already used up
    // fails here.
    if (*name == '\0') {
        return false;
    }
    const bool same = *pattern == '?' || std::tolower(static_cast<unsigned char>(*pattern)) ==
                                             std::tolower(static_cast<unsigned char>(*name));
    return same && wildcardMatch(pattern + 1, name + 1);
}

namespace {

std::string lowered(const std::string& text) {
    std::string result = text;
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

}  // namespace

std::vector<std::string> listDirectory(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> names;
    std::error_code error;
    // An error while opening or stepping ends the loop quietly and returns the names read so far.
    for (stdfs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (wildcardMatch(pattern.c_str(), name.c_str())) {
            names.push_back(name);
        }
    }
    // Names are sorted ignoring case, with byte order breaking ties so README sorts before readme
    // and the order is the same on every run.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = lowered(a);
        const std::string lb = lowered(b);
        return la != lb ? la < lb : a < b;
    });
    return names;
}

std::string nativePath(const char* path) {
    std::string native = path ? path : "";
    // Backslash separators become slashes; a null path gives an empty string.
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

std::string executableDirectory() {
    std::error_code error;
    // /proc/self/exe names the running program on Linux. An empty string reports that the link
    // could not be read.
    const stdfs::path self = stdfs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.parent_path().string();
}

}  // namespace zr::fs

// --- writing and reading whole files ---

namespace zr::fs {
namespace {

// Builds messages such as cannot write 'path': followed by the system text for the current errno.
std::string systemError(const std::string& what, const std::string& path) {
    return what + " '" + path + "': " + std::strerror(errno);
}

// The function-local static lives for the whole program and starts default-constructed. While it
// tests false, writeAll falls back to ::write.
WriteCall& defaultWriteCall() {
    static WriteCall call;
    return call;
}

// Writes all of bytes (retrying short writes), then syncs the file.

bool writeAll(int fd, std::string_view bytes, const WriteCall& write, const std::string& path, std::string* error) {
    size_t done = 0;
    while (done < bytes.size()) {
        const long n = write ? write(fd, bytes.data() + done, bytes.size() - done)
                             : static_cast<long>(::write(fd, bytes.data() + done, bytes.size() - done));
        // An interrupted write is simply retried.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of zero bytes makes no progress, so it is treated as an error. Setting EIO
            // gives the message a cause instead of a stale errno.
            if (n == 0) errno = EIO;
            *error = systemError("cannot write", path);
            return false;
        }
        // Short writes advance done: a 10-byte write that takes 4 bytes and then 6 loops twice.
        done += static_cast<size_t>(n);
    }
    // Syncing here puts the data on disk before the caller renames the temporary over the target.
    if (::fsync(fd) != 0) {
        *error = systemError("cannot sync", path);
        return false;
    }
    return true;
}

// A new, empty temporary file beside path; its name is returned in temp.
int openTemporary(const std::string& path, std::string* temp) {
    const stdfs::path target(path);
    std::string hidden = target.filename().string();
    // For save.ini the pattern is .save.ini.partXXXXXX in the same folder. The leading dot hides
    // the temporary, and staying in one folder keeps the later rename on one file system.
    hidden.insert(hidden.begin(), '.');
    hidden.append(".partXXXXXX");
    std::string pattern = (target.parent_path() / hidden).string();
    // mkostemp fills in the six X's and creates the file exclusively. It returns -1 on failure,
    // and temp still receives the pattern.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    *temp = pattern;
    return fd;
}

// Temporaries of path that a writer killed before its rename left behind.
void removeLeftTemporaries(const std::string& path) {
    const stdfs::path target(path);
    std::string prefix(1, '.');  // appended: GCC 12 misreports "." + string
    prefix.append(target.filename().string()).append(".part");
    const stdfs::path folder = target.parent_path().empty() ? stdfs::path(".") : target.parent_path();
    std::error_code error;
    for (stdfs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        // Exactly six characters after the prefix match what mkostemp puts in place of XXXXXX.
        // Other names that share the prefix are left alone, and failed removals are ignored.
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) {
            std::error_code ignored;
            stdfs::remove(entry->path(), ignored);
        }
    }
}

}  // namespace

void setDefaultWriteCall(WriteCall write) {
    // Replaces the call that replaceFiles uses when the caller passes none.
    defaultWriteCall() = std::move(write);
}

bool replaceFile(const std::string& path, std::string_view bytes, std::string* error) {
    return replaceFiles({{path, bytes}}, error);
}

bool replaceFiles(const std::vector<FileContents>& files, std::string* error, const WriteCall& givenWrite) {
    std::string ignored;
    // A null error still gives the steps below somewhere to write their message.
    if (!error) error = &ignored;
    // A given write call overrides the installed default for this call only.
    const WriteCall& write = givenWrite ? givenWrite : defaultWriteCall();
    std::vector<std::string> temps;
    auto removeTemps = [&temps] {
        for (const std::string& temp : temps) ::unlink(temp.c_str());
    };
    for (const FileContents& file : files) {
        std::string temp;
        // Each file is written to its own temporary first, so no target changes until every
        // content is on disk.
        const int fd = openTemporary(file.path, &temp);
        if (fd < 0) {
            *error = systemError("cannot create a file beside", file.path);
            removeTemps();
            return false;
        }
        temps.push_back(temp);
        // Mode 0644 replaces mkostemp's owner-only permissions before the file appears under its
        // real name.
        const bool written = writeAll(fd, file.bytes, write, file.path, error) && ::fchmod(fd, 0644) == 0;
        // The descriptor is closed whether or not writing worked. A failed close after good
        // writing still fails the whole call.
        if (::close(fd) != 0 || !written) {
            // A message already set by writeAll is kept; otherwise the failure is reported as
            // cannot close.
            if (error->empty()) *error = systemError("cannot close", file.path);
            removeTemps();
            return false;
        }
    }
    for (size_t i = 0; i < files.size(); ++i) {
        // Each rename replaces its target in one step, in the order the files were given.
        if (::rename(temps[i].c_str(), files[i].path.c_str()) != 0) {
            *error = systemError("cannot replace", files[i].path);
            // Targets before i stay replaced; only the temporaries not yet renamed are removed.
            for (size_t j = i; j < temps.size(); ++j) ::unlink(temps[j].c_str());
            return false;
        }
    }
    // The renames themselves reach the disk with the folder; what a writer
    // killed halfway through an earlier write of the same file left goes.
    for (const FileContents& file : files) {
        // This runs after the renames, so this call's own temporaries already carry their final
        // names and are not matched.
        removeLeftTemporaries(file.path);
        const std::string folder = stdfs::path(file.path).parent_path().string();
        const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    return true;
}

std::optional<std::string> readRegularFile(const std::string& path, size_t limit, std::string* error) {
    std::string ignored;
    if (!error) error = &ignored;
    // Non-blocking, so a FIFO cannot hang the open; no symlink followed.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = systemError("cannot open", path);
        return std::nullopt;
    }
    struct stat info {};
    // The check runs on the open descriptor, so the file tested is the one that gets read.
    // Directories, devices and FIFOs are refused.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        *error = "'" + path + "' is not a regular file";
        return std::nullopt;
    }
    std::string bytes;
    char buffer[16384];
    for (;;) {
        // O_NONBLOCK does not affect reads of regular files, so this loop still reads to the end.
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *error = systemError("cannot read", path);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
        // The limit is checked after each chunk. A file of exactly limit bytes is returned, and a
        // larger one fails after at most one more 16 KiB chunk is read.
        if (bytes.size() > limit) {
            ::close(fd);
            *error = "'" + path + "' is too large";
            return std::nullopt;
        }
    }
    ::close(fd);
    return bytes;
}

}  // namespace zr::fs
