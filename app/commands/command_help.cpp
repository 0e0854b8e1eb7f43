#include "app/commands/command_help.h"

#include <array>

namespace qelvon {

namespace {

struct CommandText {
    const char* name;
    const char* usage;
    const char* help;
};

constexpr char kFileHelp[] =
    "  FILE             the text file; - reads standard input (a file named -\n"
    "                   is ./-)\n"
    "  --encoding E     what it is in: auto (the default), cp932, utf-8, utf-16\n"
    "                   or euc-jp\n";

constexpr char kFormatHelp[] =
    "  --format F       text (the default), tsv, csv or json. TSV and CSV start\n"
    "                   with a header row; CSV (RFC 4180) with a UTF-8 byte-order\n"
    "                   mark, TSV writes a tab, line break or backslash inside a\n"
    "                   field as \\t, \\n, \\r, \\\\\n"
    "  --json           --format json\n";

constexpr char kAnalysisHelp[] =
    "  --jobs N         analyzer processes at once, 1 to 16 (default: QELVON_JOBS,\n"
    "                   else one for each core)\n"
    "  --analyzer K     chasen or mecab (default: QELVON_ANALYZER, else ChaSen when\n"
    "                   it is installed, else MeCab)\n"
    "  --dictionary DIR MeCab's dictionary folder (IPAdic or UniDic); it chooses\n"
    "                   MeCab\n";

constexpr char kPosHelp[] =
    "  --pos P[,P...]   only the tokens whose part of speech (the third field, as\n"
    "                   the pos list shows it, e.g. 名詞/固有名詞/人名) begins with\n"
    "                   one of the P; a P that begins none is said on stderr\n";

const std::array<CommandText, 5> kCommands = {{
    {"count", "qelvon count [--encoding E] [--format text|tsv|csv|json] [--json] FILE...",
     "Counts the characters of each FILE by class, as the counter window does.\n"
     "TSV and CSV: one row a file, its path and every figure.\n"},
    {"analyze",
     "qelvon analyze [--list form|base|pos|conj] [--order count|term]\n"
     "                      [--pos P[,P...]] [--stop FILE] [--encoding E] [--jobs N]\n"
     "                      [--analyzer K] [--dictionary DIR] [--format text|tsv|csv|json]\n"
     "                      [--json] FILE",
     "Has the analyzer analyse FILE and prints a term list, a term and its count\n"
     "a line\n"
     "(TSV and CSV: term, count and its share of the list's total in per cent;\n"
     "JSON: all four lists).\n"
     "  --list form      形態: surface forms (the first field), the default\n"
     "  --list base      原形: the base forms of the same tokens (the surface form\n"
     "                   where the analyzer gives none, as for an unknown word)\n"
     "  --list pos       品詞: parts of speech and conjugation types (the third\n"
     "                   field and every field after it but the last)\n"
     "  --list conj      活用: conjugation forms (the last field)\n"
     "  --order O        count (the default) or term\n"
     "  --stop FILE      leaves out the terms FILE lists, one a line (in any\n"
     "                   encoding the program reads)\n"},
    {"search",
     "qelvon search [--field form|pos|conj] [--pos P[,P...]] [--encoding E]\n"
     "                     [--jobs N] [--analyzer K] [--dictionary DIR]\n"
     "                     [--format text|tsv|csv|json] [--json] TERMS FILE",
     "Prints the sentences of FILE whose tokens match one of the comma-separated\n"
     "TERMS, each with its number (TSV and CSV: sentence number and text).\n"
     "  --field form     形態: the surface form equals the term (the default)\n"
     "  --field pos      品詞: the part of speech begins with the term\n"
     "  --field conj     活用: the conjugation type (・ read as /) begins with it\n"},
    {"spectrum",
     "qelvon spectrum [--encoding E] [--analyzer K] [--dictionary DIR]\n"
     "                [--format text|tsv|csv|json] [--json] FILE",
     "Prints the spectrum of the histogram of FILE's piece lengths: for each of\n"
     "512 bins its number, magnitude, logarithm of the magnitude and phase.\n"},
    {"snapshot",
     "qelvon snapshot [--scale N] --demo OUT.png\n"
     "       qelvon snapshot --window counter [--encoding E] [--scale N] FILE OUT.png\n"
     "       qelvon snapshot --window analysis [--encoding E] [--size WxH]\n"
     "              [--list form|base|pos|conj] [--order count|term] [--percent]\n"
     "              [--view standard|search] [--sentence N] [--scale N] [--analyzer K]\n"
     "              [--dictionary DIR] FILE OUT.png\n"
     "       qelvon snapshot --window spectrum [--encoding E] [--scale N] FILE OUT.png\n"
     "              [--pointer-x X] [--analyzer K] [--dictionary DIR]",
     "Draws a picture without a display and writes it to OUT.png: the canvas\n"
     "demonstration, or the counter, the analysis or the spectrum window of\n"
     "FILE, at the scale given (else 1).\n"},
}};

const CommandText* find(std::string_view command) {
    for (const CommandText& c : kCommands) {
        if (command == c.name) {
            return &c;
        }
    }
    return nullptr;
}

std::string helpOf(const CommandText& c) {
    std::string out = "usage: ";
    out += c.usage;
    out += "\n\n";
    out += c.help;
    const std::string_view name = c.name;
    if (name != "snapshot") {
        out += kFileHelp;
    }
    if (name == "analyze" || name == "search") {
        out += kPosHelp;
        out += kAnalysisHelp;
    }
    if (name != "snapshot") {
        out += kFormatHelp;
    }
    out += "\nExit status: 0 done; 1 a file could not be read or the output not written\n"
           "(or memory ran out); 2 a usage error";
    out += name == "analyze" || name == "search" ? "; 3 no analyzer, or one that cannot start.\n"
                                                 : ".\n";
    return out;
}

} // namespace

const char* commandUsage(std::string_view command) {
    const CommandText* c = find(command);
    return c != nullptr ? c->usage : nullptr;
}

const char* commandHelp(std::string_view command) {
    static const std::array<std::string, kCommands.size()> texts = [] {
        std::array<std::string, kCommands.size()> t;
        for (std::size_t i = 0; i < kCommands.size(); ++i) {
            t[i] = helpOf(kCommands[i]);
        }
        return t;
    }();
    for (std::size_t i = 0; i < kCommands.size(); ++i) {
        if (command == kCommands[i].name) {
            return texts[i].c_str();
        }
    }
    return nullptr;
}

std::string programUsage() {
    std::string out = "usage: qelvon [--headless] [--encoding E] [--scale N] [--analyzer K]\n"
                      "              [--dictionary DIR] [FILE]\n";
    for (const CommandText& c : kCommands) {
        out += "       ";
        out += c.usage;
        out += '\n';
    }
    out += "       qelvon --version\n"
           "       qelvon --help\n";
    return out;
}

} // namespace qelvon
