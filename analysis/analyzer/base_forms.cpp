#include "analysis/analyzer/base_forms.h"

#include <cstring>

namespace qelvon {

std::string splitOffBaseForms(std::string& output) {
    BaseFormStreamWriter stream;
    char* const data = output.data();
    const char* const end = data + output.size();
    // What lies between two base forms cut off moves down as one block over
    // the bytes they gave up; most lines carry none and are not looked at
    // past their last byte.
    char* written = data;
    const char* kept = data; // the first byte not yet moved
    for (const char* line = data; line < end;) {
        const auto* feed = static_cast<const char*>(std::memchr(line, '\n', end - line));
        const char* lineEnd = feed != nullptr ? feed : end;
        const char* next = feed != nullptr ? feed + 1 : end;
        const char* baseTab = nullptr;
        if (lineEnd > line && lineEnd[-1] != ' ') {
            for (const char* at = lineEnd; at > line; --at) {
                if (at[-1] == '\t') {
                    baseTab = at - 1;
                    break;
                }
            }
        }
        const auto* surfaceEnd =
            baseTab != nullptr ? static_cast<const char*>(std::memchr(line, '\t', baseTab - line))
                               : nullptr;
        if (surfaceEnd != nullptr) {
            stream.add(
                std::string_view(line, static_cast<std::size_t>(surfaceEnd - line)),
                std::string_view(baseTab + 1, static_cast<std::size_t>(lineEnd - baseTab - 1)));
            const auto before = static_cast<std::size_t>(baseTab - kept);
            if (written != kept) {
                std::memmove(written, kept, before);
            }
            written += before;
            kept = lineEnd; // the line feed goes on with what follows
        } else if (!isClosingOutputLine(
                       std::string_view(line, static_cast<std::size_t>(next - line)))) {
            stream.add({}, {});
        }
        line = next;
    }
    const auto rest = static_cast<std::size_t>(end - kept);
    if (written != kept) {
        std::memmove(written, kept, rest);
    }
    written += rest;
    output.resize(static_cast<std::size_t>(written - data));
    return stream.take();
}

} // namespace qelvon
