// xdg-open through a double fork: the opener never waits for the browser, and no
// zombie is left behind. A close-on-exec pipe tells whether the exec succeeded.
#include "platform/posix/XdgUrlOpener.h"

#include "engine/Log.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

bool XdgUrlOpener::Open(const std::string& url) {
    if (!engine::IsOpenableUrl(url)) {
        engine::Log("url: refused to open a non-http(s) address");
        return false;
    }
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        engine::Log(std::string("url: cannot start ") + program_ + ": " + std::strerror(errno));
        return false;
    }
    pid_t child = ::fork();
    if (child < 0) {
        engine::Log(std::string("url: cannot start ") + program_ + ": " + std::strerror(errno));
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        // Intermediate child: start the opener and leave at once, so init adopts it.
        ::close(report[0]);
        pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::setsid();
            int devnull = ::open("/dev/null", O_RDWR);
            if (devnull >= 0) {
                ::dup2(devnull, STDIN_FILENO);
                ::dup2(devnull, STDOUT_FILENO);
                if (devnull > STDERR_FILENO) ::close(devnull);
            }
            char* argv[] = {const_cast<char*>(program_.c_str()), const_cast<char*>(url.c_str()),
                            nullptr};
            ::execvp(argv[0], argv);
            int err = errno;
            ssize_t ignored = ::write(report[1], &err, sizeof err);
            (void)ignored;
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int err = 0;
    ssize_t n;
    while ((n = ::read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        engine::Log("url: cannot start " + program_);
        return false;
    }
    if (n == static_cast<ssize_t>(sizeof err)) {
        engine::Log("url: cannot run " + program_ + ": " + std::strerror(err));
        return false;
    }
    return true;
}

} // namespace platform
