// qelvon compare [--list form|base] [--pos P,...] [--stop FILE] [--format
// text|tsv|csv|json] A B: the terms of two files' lists, how often each
// comes in each and how characteristic it is of one of them (Dunning's
// log-likelihood).
#include "analysis/corpus/keyness.h"
#include "app/commands.h"
#include "app/commands/command_help.h"
#include "app/commands/engine_command_support.h"
#include "app/commands/list_options.h"
#include "app/commands/output_format.h"
#include "app/commands/search_options.h"
#include "app/commands/standard_input.h"
#include "app/program.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <future>
#include <mutex>
#include <string>

namespace qelvon {
namespace {

const char* sideName(KeySide side) {
    switch (side) {
    case KeySide::kA:
        return "A";
    case KeySide::kB:
        return "B";
    case KeySide::kNeither:
        break;
    }
    return "=";
}

// A figure as JSON, TSV and CSV give it: the shortest text that reads back
// as the same double.
std::string exactNumber(double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// A figure as the text form gives it: two decimals.
std::string shortNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string textOf(const std::vector<KeynessRow>& rows) {
    std::string out;
    for (const KeynessRow& row : rows) {
        out += displayText(toUtf8(row.term)) + '\t' + std::to_string(row.countA) + '\t' +
               std::to_string(row.countB) + '\t' + shortNumber(row.per10kA) + '\t' +
               shortNumber(row.per10kB) + '\t' + shortNumber(row.g2) + '\t' + sideName(row.side) +
               '\n';
    }
    return out;
}

std::string tableOf(const std::vector<KeynessRow>& rows, OutputFormat format) {
    TableWriter table(format);
    table.row({"term", "countA", "countB", "per10kA", "per10kB", "g2", "side"});
    for (const KeynessRow& row : rows) {
        table.row({toUtf8(row.term), std::to_string(row.countA), std::to_string(row.countB),
                   exactNumber(row.per10kA), exactNumber(row.per10kB), exactNumber(row.g2),
                   sideName(row.side)});
    }
    return table.text();
}

std::string jsonOf(const std::string& a, const std::string& b, const TermList& listA,
                   const TermList& listB, const std::vector<KeynessRow>& rows) {
    std::string out = "{\"a\": " + jsonString(a) + ", \"b\": " + jsonString(b) +
                      ", \"totalA\": " + std::to_string(listA.total) +
                      ", \"totalB\": " + std::to_string(listB.total) + ", \"terms\": [";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const KeynessRow& row = rows[i];
        out += i == 0 ? "{" : ", {";
        out += "\"term\": " + jsonString(toUtf8(row.term)) +
               ", \"countA\": " + std::to_string(row.countA) +
               ", \"countB\": " + std::to_string(row.countB) +
               ", \"per10kA\": " + exactNumber(row.per10kA) +
               ", \"per10kB\": " + exactNumber(row.per10kB) + ", \"g2\": " + exactNumber(row.g2) +
               ", \"side\": \"" + sideName(row.side) + "\"}";
    }
    out += "]}\n";
    return out;
}

// One progress bar for two builds running at once: the mean of their
// fractions, drawn by whichever reports.
class SharedProgress {
public:
    explicit SharedProgress(ProgressCallback bar) : bar_(std::move(bar)) {}
    ProgressCallback part(int which) {
        if (!bar_) {
            return {};
        }
        return [this, which](BuildPhase phase, double fraction) {
            const std::lock_guard<std::mutex> lock(mutex_);
            fractions_[which] = phase == BuildPhase::Sorting ? 1.0 : fraction;
            const double both = (fractions_[0] + fractions_[1]) / 2;
            bar_(BuildPhase::Analysing, both > 0 ? both : 0);
        };
    }

private:
    ProgressCallback bar_;
    std::mutex mutex_;
    double fractions_[2] = {0, 0};
};

int compareFiles(Program& program, const ParsedArgs& parsed, OutputFormat format,
                 const ListChoice& choice) {
    const std::string& pathA = parsed.positional[0];
    const std::string& pathB = parsed.positional[1];
    const std::optional<int> jobs = jobsAsked(parsed);
    if (!jobsSettingIsSound(jobs)) {
        return kExitUsage;
    }
    // The two builds run at once, sharing the workers in proportion to the
    // texts' sizes: on a machine whose cores other work uses too, that was
    // faster than one build after the other with all the workers each (and
    // than both at once with all each), for texts of like sizes and of very
    // unlike ones. One worker asked for: one build after the other. Where
    // both sizes are known before the files are read, the workers start
    // first and set the library up while the files are read.
    const int workers = analysisPoolOptions(jobs).jobs;
    auto workersOfA = [&](std::size_t sizeA, std::size_t sizeB) {
        const double shareA = static_cast<double>(sizeA) /
                              static_cast<double>(std::max<std::size_t>(sizeA + sizeB, 1));
        return std::clamp(static_cast<int>(std::lround(workers * shareA)), 1, workers - 1);
    };
    PreparedWorkers* preparedA = nullptr;
    PreparedWorkers* preparedB = nullptr;
    auto prepareBoth = [&](std::size_t sizeA, std::size_t sizeB) {
        const int workersA = workersOfA(sizeA, sizeB);
        preparedA = &prepareWorkers(program, workersA, sizeA);
        preparedB = &prepareWorkers(program, workers - workersA, sizeB);
    };
    const std::optional<std::size_t> knownA = regularFileSize(pathA);
    const std::optional<std::size_t> knownB = regularFileSize(pathB);
    if (workers > 1 && knownA && knownB) {
        prepareBoth(*knownA, *knownB);
    }
    FileImage imageA;
    FileImage imageB;
    if (!loadFile(pathA, encodingChoice(parsed), imageA) ||
        !loadFile(pathB, encodingChoice(parsed), imageB)) {
        return kExitFileError;
    }
    if (!requireAnalyzer(program.analyzer())) {
        return kExitNoAnalyzer;
    }
    if (parsed.values.count("--list") != 0 && parsed.values.at("--list") == "base") {
        warnWithoutBaseForms(program.analyzer(), "the base lists hold the surface forms");
    }
    Corpus corpusA;
    Corpus corpusB;
    int statusA = 0;
    int statusB = 0;
    if (workers <= 1) {
        statusA =
            buildCorpusOfImage(program, pathA, imageA, corpusA,
                               prepareWorkers(program, 1, imageA.size), terminalProgressBar());
        if (statusA == 0) {
            statusB =
                buildCorpusOfImage(program, pathB, imageB, corpusB,
                                   prepareWorkers(program, 1, imageB.size), terminalProgressBar());
        }
    } else {
        if (preparedA == nullptr) {
            prepareBoth(imageA.size, imageB.size);
        }
        SharedProgress progress(terminalProgressBar());
        std::future<int> other = std::async(std::launch::async, [&] {
            return buildCorpusOfImage(program, pathB, imageB, corpusB, *preparedB,
                                      progress.part(1));
        });
        statusA = buildCorpusOfImage(program, pathA, imageA, corpusA, *preparedA, progress.part(0));
        statusB = other.get();
    }
    if (statusA != 0 || statusB != 0) {
        return statusA != 0 ? statusA : statusB;
    }
    const bool base = parsed.values.count("--list") != 0 && parsed.values.at("--list") == "base";
    TermLists listsA = chosenLists(corpusA, choice, pathA);
    TermLists listsB = chosenLists(corpusB, choice, pathB);
    const TermList& a = base ? listsA.base : listsA.form;
    const TermList& b = base ? listsB.base : listsB.form;
    const std::vector<KeynessRow> rows = compareTermLists(a, b);
    std::string out;
    switch (format) {
    case OutputFormat::Text:
        out = textOf(rows);
        break;
    case OutputFormat::Tsv:
    case OutputFormat::Csv:
        out = tableOf(rows, format);
        break;
    case OutputFormat::Json:
        out = jsonOf(pathA, pathB, a, b, rows);
        break;
    }
    return endRun(writeOut(out) ? 0 : kExitFileError);
}

} // namespace

int runCompareCommand(Program& program, const Args& args) {
    ParsedArgs parsed;
    const char* usage = commandUsage("compare");
    if (!parseArgs(args, corpusCommandOptions({{"--list", {"form", "base"}}, {kStopOption, {}}}),
                   {"--json"}, 2, usage, parsed) ||
        !requestParsedAnalyzer(program, parsed, usage)) {
        return kExitUsage;
    }
    OutputFormat format;
    if (!outputFormatOf(parsed, format)) {
        return kExitUsage;
    }
    // Standard input can be read once: by one of A, B and the stop list.
    int fromStandardInput = 0;
    for (const std::string& path : parsed.positional) {
        fromStandardInput += isStandardInput(path);
    }
    if (parsed.values.count(kStopOption) != 0) {
        fromStandardInput += isStandardInput(parsed.values.at(kStopOption));
    }
    if (fromStandardInput > 1) {
        std::fputs("qelvon: only one of A, B and --stop can be standard input\n", stderr);
        return kExitUsage;
    }
    return withMemoryGuard(parsed.positional[0] + ", " + parsed.positional[1], [&] {
        ListChoice choice;
        if (const int status = readListChoice(parsed, choice); status != 0) {
            return status;
        }
        return compareFiles(program, parsed, format, choice);
    });
}

} // namespace qelvon
