#include "counter_window/counter_failure.h"

#include "common/display_path.h"

#include <cerrno>
#include <cstring>

namespace qelvon {

bool isNotAFile(int error) {
    return error == EINVAL || error == ENODEV || error == ESPIPE;
}

const char* failureTitleText(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return "\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1"; // 見つかりません
    case EISDIR:
        return "\x83\x74\x83\x48\x83\x8b\x83\x5f\x82\xc5\x82\xb7"; // フォルダです
    case ENOMEM:
        return "\x83\x81\x83\x82\x83\x8a\x82\xaa\x91\xab\x82\xe8\x82\xdc\x82\xb9\x82\xf1"; // メモリが足りません
    case EINVAL:
    case ENODEV:
    case ESPIPE:
        return "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xc5\x82\xcd\x82\xa0\x82\xe8\x82\xdc\x82\xb9"
               "\x82\xf1"; // ファイルではありません
    default:
        return "\x93\xc7\x82\xdf\x82\xdc\x82\xb9\x82\xf1"; // 読めません
    }
}

std::string failureReport(const std::string& path, int error, bool hadCounts) {
    // The window opens files without waiting and refuses anything but a
    // regular file (EINVAL, ENODEV, ESPIPE), which says nothing to a user.
    const std::string reason =
        isNotAFile(error)
            ? "not a regular file (a pipe, a socket or a device), which the window does not read"
        : error == ENOMEM ? "not enough memory to count it"
                          : std::strerror(error);
    std::string line = "qelvon: " + displayPath(path) + ": " + reason;
    if (hadCounts) {
        line += "; its last counts stay in the window, greyed";
    }
    return line + "\n";
}

} // namespace qelvon
