// qelvon --version: the version block, in UTF-8 for the terminal.
#include "app/commands.h"

#include "platform/text/cp932.h"
#include "resources/resources.h"

#include <cstdio>

namespace qelvon {

int runVersionCommand(const Args& args) {
    if (!args.empty()) {
        std::fprintf(stderr, "qelvon: --version takes no arguments (got '%s')\n",
                     args.front().c_str());
        return 2;
    }
    const resources::VersionInfo& info = resources::versionInfo();
    const std::string text = text::cp932ToUtf8(info.fileDescription) + " " +
                             text::cp932ToUtf8(info.fileVersion) + "\n" +
                             text::cp932ToUtf8(info.comments) + "\n";
    if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
        return 1; // e.g. stdout closed or full: do not claim success
    }
    return 0;
}

} // namespace qelvon
