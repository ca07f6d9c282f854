#include "engine/storage/FilePrefsBackend.hpp"

#include "engine/core/Log.hpp"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace engine {
namespace {

std::string describeErrno(int err) {
    return std::error_code(err, std::generic_category()).message();
}

// Takes errno as an argument so it is read before any allocation can disturb it.
std::string failed(const char* action, const std::string& target, int err) {
    return std::string(action) + " " + target + ": " + describeErrno(err);
}

std::string parentOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Returns 0 or the errno of the failure.
int readWholeFile(const std::string& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    out.clear();
    char buffer[16 * 1024];
    int err = 0;
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            out.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            err = errno;
            break;
        }
    }
    ::close(fd);
    return err;
}

// mkdir -p for the directory holding `path`; existing components are fine. A component that
// is not a directory is left for the open() that follows to report.
void createParentDirectories(const std::string& path) {
    std::string dir = parentOf(path);
    for (std::size_t pos = 1; pos <= dir.size(); ++pos) {
        if (pos == dir.size() || dir[pos] == '/') ::mkdir(dir.substr(0, pos).c_str(), 0755);
    }
}

bool writeAll(int fd, const std::string& text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Returns an empty string on success, otherwise what went wrong.
std::string replaceAtomically(const std::string& path, const std::string& text) {
    createParentDirectories(path);
    const std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return failed("cannot create", tmp, errno);

    std::string failure;
    if (!writeAll(fd, text))
        failure = failed("cannot write", tmp, errno);
    else if (::fsync(fd) != 0)
        failure = failed("cannot sync", tmp, errno);
    // close() can be where a deferred write error surfaces (network filesystems).
    if (::close(fd) != 0 && failure.empty()) failure = failed("cannot close", tmp, errno);
    if (failure.empty() && ::rename(tmp.c_str(), path.c_str()) != 0)
        failure = failed("cannot rename over", path, errno);
    if (!failure.empty()) {
        ::unlink(tmp.c_str());
        return failure;
    }

    // Without this the rename itself may not survive a power cut. Some filesystems cannot
    // sync a directory at all; the file is in place by now, so that is not a failure.
    std::string dir = parentOf(path);
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return failed("cannot open directory", dir, errno);
    if (::fsync(dirFd) != 0 && errno != EINVAL && errno != ENOTSUP)
        failure = failed("cannot sync directory", dir, errno);
    ::close(dirFd);
    return failure;
}

} // namespace

FilePrefsBackend::FilePrefsBackend(std::string path) : path_(std::move(path)) {}

PrefsMap FilePrefsBackend::load() {
    std::string text;
    int err = readWholeFile(path_, text);
    // ENOTDIR: a parent is a plain file, so this file cannot exist either; writes will say so.
    if (err == ENOENT || err == ENOTDIR) return {};
    if (err != 0) {
        setAside("cannot be read (" + describeErrno(err) + ")", false);
        return {};
    }

    PrefsDecodeResult decoded = decodePrefs(text);
    switch (decoded.status) {
    case PrefsDecodeResult::Status::Ok:
        break;
    case PrefsDecodeResult::Status::Corrupt:
        setAside(decoded.problem, false);
        return {};
    case PrefsDecodeResult::Status::PartlyInvalid:
        setAside(decoded.problem, true);
        // Otherwise the next launch would find no file and lose the entries that were fine.
        if (!decoded.values.empty()) store(decoded.values);
        break;
    }
    return std::move(decoded.values);
}

bool FilePrefsBackend::store(const PrefsMap& values) {
    std::string failure = replaceAtomically(path_, encodePrefs(values));
    if (!failure.empty()) {
        if (!failing_)
            Log::errorf("prefs: cannot save ", path_, " (", failure, "); changes are kept in memory only");
        failing_ = true;
        return false;
    }
    if (failing_) Log::infof("prefs: saving ", path_, " works again");
    failing_ = false;
    return true;
}

void FilePrefsBackend::setAside(const std::string& problem, bool keptSome) {
    std::string base = path_ + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string aside = base;
    for (int n = 2; exists(aside) && n < 1000; ++n)
        aside = base + "-" + std::to_string(n);
    const char* outcome = keptSome ? "; keeping the readable entries" : "; starting from defaults";
    int err = ::rename(path_.c_str(), aside.c_str()) == 0 ? 0 : errno;
    if (err == 0) {
        Log::warningf("prefs: ", path_, " ", problem, "; moved it to ", aside, outcome);
    } else {
        Log::warningf("prefs: ", path_, " ", problem, "; could not move it aside (", describeErrno(err),
                      "), it will be replaced on the next save", outcome);
    }
}

} // namespace engine
