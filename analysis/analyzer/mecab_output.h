// MeCab's tokens written as the ChaSen output option writes them
// (analyzer_arguments.h), so that the rest of the program reads MeCab's
// output as it reads ChaSen's: "surface\treading\tpart of speech\t
// conjugation type\tconjugation form \n" for each token.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace qelvon {

// The feature layouts of the dictionaries MeCab is known to be used with.
// In both the part of speech is the first four features (the levels that
// are "*" left out, the others joined by '/'), the conjugation type the
// fifth and the conjugation form the sixth ("*" written as empty).
//   IpaDic  (mecab-ipadic-utf8, mecab-naist-jdic): 9 features; the reading
//           is the eighth (読み), the base form the seventh (原形).
//   UniDic  (unidic-mecab 3.x): 29 features; the reading is the 21st (kana,
//           仮名形出現形), the base form the 11th (orthBase, 書字形基本形).
// An unknown word has fewer features (7 in IPAdic, 6 in UniDic): its
// reading and its base form are then its surface form, as they are where
// the feature is "*".
enum class MeCabLayout { IpaDic, UniDic };

// The layout whose known words have this many features; nothing for
// another count.
std::optional<MeCabLayout> layoutOfFeatureCount(std::size_t count);

// The number of features in MeCab's feature text. Its fields are
// comma-separated; one that holds a comma is quoted ("...", with "" for a
// quote inside), as UniDic's lemmas sometimes are.
std::size_t countFeatures(std::string_view feature);

// Appends the token's line: the surface form, then its fields as above.
void appendTokenLine(std::string& out, std::string_view surface, std::string_view feature,
                     MeCabLayout layout);

// Appends the token's base form (the surface form where the feature is
// absent or "*"). Both read the features afresh each time; the workers
// write through MeCabTokenWriter, which reads each feature text once.
void appendBaseForm(std::string& out, std::string_view surface, std::string_view feature,
                    MeCabLayout layout);

// What a token's features make of its line and its base form, apart from
// its surface form: the same for every token with these features.
struct MeCabFields {
    bool readingIsSurface = false; // no reading: the surface form stands for it
    std::string reading;
    std::string rest; // "\t" part of speech "\t" type "\t" form " \n"
    bool baseIsSurface = false;
    std::string base;
};
MeCabFields fieldsOf(std::string_view feature, MeCabLayout layout);

// Writes tokens as appendTokenLine and appendBaseForm do, remembering what
// each feature text makes: a dictionary's words come again and again, each
// with the same features, which are then read once.
class MeCabTokenWriter {
public:
    explicit MeCabTokenWriter(MeCabLayout layout = MeCabLayout::IpaDic) : layout_(layout) {}
    // Appends the token's line to out and, when base is given, puts its
    // base form there.
    void write(std::string& out, std::string* base, std::string_view surface,
               std::string_view feature);

private:
    MeCabLayout layout_;
    struct Known {
        std::string feature;
        MeCabFields fields;
    };
    // By the address of the feature text (MeCab's, in its dictionary), the
    // text itself kept to tell a text that came again from another at
    // the same address.
    std::unordered_map<const char*, Known> known_;
};

// Whether the token is one that ChaSen never gives, so that MeCab's output
// leaves it out too: MeCab makes a token of a carriage return and of a
// form feed, which ChaSen reads as white space (a CR ends a line for it,
// in a CR LF file too).
bool isLeftOutToken(std::string_view surface);

} // namespace qelvon
