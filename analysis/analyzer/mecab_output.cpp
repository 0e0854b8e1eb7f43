#include "analysis/analyzer/mecab_output.h"

#include <algorithm>

namespace qelvon {
namespace {

// Where a layout keeps what the fields are made of.
struct Places {
    std::size_t reading;
    std::size_t baseForm;
};
constexpr std::size_t kPartOfSpeechLevels = 4;
constexpr std::size_t kConjugationType = 4;
constexpr std::size_t kConjugationForm = 5;

Places placesOf(MeCabLayout layout) {
    return layout == MeCabLayout::IpaDic ? Places{7, 6} : Places{20, 10};
}

// Where the field that starts at `start` of a feature text ends: at the
// comma after it, or at the text's end. A field that starts with a quote
// runs to its closing quote first ("" inside is a quote of the field).
std::size_t fieldEnd(std::string_view text, std::size_t start) {
    std::size_t i = start;
    if (i < text.size() && text[i] == '"') {
        for (++i; i < text.size(); ++i) {
            if (text[i] == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    ++i;
                    continue;
                }
                break;
            }
        }
    }
    const std::size_t comma = text.find(',', i);
    return comma == std::string_view::npos ? text.size() : comma;
}

// The first fields of a feature text, as views of its bytes: a quoted
// field with its quotes, as MeCab keeps it. Nothing is copied.
class Features {
public:
    static constexpr std::size_t kMost = 32;

    Features(std::string_view text, std::size_t wanted) {
        wanted = std::min(wanted, kMost);
        for (std::size_t i = 0; count_ < wanted;) {
            const std::size_t end = fieldEnd(text, i);
            fields_[count_++] = text.substr(i, end - i);
            if (end >= text.size()) {
                break;
            }
            i = end + 1;
        }
    }

    // The field's raw text; empty past the last one.
    std::string_view raw(std::size_t k) const {
        return k < count_ ? fields_[k] : std::string_view();
    }
    // Whether the field has a value: present, not empty and not "*".
    bool has(std::size_t k) const { return !raw(k).empty() && raw(k) != "*"; }

private:
    std::string_view fields_[kMost];
    std::size_t count_ = 0;
};

// Appends a field's value: a quoted one without its quotes, "" inside as
// one quote, whatever follows its closing quote left out (as MeCab reads
// its own CSV). A tab or a line feed, which only a damaged dictionary
// could hold, would break the output's lines: each becomes a space.
void appendValue(std::string& out, std::string_view raw) {
    if (!raw.empty() && raw.front() == '"') {
        for (std::size_t i = 1; i < raw.size(); ++i) {
            if (raw[i] == '"') {
                if (i + 1 < raw.size() && raw[i + 1] == '"') {
                    ++i;
                } else {
                    break;
                }
            }
            out += raw[i] == '\t' || raw[i] == '\n' ? ' ' : raw[i];
        }
        return;
    }
    const std::size_t start = out.size();
    out.append(raw);
    if (raw.find_first_of("\t\n") != std::string_view::npos) {
        std::replace_if(
            out.begin() + static_cast<std::ptrdiff_t>(start), out.end(),
            [](char c) { return c == '\t' || c == '\n'; }, ' ');
    }
}

} // namespace

std::optional<MeCabLayout> layoutOfFeatureCount(std::size_t count) {
    switch (count) {
    case 9:
        return MeCabLayout::IpaDic;
    case 29:
        return MeCabLayout::UniDic;
    default:
        return std::nullopt;
    }
}

std::size_t countFeatures(std::string_view feature) {
    std::size_t count = 1;
    for (std::size_t end = fieldEnd(feature, 0); end < feature.size();
         end = fieldEnd(feature, end + 1)) {
        ++count;
    }
    return count;
}

MeCabFields fieldsOf(std::string_view feature, MeCabLayout layout) {
    const Places places = placesOf(layout);
    const Features f(feature, std::max(places.reading, places.baseForm) + 1);
    MeCabFields fields;
    fields.readingIsSurface = !f.has(places.reading);
    if (!fields.readingIsSurface) {
        appendValue(fields.reading, f.raw(places.reading));
    }
    std::string& out = fields.rest;
    out += '\t';
    bool first = true;
    for (std::size_t level = 0; level < kPartOfSpeechLevels; ++level) {
        if (f.has(level)) {
            if (!first) {
                out += '/';
            }
            appendValue(out, f.raw(level));
            first = false;
        }
    }
    out += '\t';
    if (f.has(kConjugationType)) {
        appendValue(out, f.raw(kConjugationType));
    }
    out += '\t';
    if (f.has(kConjugationForm)) {
        appendValue(out, f.raw(kConjugationForm));
    }
    out += " \n";
    fields.baseIsSurface = !f.has(places.baseForm);
    if (!fields.baseIsSurface) {
        appendValue(fields.base, f.raw(places.baseForm));
    }
    return fields;
}

void MeCabTokenWriter::write(std::string& out, std::string* base, std::string_view surface,
                             std::string_view feature) {
    auto found = known_.find(feature.data());
    if (found == known_.end() || found->second.feature != feature) {
        found = known_
                    .insert_or_assign(feature.data(),
                                      Known{std::string(feature), fieldsOf(feature, layout_)})
                    .first;
    }
    const MeCabFields& fields = found->second.fields;
    out.append(surface);
    out += '\t';
    out.append(fields.readingIsSurface ? surface : std::string_view(fields.reading));
    out.append(fields.rest);
    if (base != nullptr) {
        base->assign(fields.baseIsSurface ? surface : std::string_view(fields.base));
    }
}

void appendTokenLine(std::string& out, std::string_view surface, std::string_view feature,
                     MeCabLayout layout) {
    const MeCabFields fields = fieldsOf(feature, layout);
    out.append(surface);
    out += '\t';
    out.append(fields.readingIsSurface ? surface : std::string_view(fields.reading));
    out.append(fields.rest);
}

void appendBaseForm(std::string& out, std::string_view surface, std::string_view feature,
                    MeCabLayout layout) {
    const MeCabFields fields = fieldsOf(feature, layout);
    out.append(fields.baseIsSurface ? surface : std::string_view(fields.base));
}

bool isLeftOutToken(std::string_view surface) {
    return !surface.empty() && surface.find_first_not_of("\r\f") == std::string_view::npos;
}

} // namespace qelvon
