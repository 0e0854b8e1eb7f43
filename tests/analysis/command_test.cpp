#include <gtest/gtest.h>
TEST(EngineCommands, Placeholder) {}
