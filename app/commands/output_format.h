// The forms a command's result is printed in: its own text, a table as TSV
// or CSV, or JSON; and the writing of those tables.
#pragma once

#include "app/commands/engine_command_support.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelvon {

enum class OutputFormat { Text, Tsv, Csv, Json };

// The values of --format.
extern const std::vector<std::string> kFormatNames;
inline constexpr char kFormatOption[] = "--format";

// The format a value of --format names, or nullopt for none of kFormatNames.
std::optional<OutputFormat> outputFormatNamed(const std::string& name);

// The format a command's options ask for: --format, or --json, which is
// --format json; Text when neither is given. False, after a message, when
// the two disagree.
bool outputFormatOf(const ParsedArgs& parsed, OutputFormat& format);

// A table as TSV or CSV, row by row, every field UTF-8 text.
//   TSV: fields joined by tabs, rows ended by a line feed; a tab, a line
//        feed, a carriage return and a backslash inside a field are
//        written as \t, \n, \r and \\, so that every row is one line.
//   CSV: as RFC 4180 has it, rows ended by CR LF; a field that holds a
//        comma, a double quote, a CR or a LF is quoted, its quotes doubled.
//        The text starts with a UTF-8 byte-order mark, from which
//        spreadsheet programs tell that it is UTF-8.
class TableWriter {
public:
    // format is Tsv or Csv; kMoreRows for rows that follow those of another
    // writer (no second byte-order mark).
    enum Start : bool { kStartOfText = true, kMoreRows = false };
    explicit TableWriter(OutputFormat format, Start start = kStartOfText);
    void row(std::initializer_list<std::string_view> fields);
    void row(const std::vector<std::string>& fields);
    const std::string& text() const { return text_; }

private:
    void field(std::string_view value, bool first);
    void endRow();

    bool csv_;
    std::string text_;
};

// A share of a total in per cent, as the tables give it: four decimals.
std::string percentText(double count, double total);

} // namespace qelvon
