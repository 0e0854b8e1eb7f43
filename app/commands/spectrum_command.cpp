// qelvon spectrum [--format text|tsv|csv|json] FILE: the spectrum of the
// file's piece lengths.
// The lengths come from the cut alone, so no analyzer is needed.
#include "analysis/corpus/sentence_split.h"
#include "app/commands.h"
#include "app/commands/command_help.h"
#include "app/commands/engine_command_support.h"
#include "app/commands/output_format.h"
#include "spectrum/spectrum.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace qelvon {
namespace {

// JSON has no literal for infinities or NaN, so they become null there, while text keeps the sign,
// as in -inf. Finite values get 17 significant digits, enough for a double to read back unchanged;
// a long form such as -1.2345678901234567e-308 is 24 characters and fits the buffer.
std::string number(double value, bool json) {
    if (std::isinf(value)) {
        return json ? "null" : (value < 0 ? "-inf" : "inf");
    }
    if (std::isnan(value)) {
        return json ? "null" : "nan";
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

// k, magnitude, logarithm of the magnitude and phase: the header, then a
// row a bin.
std::string tableOf(const SpectrumBins& bins, OutputFormat format) {
    TableWriter table(format);
    table.row({"k", "magnitude", "logMagnitude", "phase"});
    for (std::size_t k = 0; k < bins.size(); ++k) {
        const SpectrumBin& bin = bins[k];
        table.row({std::to_string(k), number(bin.magnitude, false), number(bin.logMagnitude, false),
                   number(bin.phase, false)});
    }
    return table.text();
}

int spectrumOfFile(ParsedArgs& parsed, OutputFormat format) {
    FileImage image;
    if (!loadFile(parsed.positional[0], encodingChoice(parsed), image)) {
        return kExitFileError;
    }
    std::vector<std::int32_t> lengths = cutPieceLengths(image);
    SpectrumBins bins = computeSpectrum(lengths);
    if (format == OutputFormat::Tsv || format == OutputFormat::Csv) {
        return writeOut(tableOf(bins, format)) ? 0 : kExitFileError;
    }
    const bool json = format == OutputFormat::Json;
    std::string out = json ? "{\"pieces\": " + std::to_string(lengths.size()) +
                                 jsonImageFields(image) + ", \"bins\": ["
                           : "";
    for (std::size_t k = 0; k < bins.size(); ++k) {
        const SpectrumBin& bin = bins[k];
        if (json) {
            out += k == 0 ? "{" : ", {";
            out += "\"k\": " + std::to_string(k) +
                   ", \"magnitude\": " + number(bin.magnitude, true) +
                   ", \"logMagnitude\": " + number(bin.logMagnitude, true) +
                   ", \"phase\": " + number(bin.phase, true) + "}";
        } else {
            out += std::to_string(k) + "\t" + number(bin.magnitude, false) + "\t" +
                   number(bin.logMagnitude, false) + "\t" + number(bin.phase, false) + "\n";
        }
    }
    if (json) {
        out += "]}\n";
    }
    return writeOut(out) ? 0 : kExitFileError;
}

} // namespace

int runSpectrumCommand(const Args& args) {
    ParsedArgs parsed;
    OutputFormat format;
    // The lengths come from the cut alone: the analyzer options are taken,
    // so that a script may give every command the same ones, and unused.
    if (!parseArgs(args,
                   {{"--encoding", kEncodingNames},
                    {kFormatOption, kFormatNames},
                    {kAnalyzerOption, analyzerValues()},
                    {kDictionaryOption, {}}},
                   {"--json"}, 1, commandUsage("spectrum"), parsed) ||
        !outputFormatOf(parsed, format)) {
        return kExitUsage;
    }
    return withMemoryGuard(parsed.positional[0], [&] { return spectrumOfFile(parsed, format); });
}

} // namespace qelvon
