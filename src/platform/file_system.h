// Small file-system helpers the game needs: existence tests, directory
// listings with a wildcard, working directory, folders and files.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zr::fs {

bool fileExists(const std::string& path);
bool directoryExists(const std::string& path);
std::string currentDirectory();
bool changeDirectory(const std::string& path);
bool makeDirectory(const std::string& path);
bool removeDirectory(const std::string& path);
bool removeFile(const std::string& path);
// Names (not paths) in the folder matching a pattern with '*' and '?',
// case-insensitively, sorted alphabetically (case-insensitive).
std::vector<std::string> listDirectory(const std::string& folder, const std::string& pattern);
bool wildcardMatch(const char* pattern, const char* name);
// The game builds some paths with '\'; on Linux every separator is '/'.
std::string nativePath(const char* path);
// The folder holding the running executable, or "" if unknown.
std::string executableDirectory();

// One file of a group written together.
struct FileContents {
    std::string path;
    std::string_view bytes;
};
// The call that writes to an open file (POSIX write's contract); tests pass
// one that fails at a chosen byte.
using WriteCall = std::function<long(int fd, const void* data, size_t size)>;
// Writes each file to a temporary file in its own folder, syncs it, and
// only when all are written renames each over its old file. A failure
// before the renames removes the temporaries and leaves every old file as
// it was; error says what failed. Every file the game writes goes through
// here.
bool replaceFiles(const std::vector<FileContents>& files, std::string* error, const WriteCall& write = {});
// One file, the same way.
bool replaceFile(const std::string& path, std::string_view bytes, std::string* error = nullptr);
// The write call of every replaceFiles given none (POSIX write when
// empty): tests cut the game's own writers off with it.
void setDefaultWriteCall(WriteCall write);
// The bytes of a regular file (never through a symlink, never a FIFO or a
// device), or nothing when it is not one or holds more than limit bytes.
std::optional<std::string> readRegularFile(const std::string& path, size_t limit, std::string* error);

}  // namespace zr::fs
