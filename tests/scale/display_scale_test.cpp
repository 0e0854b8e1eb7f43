// The scale the program's windows are drawn at: --scale, else
// QELVON_SCALE (a bad value warned about, and 1), else the desktop's; and
// the main program's bad --scale.
#include "app/display_scale.h"
#include "platform/ui/backend.h"
#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

namespace qelvon {
namespace {

// Sets (or, for nullptr, unsets) a variable for the test's life.
class Variable {
public:
    // Keeps the name as a pointer, so it must outlive the object; the tests pass literals.
    Variable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            // Copied into a string, because setenv or unsetenv may invalidate what getenv
            // returned.
            old_ = old;
        }
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // An empty optional means the variable was unset, which is not the same as set to an empty
    // string.
    ~Variable() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DisplayScale, TheOptionThenTheEnvironmentThenTheDesktop) {
    struct Case {
        std::optional<int> given;
        const char* qelvonScale;
        const char* gdkScale;
        int expected;
        const char* warning; // part of what stderr says, or nullptr for nothing
    };
    // The first source that applies decides alone. An empty QELVON_SCALE counts as unset, so
    // GDK_SCALE gives 2, but "abc" gives 1 even with GDK_SCALE at 2. With an option given, the bad
    // variable is not even warned about.
    const Case cases[] = {
        {3, "2", "2", 3, nullptr},
        {std::nullopt, "2", "3", 2, nullptr},
        {std::nullopt, nullptr, "3", 3, nullptr},
        {std::nullopt, "", "2", 2, nullptr},
        {std::nullopt, nullptr, nullptr, 1, nullptr},
        {std::nullopt, "abc", "2", 1, "QELVON_SCALE must be 1, 2 or 3, not 'abc'"},
        {std::nullopt, "4", nullptr, 1, "not '4'"},
        {1, "abc", nullptr, 1, nullptr},
    };
    ASSERT_EQ(ui::initialize(true), ui::BackendKind::Headless); // no Xft.dpi to read
    for (const Case& c : cases) {
        // Both variables go back to their old values at the end of each round, so no case sees
        // another's.
        Variable qelvon("QELVON_SCALE", c.qelvonScale);
        Variable gdk("GDK_SCALE", c.gdkScale);
        ::testing::internal::CaptureStderr();
        const int scale = chooseDisplayScale(c.given);
        // The capture is ended before the checks, so that their messages are not swallowed by it.
        const std::string err = ::testing::internal::GetCapturedStderr();
        const std::string name = std::string("QELVON_SCALE=") +
                                 (c.qelvonScale ? c.qelvonScale : "(unset)") +
                                 " GDK_SCALE=" + (c.gdkScale ? c.gdkScale : "(unset)");
        EXPECT_EQ(scale, c.expected) << name;
        if (c.warning) {
            EXPECT_NE(err.find(c.warning), std::string::npos) << name << ": " << err;
        } else {
            EXPECT_EQ(err, "") << name;
        }
    }
    ui::shutdown();
}

TEST(DisplayScale, TheProgramsBadScaleIsAUsageError) {
    // An empty value is an error here, unlike in the environment, where it passes the choice on.
    for (const char* bad : {"4", "abc", "0", ""}) {
        const test_support::RunResult r = test_support::run(
            {QELVON_PROGRAM, "--headless", "--scale", bad, "file.txt"}, std::chrono::seconds(30));
        EXPECT_EQ(r.exitCode, 2) << bad;
        EXPECT_NE(r.err.find(std::string("--scale takes 1, 2 or 3, not '") + bad + "'"),
                  std::string::npos)
            << r.err;
    }
    // With --scale as the last argument there is no value to quote, so only the exit code is
    // checked.
    const test_support::RunResult missing =
        test_support::run({QELVON_PROGRAM, "--headless", "--scale"}, std::chrono::seconds(30));
    EXPECT_EQ(missing.exitCode, 2);
}

} // namespace
} // namespace qelvon
