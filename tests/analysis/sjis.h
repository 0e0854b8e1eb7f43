// Test texts are written in UTF-8 and turned into the CP932 bytes the
// engine works on.
#pragma once

#include "platform/text/cp932.h"

#include <string>
#include <string_view>

inline std::string sj(std::string_view utf8) {
    return text::utf8ToCp932(utf8, text::Invalid::PassThrough);
}
