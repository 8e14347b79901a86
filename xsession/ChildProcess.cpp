/*
 * Forks programs that get SIGTERM when the parent dies, optionally setting DISPLAY and sending
 * stdout and stderr to one file, and stops them with SIGTERM, then SIGKILL. Both startChildProcess
 * overloads go through start; stopChildProcess polls childExited, whose waitpid reaps the child.
 */
#include "xsession/ChildProcess.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

pid_t start(const std::vector<std::string>& argv, const std::string& display, const char* outputFile) {
    const pid_t pid = fork();
    // The parent returns the child's pid, or -1 when fork failed.
    if (pid != 0) return pid;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    if (outputFile != nullptr) {
        if (FILE* out = freopen(outputFile, "w", stderr)) (void)out;
        // stdout becomes a copy of the reopened stderr, so both streams land in one file.
        if (dup2(fileno(stderr), fileno(stdout)) < 0) _exit(126);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

}  // namespace

pid_t startChildProcess(const std::vector<std::string>& argv, const std::string& display, bool quiet) {
    return start(argv, display, quiet ? "/dev/null" : nullptr);
}

pid_t startChildProcess(const std::vector<std::string>& argv, const std::string& display,
                        const std::string& outputFile) {
    return start(argv, display, outputFile.c_str());
}

bool childExited(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

void stopChildProcess(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    // At most 100 polls 20 ms apart, about 2 s.
    for (int i = 0; i < 100 && !childExited(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Signal 0 only checks whether the process still exists.
    if (kill(pid, 0) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    pid = -1;
}
