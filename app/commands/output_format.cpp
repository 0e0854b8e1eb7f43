/*
 * Settles which format a command prints in and writes the rows of the TSV and CSV forms.
 * TableWriter gathers the whole table in one string, which the caller takes with text() after the
 * last row. Both row() overloads send each value through field(), which separates and escapes it,
 * and close with endRow(). The choice between CSV and TSV is made once, in the constructor.
 */
#include "app/commands/output_format.h"

#include <algorithm>
#include <cstdio>

namespace qelvon {

const std::vector<std::string> kFormatNames = {"text", "tsv", "csv", "json"};

std::optional<OutputFormat> outputFormatNamed(const std::string& name) {
    // In the order of kFormatNames.
    constexpr OutputFormat kFormats[] = {OutputFormat::Text, OutputFormat::Tsv, OutputFormat::Csv,
                                         OutputFormat::Json};
    const auto found = std::find(kFormatNames.begin(), kFormatNames.end(), name);
    if (found == kFormatNames.end()) {
        return std::nullopt;
    }
    // The position of the name picks the format: "csv" is at 2, and kFormats[2] is Csv. A format
    // added to one list must be added at the same place in the other.
    return kFormats[found - kFormatNames.begin()];
}

bool outputFormatOf(const ParsedArgs& parsed, OutputFormat& format) {
    format = OutputFormat::Text;
    const auto found = parsed.values.find(kFormatOption);
    if (found != parsed.values.end()) {
        format = outputFormatNamed(found->second).value_or(OutputFormat::Text);
    }
    if (parsed.has("--json")) {
        // --json beside --format json is accepted, as both ask for the same; only a different
        // --format is a conflict.
        if (found != parsed.values.end() && format != OutputFormat::Json) {
            std::fprintf(stderr, "qelvon: --json is --format json; it cannot go with --format %s\n",
                         found->second.c_str());
            return false;
        }
        format = OutputFormat::Json;
    }
    return true;
}

TableWriter::TableWriter(OutputFormat format, Start start) : csv_(format == OutputFormat::Csv) {
    if (csv_ && start == kStartOfText) {
        text_ = "\xEF\xBB\xBF"; // U+FEFF
    }
}

void TableWriter::row(std::initializer_list<std::string_view> fields) {
    bool first = true;
    for (std::string_view value : fields) {
        field(value, first);
        first = false;
    }
    endRow();
}

void TableWriter::row(const std::vector<std::string>& fields) {
    bool first = true;
    for (const std::string& value : fields) {
        field(value, first);
        first = false;
    }
    endRow();
}

void TableWriter::field(std::string_view raw, bool first) {
    // Bytes are made valid first, so that the quoting and escaping below work on the text that is
    // really written.
    const std::string value = validUtf8(raw);
    if (!first) {
        text_ += csv_ ? ',' : '\t';
    }
    if (csv_) {
        if (value.find_first_of(",\"\r\n") == std::string_view::npos) {
            text_.append(value);
            return;
        }
        // For example, a"b,c is written as "a""b,c".
        text_ += '"';
        for (char c : value) {
            if (c == '"') {
                text_ += '"';
            }
            text_ += c;
        }
        text_ += '"';
        return;
    }
    // Going byte by byte cannot split a character, since the bytes of a multibyte UTF-8 character
    // are all 0x80 or above. Doubling the backslash keeps a real tab (\t) apart from a backslash
    // followed by a t (\\t).
    for (char c : value) {
        switch (c) {
        case '\t':
            text_ += "\\t";
            break;
        case '\n':
            text_ += "\\n";
            break;
        case '\r':
            text_ += "\\r";
            break;
        case '\\':
            text_ += "\\\\";
            break;
        default:
            text_ += c;
        }
    }
}

void TableWriter::endRow() {
    text_ += csv_ ? "\r\n" : "\n";
}

// A total of zero gives 0.0000 instead of a division by zero; 1 of 8 gives 12.5000.
std::string percentText(double count, double total) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4f", total > 0 ? count / total * 100.0 : 0.0);
    return buffer;
}

} // namespace qelvon
