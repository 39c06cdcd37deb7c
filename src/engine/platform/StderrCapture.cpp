/*
 * Points the standard error descriptor at a temporary file, so output that bypasses this program's
 * own code is caught too, and reads it back in Finish.
 */
#include "engine/platform/StderrCapture.h"

#include <unistd.h>

namespace kap {

StderrCapture::StderrCapture() {
    std::fflush(stderr);
    file_ = std::tmpfile();
    if (!file_)
        return;
    saved_ = ::dup(STDERR_FILENO);
    if (saved_ < 0 || ::dup2(::fileno(file_), STDERR_FILENO) < 0) {
        if (saved_ >= 0)
            ::close(saved_);
        saved_ = -1;
    }
}

StderrCapture::~StderrCapture() { Finish(); }

std::string StderrCapture::Finish() {
    std::string text;
    // Pushes out buffered text while the descriptor still points at the file.
    std::fflush(stderr);
    if (saved_ >= 0) {
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        // Lets a later Finish, such as the destructor's, skip the restore.
        saved_ = -1;
    }
    if (file_) {
        std::rewind(file_);
        char buffer[4096];
        std::size_t n = 0;
        while (text.size() < 65536 && (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0)
            text.append(buffer, n);
        std::fclose(file_);
        file_ = nullptr;
    }
    return text;
}

} // namespace kap
