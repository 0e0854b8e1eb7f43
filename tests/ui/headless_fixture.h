// A fresh headless layer for each test, and a window whose procedure
// records every message it gets.
#pragma once

#include "platform/ui/headless.h"
#include "platform/ui/ui.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ui::testing {

struct Received {
    Window window;
    unsigned message;
    WParam wParam;
    LParam lParam;
};

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(initialize(true), BackendKind::Headless); }
    void TearDown() override { shutdown(); }

    // A shown top-level window; react, when set, runs before the message
    // is recorded and answered by the default procedure.
    Window makeWindow(int width = 122, int height = 150,
                      std::function<void(Window, unsigned, WParam, LParam)> react = {}) {
        std::string name = "test" + std::to_string(classCount_++);
        registerClass({name,
                       [this, react](Window w, unsigned m, WParam wp, LParam lp) -> LResult {
                           received.push_back({w, m, wp, lp});
                           if (react) {
                               react(w, m, wp, lp);
                           }
                           return defWindowProc(w, m, wp, lp);
                       },
                       {},
                       {},
                       Cursor::Arrow});
        Window window = createWindow(
            {name, "t", kStyleSysMenu, 0, kUseDefault, kUseDefault, width, height, kNoWindow});
        showWindow(window);
        return window;
    }

    // The messages of one kind, in the order they came.
    std::vector<Received> only(unsigned message) const {
        std::vector<Received> result;
        for (const Received& r : received) {
            if (r.message == message) {
                result.push_back(r);
            }
        }
        return result;
    }

    std::vector<Received> received;

private:
    int classCount_ = 0;
};

} // namespace ui::testing
