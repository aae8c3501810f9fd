#pragma once
// A percent on the terminal that updates in place and is cleared when the
// work is done.

#include <ostream>
#include <string_view>

namespace vantorel {

class TerminalProgress {
public:
    TerminalProgress(std::ostream& err, bool enabled) : err_(err), enabled_(enabled) {}
    ~TerminalProgress() { Clear(); }
    void Show(std::string_view what, int percent) {
        if (!enabled_ || percent == last_) return;
        last_ = percent;
        // Cleared behind, for the longer text Say may have left there.
        err_ << "\r" << what << " " << percent << "%\033[K" << std::flush;
        shown_ = true;
    }
    // What is happening while there is no percent to give, until the next
    // Show or Clear.
    void Say(std::string_view text) {
        if (!enabled_) return;
        err_ << "\r" << text << "\033[K" << std::flush;
        shown_ = true;
        last_ = -1;
    }
    void Clear() {
        if (!shown_) return;
        err_ << "\r\033[K" << std::flush;
        shown_ = false;
        last_ = -1;
    }

private:
    std::ostream& err_;
    bool enabled_;
    bool shown_ = false;
    int last_ = -1;
};

}  // namespace vantorel
