#pragma once
// A private X server (Xvfb) for one test, with SDL pointed at it and at its software renderer; gone
// again, and the environment as it was, at the end of the scope. Without Xvfb on the machine it says
// why (scripts/deps installs it) and the test skips.
//
// The X11 and D-Bus libraries SDL loads for a real display keep a little memory until the process
// ends, and SDL unloads them before that, so the leak checker would blame the test: while the display
// is up (on this thread) allocations are not counted as leaks.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace test_support {

class VirtualDisplay {
public:
    VirtualDisplay() {
        const std::string xvfb = findProgram("Xvfb");
        if (xvfb.empty()) {
            why_ = "no Xvfb on this machine (scripts/deps installs the xvfb package)";
            return;
        }
        int fds[2];
        if (pipe(fds) != 0) {
            why_ = "no pipe for Xvfb";
            return;
        }
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        // Xvfb picks a free display number and writes it to the pipe once it listens.
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {xvfb, "-displayfd",  fd,          "-screen",
                                         "0",  "1024x768x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawn(&pid_, xvfb.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) {
            pid_ = -1;
            close(fds[0]);
            why_ = "Xvfb did not start";
            return;
        }
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (poll(&p, 1, 10000) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            why_ = "Xvfb gave no display number within 10 s";
            return;
        }
        set("DISPLAY", (":" + number).c_str());
        set("SDL_VIDEODRIVER", "x11");
        set("SDL_RENDER_DRIVER", "software");
        ok_ = true;
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();
#endif
    }
    ~VirtualDisplay() {
#if defined(__SANITIZE_ADDRESS__)
        if (ok_) __lsan_enable();
#endif
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->had) {
                setenv(it->name.c_str(), it->value.c_str(), 1);
            } else {
                unsetenv(it->name.c_str());
            }
        }
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool ok() const {
        return ok_;
    }
    const std::string& whyNot() const {
        return why_;
    }

private:
    struct Saved {
        std::string name, value;
        bool had;
    };
    static std::string findProgram(const std::string& name) {
        const char* path = std::getenv("PATH");
        std::string dirs = path ? path : "/usr/bin:/bin";
        size_t start = 0;
        while (start <= dirs.size()) {
            const size_t end = std::min(dirs.find(':', start), dirs.size());
            const std::filesystem::path candidate =
                std::filesystem::path(dirs.substr(start, end - start)) / name;
            if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
            start = end + 1;
        }
        return {};
    }
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? old : "", old != nullptr});
        setenv(name, value, 1);
    }

    pid_t pid_ = -1;
    bool ok_ = false;
    std::string why_;
    std::vector<Saved> saved_;
};

}  // namespace test_support
