#pragma once
// Running a check without root's rights, to see permission failures (POSIX only).

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

// Runs check with the rights of an ordinary user: directly when the process is not root,
// otherwise in a child process that has switched to the user "nobody" (uid/gid 65534).
inline bool runUnprivileged(const std::function<bool()>& check) {
    if (::geteuid() != 0) return check();
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
        ::_exit(dropped && check() ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
