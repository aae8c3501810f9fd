#pragma once
// An output file written so that a failure never loses anything: the text
// goes to a temporary file in the target's folder, and only when all of it
// was written and flushed is the old file kept as ".bak" (when asked) and
// the new one renamed over it. Until then the old file and its ".bak" stay
// as they were.

#include <string>
#include <string_view>

namespace vantorel {

class OutputFile {
public:
    explicit OutputFile(std::string Path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Text appended here reaches the file; call Spill() now and then while
    // a large file is written, so the text never has to fit in memory whole.
    std::string& Text() { return buffer_; }
    // Appends a line and its CR LF.
    void Line(std::string_view text);
    void Spill() {
        if (buffer_.size() >= kSpillSize) Flush();
    }
    // The text written so far must not replace the file: Commit fails with
    // this reason.
    void Abandon(const std::string& Why) {
        if (error_.empty()) error_ = "cannot write " + path_ + ": " + Why;
    }

    // Writes the rest and puts the file in place, keeping the old one as
    // Path.bak when `Backup`. False, with the reason in Error(), when
    // anything failed; the temporary file is then removed.
    bool Commit(bool Backup);
    const std::string& Error() const { return error_; }
    const std::string& Path() const { return path_; }

private:
    static constexpr std::size_t kSpillSize = 1 << 20;
    void Flush();
    void Fail(const std::string& what, int error);

    std::string path_, temporary_, buffer_, error_;
    int fd_ = -1;
};

}  // namespace vantorel
