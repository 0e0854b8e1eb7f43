#include "analysis/analyzer/base_forms.h"

#include <algorithm>
#include <cstring>

namespace qelvon {

namespace {

// The fields of the program's format that come before the base form.
constexpr std::ptrdiff_t kFieldsBeforeBase = 5;

} // namespace

std::string splitOffBaseForms(std::string& output) {
    BaseFormStreamWriter stream;
    char* const data = output.data();
    const std::size_t size = output.size();
    std::size_t written = 0;
    for (std::size_t at = 0; at < size;) {
        const void* feed = std::memchr(data + at, '\n', size - at);
        const std::size_t end =
            feed != nullptr ? static_cast<std::size_t>(static_cast<const char*>(feed) - data) + 1
                            : size;
        const std::string_view line(data + at, end - at);
        std::size_t kept = line.size();
        if (!isClosingOutputLine(line)) {
            const bool fed = line.ends_with('\n');
            const std::string_view body = fed ? line.substr(0, line.size() - 1) : line;
            const std::size_t lastTab = body.rfind('\t');
            if (lastTab == std::string_view::npos ||
                std::count(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(lastTab),
                           '\t') < kFieldsBeforeBase - 1) {
                stream.add({}, {});
            } else {
                stream.add(surfaceOfLine(body.substr(0, lastTab)), body.substr(lastTab + 1));
                kept = lastTab;
            }
            // The five fields move down over what the lines before gave up;
            // the line feed follows them.
            std::memmove(data + written, line.data(), kept);
            written += kept;
            if (fed && kept != line.size()) {
                data[written++] = '\n';
            }
        } else {
            std::memmove(data + written, line.data(), kept);
            written += kept;
        }
        at = end;
    }
    output.resize(written);
    return stream.take();
}

} // namespace qelvon
