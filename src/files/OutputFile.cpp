#include "files/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "files/ShellPaths.h"

namespace vantorel {
namespace {

std::string Reason(int error) { return std::strerror(error); }

// The mode a newly created file would get: 0666 less the umask.
mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

OutputFile::OutputFile(std::string Path) : path_(std::move(Path)) {
    // Room for the text between spills, made once: grown by doubling, the
    // buffer would hold twice that, and three times while it moves.
    buffer_.reserve(kSpillSize + kSpillSize / 8);
    const std::string folder = path_.substr(0, path_.rfind(kPathSeparator) + 1);
    temporary_ = folder + "." + FileFromPath(path_) + ".XXXXXX";
    fd_ = ::mkstemp(temporary_.data());
    if (fd_ < 0) {
        Fail("cannot write", errno);
        temporary_.clear();
        return;
    }
    // mkstemp makes the file private; the output should look like any other file.
    struct stat old;
    ::fchmod(fd_, ::stat(path_.c_str(), &old) == 0 ? (old.st_mode & 07777) : NewFileMode());
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void OutputFile::Line(std::string_view text) {
    buffer_ += text;
    buffer_ += "\r\n";
    Spill();
}

void OutputFile::Fail(const std::string& what, int error) {
    if (error_.empty()) error_ = what + " " + path_ + ": " + Reason(error);
}

void OutputFile::Flush() {
    if (fd_ < 0 || !error_.empty()) {
        buffer_.clear();
        return;
    }
    const char* data = buffer_.data();
    std::size_t left = buffer_.size();
    while (left > 0) {
        const ssize_t written = ::write(fd_, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            Fail("cannot write", errno);
            break;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    buffer_.clear();
}

bool OutputFile::Commit(bool Backup) {
    Flush();
    if (fd_ >= 0) {
        // A full disk may only show when the data reach it.
        if (error_.empty() && ::fsync(fd_) != 0 && errno != EINVAL) Fail("cannot write", errno);
        if (::close(fd_) != 0 && error_.empty()) Fail("cannot write", errno);
        fd_ = -1;
    }
    if (!error_.empty()) return false;
    struct stat old;
    const bool replacing = ::stat(path_.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    if (Backup) {
        std::string why;
        BackupFile(path_, &why);
        if (!why.empty()) {
            error_ = why;
            return false;
        }
    }
    if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
        const int error = errno;
        // The old file has just become the backup; put it back.
        if (Backup && replacing) std::rename((path_ + ".bak").c_str(), path_.c_str());
        Fail("cannot replace", error);
        return false;
    }
    temporary_.clear();
    return true;
}

}  // namespace vantorel
