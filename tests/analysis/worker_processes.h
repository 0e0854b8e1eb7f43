// The analyzer workers that a process has running, read from /proc.
#pragma once

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/types.h>
#include <vector>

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
        std::ifstream statFile(base + "/stat");
        std::string stat((std::istreambuf_iterator<char>(statFile)), {});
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
        std::ifstream cmdFile(base + "/cmdline");
        std::string cmdline((std::istreambuf_iterator<char>(cmdFile)), {});
        if (cmdline.find(std::string("--analyzer-worker") + '\0') != std::string::npos) {
            found.push_back(static_cast<pid_t>(pid));
        }
    }
    closedir(proc);
    return found;
}

// Whether the process still exists (a zombie counts as gone: it has ended).
inline bool processAlive(pid_t pid) {
    std::ifstream statFile("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(statFile)), {});
    std::size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}
