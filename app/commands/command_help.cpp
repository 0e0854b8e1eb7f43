/*
 * Holds the help and usage texts of the commands in one table and puts them together on request. A
 * row carries what is particular to a command, while the sections several commands share are
 * separate constants that helpOf appends according to the command's name. commandUsage returns a
 * row's usage as it stands, commandHelp returns a text assembled once and kept, and programUsage
 * strings the usages together anew at each call. A new command therefore needs a row here and a
 * look at the name tests in helpOf.
 */
#include "app/commands/command_help.h"

#include <array>

namespace qelvon {

namespace {

// The pointers refer to string literals, so nothing is owned or freed. usage has neither the
// "usage: " prefix nor a final line break, because helpOf and programUsage add them; help must end
// with a line break, because the shared sections are joined straight onto it.
struct CommandText {
    const char* name;
    const char* usage;
    const char* help;
};

// Option names fill a column of 19 characters, here as in the other sections and the table. The
// longest, "  --dictionary DIR", takes 18 and leaves a single space, so a longer name would mean
// shifting every section.
constexpr char kFileHelp[] =
    "  FILE             the text file; - reads standard input (a file named -\n"
    "                   is ./-)\n"
    "  --encoding E     what it is in: auto (the default), cp932, utf-8, utf-16\n"
    "                   or euc-jp\n";

// Used for compare, which names its files A and B and explains - in its own text, so kFileHelp
// would not fit it.
constexpr char kEncodingHelp[] =
    "  --encoding E     what the files are in: auto (the default), cp932, utf-8,\n"
    "                   utf-16 or euc-jp\n";

// The backslashes are doubled for the compiler: the reader sees \t, \n, \r and \\.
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

// The match is on the beginning, so --pos 名詞 also takes a token shown as 名詞/固有名詞/人名.
constexpr char kPosHelp[] =
    "  --pos P[,P...]   only the tokens whose part of speech (the third field, as\n"
    "                   the pos list shows it, e.g. 名詞/固有名詞/人名) begins with\n"
    "                   one of the P; a P that begins none is said on stderr\n";

// The array size is written out and has to change with the number of rows: too small does not
// compile, too large leaves rows with null pointers that find would compare as strings. The order
// of the rows is the order programUsage prints. Continuation lines in a usage carry their own
// indentation, made for a first line that starts after "usage: ": analyze's 22 spaces are those 7
// characters plus the 15 of "qelvon analyze ".
const std::array<CommandText, 7> kCommands = {{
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
     "qelvon search [--field form|base|pos|conj] [--all] [--pos P[,P...]]\n"
     "                     [--encoding E] [--jobs N] [--analyzer K] [--dictionary DIR]\n"
     "                     [--format text|tsv|csv|json] [--json] TERMS FILE",
     "Prints the sentences of FILE whose tokens match one of the comma-separated\n"
     "TERMS, each with its number (TSV and CSV: sentence number and text). Terms\n"
     "joined by + must all be in the sentence: 猫+吾輩,犬 finds the sentences with\n"
     "猫 and 吾輩, and those with 犬.\n"
     "  --field form     形態: the surface form equals the term (the default)\n"
     "  --field base     原形: the base form equals the term\n"
     "  --field pos      品詞: the part of speech begins with the term\n"
     "  --field conj     活用: the conjugation type (・ read as /) begins with it\n"
     "  --all            only the sentences that hold every one of the TERMS\n"},
    {"kwic",
     "qelvon kwic [--field form|base|pos] [--width N] [--pos P[,P...]]\n"
     "                   [--sort key|left|right] [--encoding E] [--jobs N] [--analyzer K]\n"
     "                   [--dictionary DIR] [--format text|tsv|csv|json] [--json] TERMS FILE",
     "Prints every token of FILE that matches one of the comma-separated TERMS\n"
     "(the key), in file order, with its context: the words before and after it\n"
     "in its sentence, at most N characters each, line breaks left out. Text: the\n"
     "left context right-aligned to the width of N full-width characters (a\n"
     "full-width character two columns, ASCII and half-width kana one, as a\n"
     "terminal shows them), the key between two spaces, the right context. TSV\n"
     "and CSV: sentence, line (in FILE, from 1), left, key, right; JSON the same\n"
     "as \"hits\", with \"path\" and \"count\". Terms joined by + take the keys\n"
     "from the sentences that hold them all.\n"
     "  --field form     形態: the surface form equals the term (the default)\n"
     "  --field base     原形: the base form equals the term\n"
     "  --field pos      品詞: the part of speech begins with the term\n"
     "  --width N        the context's characters on each side (default 20)\n"
     "  --sort key       by the key; left: by the words before it, the nearest\n"
     "                   first; right: by the words after it; ties in file order\n"},
    {"compare",
     "qelvon compare [--list form|base] [--pos P[,P...]] [--stop FILE]\n"
     "                      [--encoding E] [--jobs N] [--analyzer K] [--dictionary DIR]\n"
     "                      [--format text|tsv|csv|json] [--json] A B",
     "Compares the term lists of the files A and B: for every term of either, its\n"
     "count in A and in B, its rate per 10,000 tokens of each list, Dunning's\n"
     "log-likelihood G² (expected counts E_A = total_A (a + b) / (total_A +\n"
     "total_B), E_B likewise; G² = 2 (a ln(a / E_A) + b ln(b / E_B)), a count of\n"
     "0 adding nothing) and the side whose rate is higher, A or B (= where the\n"
     "rates are equal, with G² 0); the most characteristic first, by G², then by\n"
     "term. Text: those figures a line, tab-separated, rates and G² to two\n"
     "decimals; TSV and CSV with a header row; JSON: a, b, totalA, totalB and\n"
     "terms.\n"
     "  --list form      形態: surface forms (the default)\n"
     "  --list base      原形: base forms\n"
     "  --stop FILE      leaves out the terms FILE lists, one a line\n"
     "  A, B             the two files; one of them (or the stop file) may be -\n"},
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

// Matches the whole name, case included, so neither "Count" nor "coun" finds a row. The pointer
// leads into the static table and stays valid for the rest of the run.
const CommandText* find(std::string_view command) {
    for (const CommandText& c : kCommands) {
        if (command == c.name) {
            return &c;
        }
    }
    return nullptr;
}

// Joins the parts in a fixed order: usage, the command's own text, its input, the analysis
// options, the output format, the exit statuses. For count that means kFileHelp and kFormatHelp;
// for compare, kEncodingHelp, kPosHelp, kAnalysisHelp and kFormatHelp; for snapshot, no shared
// section at all.
std::string helpOf(const CommandText& c) {
    std::string out = "usage: ";
    out += c.usage;
    out += "\n\n";
    out += c.help;
    // A string_view makes the == tests below compare characters; on the bare const char* they
    // would compare addresses.
    const std::string_view name = c.name;
    if (name != "snapshot" && name != "compare") {
        out += kFileHelp;
    } else if (name == "compare") {
        out += kEncodingHelp;
    }
    // Decides two things that have to agree: whether the analysis options are explained and
    // whether exit status 3 is listed.
    const bool analyses =
        name == "analyze" || name == "search" || name == "kwic" || name == "compare";
    if (analyses) {
        out += kPosHelp;
        out += kAnalysisHelp;
    }
    // snapshot writes a picture, so the text formats do not apply to it.
    if (name != "snapshot") {
        out += kFormatHelp;
    }
    // The sentence is left open here, without a full stop, for the next statement to end it with
    // either status 3 or a plain stop.
    out += "\nExit status: 0 done; 1 a file could not be read or the output not written\n"
           "(or memory ran out); 2 a usage error";
    out += analyses ? "; 3 no analyzer, or one that cannot start.\n" : ".\n";
    return out;
}

} // namespace

// The usage of the counter window is not in the table, so it cannot be had from here; programUsage
// writes it out itself.
const char* commandUsage(std::string_view command) {
    const CommandText* c = find(command);
    return c != nullptr ? c->usage : nullptr;
}

const char* commandHelp(std::string_view command) {
    // Static because the function returns a pointer into these strings: a text built in a local
    // variable would be gone by the time the caller printed it. The lambda runs once, at the first
    // call, and builds the texts of all the commands; the language makes that safe when threads
    // call at the same time.
    static const std::array<std::string, kCommands.size()> texts = [] {
        std::array<std::string, kCommands.size()> t;
        for (std::size_t i = 0; i < kCommands.size(); ++i) {
            t[i] = helpOf(kCommands[i]);
        }
        return t;
    }();
    // Searches by index instead of through find, since texts[i] was made from kCommands[i] and the
    // position is what links the two.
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
        // Seven spaces, the width of "usage: ", put each command under the first line's qelvon.
        out += "       ";
        out += c.usage;
        out += '\n';
    }
    out += "       qelvon --version\n"
           "       qelvon --help\n";
    return out;
}

} // namespace qelvon
