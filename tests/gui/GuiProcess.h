#pragma once
// Child processes for the GUI tests: finding a program on PATH and running it with its output in
// a log file, ended and reaped when the test leaves early.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kap::test {

inline std::optional<std::filesystem::path> FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::filesystem::path candidate = std::filesystem::path(dirs.substr(start, end - start)) / name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

// A child process that is ended (SIGKILL) and reaped if the test leaves early.
class Child {
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    // Output goes to `log`; `keepFd` stays open in the child; `env` entries replace or add.
    bool Start(const std::vector<std::string>& argv, const std::filesystem::path& log, int keepFd = -1, int closeFd = -1,
               const std::vector<std::string>& env = {}) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (closeFd >= 0)
            posix_spawn_file_actions_addclose(&actions, closeFd);
        (void)keepFd;  // pipes are made without close-on-exec, so it is inherited as it is
        std::vector<std::string> envStrings;
        for (char** e = environ; *e; ++e) {
            std::string entry = *e;
            bool replaced = false;
            for (auto& mine : env)
                if (entry.substr(0, entry.find('=') + 1) == mine.substr(0, mine.find('=') + 1))
                    replaced = true;
            if (!replaced)
                envStrings.push_back(entry);
        }
        envStrings.insert(envStrings.end(), env.begin(), env.end());
        std::vector<char*> args, envp;
        for (auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (auto& e : envStrings)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        int rc = posix_spawn(&pid_, argv[0].c_str(), &actions, nullptr, args.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0)
            pid_ = -1;
        return rc == 0;
    }

    // The exit status once the child ended within the time; nullopt while it runs.
    std::optional<int> Wait(std::chrono::milliseconds timeout) {
        auto due = std::chrono::steady_clock::now() + timeout;
        while (pid_ > 0) {
            int status = 0;
            pid_t r = waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (std::chrono::steady_clock::now() >= due)
                return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return std::nullopt;
    }
    void Signal(int sig) const {
        if (pid_ > 0)
            kill(pid_, sig);
    }
    bool Running() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

// Starts a virtual X server of that size, which picks a free display number; returns the display
// (":N"), or nothing when it did not come up (its log is in `log`).
inline std::optional<std::string> StartXvfb(Child& server, const std::filesystem::path& xvfb,
                                            const std::filesystem::path& log, int width, int height) {
    int fds[2];
    if (pipe(fds) != 0)
        return std::nullopt;
    if (!server.Start({xvfb.string(), "-displayfd", std::to_string(fds[1]), "-screen", "0",
                       std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp", "-br"},
                      log, fds[1], fds[0])) {
        close(fds[0]);
        close(fds[1]);
        return std::nullopt;
    }
    close(fds[1]);
    std::string display;
    pollfd pfd{fds[0], POLLIN, 0};
    auto due = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (display.find('\n') == std::string::npos && std::chrono::steady_clock::now() < due) {
        if (poll(&pfd, 1, 200) > 0) {
            char buf[32];
            ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0)
                break;
            display.append(buf, size_t(n));
        }
    }
    close(fds[0]);
    while (!display.empty() && (display.back() == '\n' || display.back() == '\r'))
        display.pop_back();
    if (display.empty())
        return std::nullopt;
    return ":" + display;
}

} // namespace kap::test
