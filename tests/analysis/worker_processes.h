// The analyzer workers that a process has running, read from /proc.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

// The contents of a /proc file; empty when the process has gone (it may go
// while the file is read).
inline std::string readProcFile(const std::string& path) {
    std::string out;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return out;
    }
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) {
        out.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return n < 0 ? std::string() : out;
}

// The processes whose parent is `parent` and whose arguments include the
// worker's hidden argument.
inline std::vector<pid_t> analyzerWorkersOf(pid_t parent) {
    std::vector<pid_t> found;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) {
        return found;
    }
    while (dirent* entry = readdir(proc)) {
        char* end = nullptr;
        long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0') {
            continue;
        }
        std::string base = std::string("/proc/") + entry->d_name;
        std::string stat = readProcFile(base + "/stat");
        // pid (name) state ppid ...: the name may hold spaces and parentheses.
        std::size_t close = stat.rfind(')');
        if (close == std::string::npos) {
            continue;
        }
        char state = 0;
        long ppid = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %ld", &state, &ppid) != 2 ||
            ppid != parent || state == 'Z') {
            continue;
        }
        std::string cmdline = readProcFile(base + "/cmdline");
        if (cmdline.find(std::string("--analyzer-worker") + '\0') != std::string::npos) {
            found.push_back(static_cast<pid_t>(pid));
        }
    }
    closedir(proc);
    return found;
}

// Whether the process still exists (a zombie counts as gone: it has ended).
inline bool processAlive(pid_t pid) {
    std::string stat = readProcFile("/proc/" + std::to_string(pid) + "/stat");
    std::size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// The processor time the process has had so far, in clock ticks (user and
// system); -1 when it has gone.
inline long cpuTicks(pid_t pid) {
    std::string stat = readProcFile("/proc/" + std::to_string(pid) + "/stat");
    std::size_t close = stat.rfind(')');
    long user = 0;
    long system = 0;
    // After the name: state, ppid, pgrp, session, tty, tpgid, flags, four
    // fault counts, then utime and stime.
    if (close == std::string::npos ||
        std::sscanf(stat.c_str() + close + 1,
                    " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %ld %ld", &user, &system) != 2) {
        return -1;
    }
    return user + system;
}
