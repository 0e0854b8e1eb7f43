/*
 * Turns one finished tally into text for people, cells for a table, or a line of JSON. The text
 * form walks the label tables and pads the labels into a column. The table and JSON forms both
 * draw on countFigures, so their names and order cannot drift apart. Nothing is written here: the
 * caller gets strings and keeps no state between files.
 */
#include "app/commands/count_report.h"

#include "app/commands/engine_command_support.h"
#include "counting/count_labels.h"
#include "platform/text/cp932.h"

#include <cstring>

namespace qelvon {
namespace {

// Every label is as wide in a terminal as it is long in CP932 bytes: a
// double-byte character takes two columns, a single byte (half-width
// katakana included) one.
constexpr std::size_t kLabelColumns = sizeof kHiraganaLabel - 1;

// The padding is worked out on the CP932 bytes, before the conversion: in UTF-8 the byte length no
// longer equals the terminal columns. A label 4 bytes shorter than kLabelColumns gets 4 spaces.
// The test against kLabelColumns matters because the subtraction is unsigned and would wrap to a
// huge count for a longer label. A null unit leaves the number last on the line.
void appendLine(std::string& out, const char* label, std::int64_t value, const char* unit) {
    const std::size_t width = std::strlen(label);
    out.append(width < kLabelColumns ? kLabelColumns - width : 0, ' ');
    out += text::cp932ToUtf8(label);
    out += ' ';
    out += std::to_string(value);
    if (unit != nullptr) {
        out += ' ';
        out += text::cp932ToUtf8(unit);
    }
    out += '\n';
}

} // namespace

std::string formatTallyText(const std::string& path, const CharTally& tally) {
    std::string out = displayPath(path) + '\n';
    for (const CountLine& line : kMainCountLines) {
        appendLine(out, line.label, line.value(tally), nullptr);
    }
    if (tally.unmappedCount > 0) {
        appendLine(out, kUnmappedLabel, tally.unmappedCount, nullptr);
    }
    // The total comes after the counts that make it up and is the one line with a unit; the
    // breakdown lines follow it.
    appendLine(out, kTotalLabel, tally.total(), kCharacterUnit);
    for (const CountLine& line : kBreakdownLines) {
        appendLine(out, line.label, line.value(tally), nullptr);
    }
    return out;
}

// A figure added here appears in the table header, the rows and the JSON together. The names are
// string literals, so the pointers stay valid after the vector is gone.
std::vector<CountFigure> countFigures(const CharTally& tally) {
    return {
        {"kanaCount", tally.kanaCount},         {"doubleByteCount", tally.doubleByteCount},
        {"asciiCount", tally.asciiCount},       {"total", tally.total()},
        {"hiraganaCount", tally.hiraganaCount}, {"level1Count", tally.level1Count},
        {"level2Count", tally.level2Count},     {"katakanaCount", tally.katakanaCount},
        {"nonKanjiCount", tally.nonKanjiCount}, {"unmappedCount", tally.unmappedCount},
    };
}

std::vector<std::string> tallyTableHeader() {
    std::vector<std::string> header{"path"};
    // Only the names are used; the empty tally is there because countFigures needs one.
    for (const CountFigure& figure : countFigures(CharTally{})) {
        header.emplace_back(figure.name);
    }
    header.emplace_back("encoding");
    return header;
}

std::vector<std::string> tallyTableRow(const std::string& path, const CharTally& tally,
                                       text::Encoding encoding) {
    // The cells must match tallyTableHeader one for one: path, figures, encoding. The path goes in
    // unescaped.
    std::vector<std::string> row{path};
    for (const CountFigure& figure : countFigures(tally)) {
        row.push_back(std::to_string(figure.value));
    }
    row.emplace_back(text::encodingName(encoding));
    return row;
}

std::string formatTallyJson(const std::string& path, const CharTally& tally,
                            text::Encoding encoding) {
    std::string out = "{\"path\":" + jsonString(path);
    for (const auto& [key, value] : countFigures(tally)) {
        out += ",\"";
        // The keys are plain ASCII literals and need no escaping, unlike the path, which goes
        // through jsonString.
        out += key;
        out += "\":";
        out += std::to_string(value);
    }
    out += ",\"encoding\":";
    out += jsonString(text::encodingName(encoding));
    out += "}\n";
    return out;
}

} // namespace qelvon
