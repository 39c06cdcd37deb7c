/*
 * Submit numbers each file and queues it; threads in Loop flush and close files side by side, then
 * take turns by number to rename them. The gap between submitted_ and renamed_ is the count of
 * files in flight, and equal counters mean nothing is pending. With helper threads running, mutex_
 * guards the queue, the counters and error_, and one condition variable announces every change to
 * them.
 */
#include "FileFinisher.h"

#include "PackFormat.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kap::pack {

FileFinisher::FileFinisher(int threads, size_t maxPending, bool flush) : maxPending_(maxPending), flush_(flush) {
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
    // error_ is never cleared, so after one background failure every later Submit or Drain throws
    // it again.
    if (error_)
        std::rethrow_exception(error_);
}

std::string FileFinisher::Finish(Job& job) {
    std::string failure;
    if (flush_ && ::fsync(job.fd) != 0)
        failure = std::strerror(errno);
    // The close runs even after a failed flush so the descriptor is released, but the earlier
    // reason is kept.
    if (::close(job.fd) != 0 && failure.empty())
        failure = std::strerror(errno);
    return failure;
}

void FileFinisher::Submit(int fd, int dirFd, std::string temp, std::string leaf, std::string shownPath) {
    if (threads_.empty()) {
        ThrowIfFailed();
        Job job{submitted_++, fd, dirFd, std::move(temp), std::move(leaf), std::move(shownPath)};
        std::string failure = Finish(job);
        if (failure.empty() && ::renameat(job.dirFd, job.temp.c_str(), job.dirFd, job.leaf.c_str()) != 0)
            failure = std::strerror(errno);
        if (!failure.empty())
            ::unlinkat(job.dirFd, job.temp.c_str(), 0);
        ::close(job.dirFd);
        // Counted before the throw, or the destructor would wait forever for the counters to meet.
        ++renamed_;
        if (!failure.empty())
            throw PackError("cannot write " + Printable(job.shown) + ": " + failure);
        return;
    }
    std::unique_lock lock(mutex_);
    // Caps the open descriptors, two per file: with a limit of 64, 70 submitted and 6 renamed
    // waits for one more rename.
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
            // Stopping alone does not end the thread; queued jobs are finished first.
            if (queue_.empty())
                return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        // Runs without the lock, which is what lets several flushes overlap.
        std::string failure = Finish(job);
        std::unique_lock lock(mutex_);
        // Job 5 may be flushed before job 4 but waits here until renamed_ is 5. Jobs leave the
        // queue in order, so another thread already holds each earlier one and this cannot
        // deadlock.
        changed_.wait(lock, [&] { return renamed_ == job.seq; });
        if (failure.empty() && ::renameat(job.dirFd, job.temp.c_str(), job.dirFd, job.leaf.c_str()) != 0)
            failure = std::strerror(errno);
        if (!failure.empty()) {
            ::unlinkat(job.dirFd, job.temp.c_str(), 0);
            if (!error_)
                error_ = std::make_exception_ptr(PackError("cannot write " + Printable(job.shown) + ": " + failure));
        }
        ::close(job.dirFd);
        // A failed job passes the turn on too; otherwise later jobs and Drain would hang.
        ++renamed_;
        lock.unlock();
        changed_.notify_all();
    }
}

} // namespace kap::pack
