#include "app/commands/output_format.h"

#include <cstdio>

namespace qelvon {

const std::vector<std::string> kFormatNames = {"text", "tsv", "csv", "json"};

bool outputFormatOf(const ParsedArgs& parsed, OutputFormat& format) {
    format = OutputFormat::Text;
    const auto found = parsed.values.find(kFormatOption);
    if (found != parsed.values.end()) {
        const std::string& name = found->second;
        format = name == "tsv"    ? OutputFormat::Tsv
                 : name == "csv"  ? OutputFormat::Csv
                 : name == "json" ? OutputFormat::Json
                                  : OutputFormat::Text;
    }
    if (parsed.has("--json")) {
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
    const std::string value = validUtf8(raw);
    if (!first) {
        text_ += csv_ ? ',' : '\t';
    }
    if (csv_) {
        if (value.find_first_of(",\"\r\n") == std::string_view::npos) {
            text_.append(value);
            return;
        }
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

std::string percentText(double count, double total) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4f", total > 0 ? count / total * 100.0 : 0.0);
    return buffer;
}

} // namespace qelvon
