// The text of an output as the pool delivers it: an output sent as numbers
// of lines (numbered_output.h) is read back through its worker's table, as
// the corpus reads it, into the output and its base-form stream.
#pragma once

#include "analysis/analyzer/analyzer_pool.h"
#include "analysis/analyzer/base_forms.h"
#include "analysis/analyzer/numbered_output.h"

#include <string>
#include <utility>
#include <vector>

namespace qelvon {

class DeliveredText {
public:
    // The output of a result delivered in piece order, and its stream.
    PieceAnalysis read(const PieceResult& result) {
        if (!result.lines) {
            return {std::string(result.output()), std::string(result.baseForms())};
        }
        std::vector<std::uint32_t>& numbers = result.lines->readerNumbers;
        PieceAnalysis out;
        BaseFormStreamWriter bases;
        readNumberedOutput(
            result.block, [&](std::uint64_t first) { numbers.resize(first); },
            [&](std::string_view line, std::string_view base) {
                numbers.push_back(static_cast<std::uint32_t>(entries_.size()));
                entries_.emplace_back(line, base);
            },
            [&](std::uint64_t n) {
                const auto& [line, base] = entries_.at(numbers.at(n));
                out.output += line;
                if (!isClosingOutputLine(line)) {
                    bases.add(surfaceOfLine(line), base);
                }
            });
        out.baseForms = bases.take();
        return out;
    }

private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

} // namespace qelvon
