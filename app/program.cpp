#include "app/program.h"

namespace qelvon {

Program::Program(std::unique_ptr<AnalyzerBinding> analyzer)
    : analyzer_(std::move(analyzer)), counter_(theme_, *analyzer_) {}

bool Program::start(const std::string& path) {
    return counter_.start(path);
}

int Program::run() {
    return counter_.runLoop();
}

} // namespace qelvon
