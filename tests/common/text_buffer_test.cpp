#include "common/text_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace qelvon {
namespace {

TEST(TextBuffer, FormattingClearsWhatALongerTextLeft) {
    formatText("%s", std::string(100, 'x').c_str());
    formatText(" %d      ", 42);
    EXPECT_STREQ(textBuffer, " 42      ");
    for (std::size_t i = std::strlen(textBuffer); i < kTextBufferSize; ++i) {
        ASSERT_EQ(textBuffer[i], 0) << i;
    }
}

TEST(TextBuffer, ALongTextIsCutAndStaysTerminated) {
    formatText("%s", std::string(5000, 'y').c_str());
    EXPECT_EQ(std::strlen(textBuffer), kTextBufferSize - 1);
}

} // namespace
} // namespace qelvon
