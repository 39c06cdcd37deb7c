#include "FileFinisher.h"

#include "PackFormat.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kap::pack {

FileFinisher::FileFinisher(int threads, size_t maxPending) : maxPending_(maxPending) {
    for (int i = 0; i < threads; ++i)
        threads_.emplace_back([this] { Loop(); });
}

FileFinisher::~FileFinisher() {
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return renamed_ == submitted_; });
        stopping_ = true;
    }
    changed_.notify_all();
    for (auto& t : threads_)
        t.join();
}

void FileFinisher::ThrowIfFailed() {
    if (error_)
        std::rethrow_exception(error_);
}

void FileFinisher::Submit(int fd, int dirFd, std::string temp, std::string leaf, std::string shownPath) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return submitted_ - renamed_ < maxPending_ || error_; });
    if (error_) {
        ::close(fd);
        ::unlinkat(dirFd, temp.c_str(), 0);
        ::close(dirFd);
        ThrowIfFailed();
    }
    queue_.push_back({submitted_++, fd, dirFd, std::move(temp), std::move(leaf), std::move(shownPath)});
    lock.unlock();
    changed_.notify_all();
}

void FileFinisher::Drain() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return renamed_ == submitted_; });
    ThrowIfFailed();
}

void FileFinisher::Loop() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty())
                return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        std::string failure;
        if (::fsync(job.fd) != 0)
            failure = std::strerror(errno);
        if (::close(job.fd) != 0 && failure.empty())
            failure = std::strerror(errno);
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return renamed_ == job.seq; });
        if (failure.empty() && ::renameat(job.dirFd, job.temp.c_str(), job.dirFd, job.leaf.c_str()) != 0)
            failure = std::strerror(errno);
        if (!failure.empty()) {
            ::unlinkat(job.dirFd, job.temp.c_str(), 0);
            if (!error_)
                error_ = std::make_exception_ptr(PackError("cannot write " + Printable(job.shown) + ": " + failure));
        }
        ::close(job.dirFd);
        ++renamed_;
        lock.unlock();
        changed_.notify_all();
    }
}

} // namespace kap::pack
