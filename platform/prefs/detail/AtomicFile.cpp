/*
 * Replaces, reads and sets aside whole files through POSIX calls, keeping no state between calls.
 * Each operation reports failure by its return value plus a text built from errno, which therefore
 * has to be made before another system call can change errno. The writer and the stale-file
 * cleaner are tied by the temp name pattern: a change to one must be made in the other.
 */
#include "platform/prefs/detail/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform::detail {

namespace {

// Reads errno at the moment of the call, so call it directly after the step that failed.
std::string ErrnoText(const char* step) { return std::string(step) + ": " + std::strerror(errno); }

int CloseKeepingErrno(int fd) {
    const int saved = errno;
    const int r = ::close(fd);
    errno = saved;
    return r;
}

}  // namespace

std::string TempPrefix(const std::filesystem::path& target) { return target.filename().string() + ".tmp-"; }

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view data, std::string& error) {
    // mkostemp replaces the six X characters in place, so `temp` then holds the real name that the
    // unlink and rename below use.
    std::string temp = target.string() + ".tmp-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = ErrnoText("creating the temp file");
        return false;
    }
    // The text is made first because close and unlink may set errno themselves. `open` is false
    // once close has been called, as the descriptor must not be closed twice.
    const auto fail = [&](const char* step, bool open) {
        error = ErrnoText(step);
        if (open) CloseKeepingErrno(fd);
        ::unlink(temp.c_str());
        return false;
    };

    std::size_t written = 0;
    // write may take fewer bytes than asked: if 4096 of 10000 are taken, the next round starts at
    // offset 4096 with 5904 left. Empty data skips the loop and gives an empty file.
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("writing the temp file", true);
        }
        written += static_cast<std::size_t>(n);
    }
    // The data must reach the disk before the rename; otherwise a power cut could leave the
    // target's name on incomplete content.
    if (::fsync(fd) != 0) return fail("syncing the temp file", true);
    if (::close(fd) != 0) return fail("closing the temp file", false);
    if (::rename(temp.c_str(), target.c_str()) != 0) return fail("renaming the temp file", false);

    // The new file is in place; syncing the folder makes the rename survive a power cut.
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

int RemoveStaleTempFiles(const std::filesystem::path& target) {
    std::error_code ec;
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    const std::string prefix = TempPrefix(target);
    int removed = 0;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The 6 matches the X count in WriteFileAtomically. For prefs.json the prefix has 15
        // characters, so only names of 21 qualify. A temp file still being written matches too.
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) {
            std::error_code removeError;
            if (std::filesystem::remove(it->path(), removeError)) ++removed;
        }
    }
    return removed;
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& out, bool& missing, std::string& error) {
    missing = false;
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist.
        // `error` is filled in this case as well.
        missing = errno == ENOENT || errno == ENOTDIR;
        error = ErrnoText("opening");
        return false;
    }
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            error = ErrnoText("reading");
            CloseKeepingErrno(fd);
            return false;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

std::filesystem::path MoveAside(const std::filesystem::path& path, std::string_view suffix, std::string& error) {
    for (int n = 1; n <= 100000; ++n) {
        std::filesystem::path aside = path.string() + std::string(suffix) + std::to_string(n);
        // RENAME_NOREPLACE makes "first unused name" hold even against another process.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
        // The name is taken, so the next number is tried: with suffix ".corrupt-" and ".corrupt-1"
        // present, the file becomes ".corrupt-2".
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) {
            error = ErrnoText("renaming");
            return {};
        }
        // A file system without RENAME_NOREPLACE: check, then rename.
        struct stat st;
        if (::lstat(aside.c_str(), &st) == 0) continue;
        if (::rename(path.c_str(), aside.c_str()) == 0) return aside;
        error = ErrnoText("renaming");
        return {};
    }
    error = "no free name";
    return {};
}

}  // namespace platform::detail
