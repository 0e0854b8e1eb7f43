#include "analysis/file_image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace qelvon {
namespace {

TEST(FileImage, TerminatorLayout) {
    FileImage image = makeFileImage("ab");
    EXPECT_EQ(image.size, 2u);
    EXPECT_EQ(std::string(image.bytes.begin(), image.bytes.end()),
              std::string("ab\0\r\n\0\0\0\0\0", 10));
}

TEST(FileImage, ReadsRawBytes) {
    std::filesystem::path path = std::filesystem::temp_directory_path() / "qelvon_image_test.txt";
    std::string contents("\x82\xa0\0\r\n\xff", 6);
    std::ofstream(path, std::ios::binary) << contents;
    FileImage image;
    std::string error;
    ASSERT_TRUE(readFileImage(path.string(), image, error)) << error;
    EXPECT_EQ(image.size, 6u);
    EXPECT_EQ(std::string(image.bytes.data(), 6), contents);
    std::filesystem::remove(path);
}

TEST(FileImage, MissingFileAndDirectoryAreErrors) {
    FileImage image;
    std::string error;
    EXPECT_FALSE(readFileImage("/nonexistent/qelvon/file.txt", image, error));
    EXPECT_NE(error.find("/nonexistent/qelvon/file.txt"), std::string::npos);
    EXPECT_NE(error.find("No such file"), std::string::npos);
    error.clear();
    EXPECT_FALSE(readFileImage(std::filesystem::temp_directory_path().string(), image, error));
    EXPECT_NE(error.find("directory"), std::string::npos);
}

TEST(FileImage, ADeviceIsRefusedInsteadOfReadForever) {
    FileImage image;
    std::string error;
    EXPECT_FALSE(readFileImage("/dev/zero", image, error));
    EXPECT_NE(error.find("/dev/zero: is a device"), std::string::npos) << error;
}

} // namespace
} // namespace qelvon
