#include "common/display_path.h"

#include "platform/text/cp932.h"

#include <cstdio>
#include <vector>

namespace qelvon {

namespace {

// Bytes a terminal must not be given as they are: the C0 controls and DEL.
bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

void appendEscaped(std::string& out, unsigned char c) {
    switch (c) {
    case '\n':
        out += "\\n";
        return;
    case '\t':
        out += "\\t";
        return;
    case '\r':
        out += "\\r";
        return;
    default:
        break;
    }
    char octal[8];
    std::snprintf(octal, sizeof octal, "\\%03o", c);
    out += octal;
}

// Whether each byte is plain, or to be escaped: a control, a byte that is
// not UTF-8, or either byte of a C1 control (U+0080-U+009F). False when
// none is.
bool findEscaped(std::string_view text, std::vector<bool>& escaped) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    escaped.assign(text.size(), false);
    bool any = false;
    for (std::size_t i = 0; i < text.size();) {
        if (p[i] < 0x80) {
            escaped[i] = isControl(p[i]);
            any = any || escaped[i];
            ++i;
            continue;
        }
        const text::Utf8Char c = text::decodeUtf8(p + i, text.size() - i);
        const std::size_t length = c.length == 0 ? 1 : c.length;
        if (c.length == 0 || (c.codePoint >= 0x80 && c.codePoint <= 0x9F)) {
            for (std::size_t k = 0; k < length; ++k) {
                escaped[i + k] = true;
            }
            any = true;
        }
        i += length;
    }
    return any;
}

} // namespace

std::string displayText(std::string_view text) {
    std::vector<bool> escaped;
    if (!findEscaped(text, escaped)) {
        return std::string(text);
    }
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (escaped[i]) {
            appendEscaped(out, static_cast<unsigned char>(text[i]));
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string displayPath(const std::string& path) {
    const auto* p = reinterpret_cast<const unsigned char*>(path.data());
    std::vector<bool> escaped;
    if (!findEscaped(path, escaped)) {
        return path;
    }
    // Runs of plain bytes in '...' (a quote in them as '\''), runs of the
    // others in $'...'.
    std::string out;
    for (std::size_t i = 0; i < path.size();) {
        const bool run = escaped[i];
        out += run ? "$'" : "'";
        for (; i < path.size() && escaped[i] == run; ++i) {
            if (run) {
                appendEscaped(out, p[i]);
            } else if (p[i] == '\'') {
                out += "'\\''";
            } else {
                out += static_cast<char>(p[i]);
            }
        }
        out += '\'';
    }
    return out;
}

} // namespace qelvon
