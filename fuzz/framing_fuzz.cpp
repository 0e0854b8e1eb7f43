// The worker protocol's framing on the program's side, without a process.
// The input describes a byte stream from a worker: raw bytes (any framing,
// or none) and well-formed messages, some with bodies long enough to be
// received on their own. The stream is fed to a MessageReader in chunks
// whose sizes the input chooses, and what it takes is checked against a
// plain reading of the whole stream. The same records, as pieces, go
// through a PieceWriter, alone or in groups, that the "socket" takes a few
// bytes of at a time.
// The same bytes, as the body of a NumberedOutput, go through the
// program's check, and a body the check takes is read within its bounds;
// cut into outputs and base-form streams, they are written as a worker
// writes them and must read back as they were.
#include "analysis/analyzer/base_forms.h"
#include "analysis/analyzer/numbered_output.h"
#include "analysis/analyzer/pool_framing.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

void failed(const char* what, int line) {
    std::fprintf(stderr, "framing_fuzz.cpp:%d: check failed: %s\n", line, what);
    std::abort();
}

#define check(condition) ((condition) ? void() : failed(#condition, __LINE__))

using namespace qelvon;

// Bodies longer than this are refused by the reader under test, so that a
// header cannot make it allocate more than a fuzzer's memory.
constexpr std::size_t kLongestBody = 4u << 20;
// Streams stop growing here: a few long bodies are enough.
constexpr std::size_t kLongestStream = 2u << 20;

// A step's size from one byte of input: 1 to 127 bytes, or up to 512 KiB
// in steps of 4 KiB, so that long bodies do not take a run's time.
std::size_t stepSize(std::uint8_t b) {
    return b < 128 ? b + 1u : (b - 127u) * 4096u;
}

// Reads the input from the front.
struct Input {
    const std::uint8_t* data;
    std::size_t size;
    // The next byte; `otherwise` once the input is used up.
    std::uint8_t byte(std::uint8_t otherwise = 0) {
        if (size == 0) {
            return otherwise;
        }
        --size;
        return *data++;
    }
};

void appendHeader(std::string& stream, std::uint32_t type, std::uint64_t id, std::uint64_t length) {
    WorkerHeader header;
    header.type = type;
    header.id = id;
    header.length = length;
    stream.append(reinterpret_cast<const char*>(&header), sizeof header);
}

struct Expected {
    std::uint32_t type;
    std::uint64_t id;
    std::string body;
};

// The messages in the stream read the plain way; `end` says how it ends:
// with nothing left, a message cut short, or a frame no worker sends.
enum class End { Clean, CutShort, Invalid };
std::vector<Expected> readPlainly(std::string_view stream, End& end) {
    std::vector<Expected> messages;
    std::size_t at = 0;
    for (;;) {
        if (stream.size() - at < sizeof(WorkerHeader)) {
            end = at == stream.size() ? End::Clean : End::CutShort;
            return messages;
        }
        WorkerHeader header;
        std::memcpy(&header, stream.data() + at, sizeof header);
        // Ready to OutOfMemory, and NumberedOutput; Output and
        // NumberedOutput have bodies, and only an Output base forms at the
        // end of it.
        const bool known = (header.type >= 2 && header.type <= 6) || header.type == 8;
        const bool output = header.type == 3 || header.type == 8;
        if (!known || (!output && header.length != 0) ||
            header.detail > (header.type == 3 ? header.length : 0) ||
            header.length > kLongestBody) {
            end = End::Invalid;
            return messages;
        }
        if (header.length > stream.size() - at - sizeof header) {
            end = End::CutShort;
            return messages;
        }
        messages.push_back({header.type, header.id,
                            std::string(stream.substr(at + sizeof header,
                                                      static_cast<std::size_t>(header.length)))});
        at += sizeof header + static_cast<std::size_t>(header.length);
    }
}

void checkReader(std::string_view stream, Input& chunks) {
    End end = End::Clean;
    const std::vector<Expected> expected = readPlainly(stream, end);
    MessageReader reader(kLongestBody);
    ReceivedMessage message;
    std::vector<Expected> taken;
    bool invalid = false;
    std::size_t at = 0;
    while (at < stream.size() && !invalid) {
        const std::span<char> space = reader.space();
        check(!space.empty());
        const std::size_t n =
            std::min({stepSize(chunks.byte(255)), space.size(), stream.size() - at});
        std::memcpy(space.data(), stream.data() + at, n);
        reader.received(n);
        at += n;
        for (;;) {
            const MessageReader::Next next = reader.next(message);
            if (next == MessageReader::Next::None) {
                break;
            }
            if (next == MessageReader::Next::Invalid) {
                invalid = true;
                break;
            }
            taken.push_back({message.header.type, message.header.id, message.takeBody()});
            check(taken.size() <= expected.size());
            check(taken.back().type == expected[taken.size() - 1].type);
            check(taken.back().id == expected[taken.size() - 1].id);
            check(taken.back().body == expected[taken.size() - 1].body);
        }
    }
    check(taken.size() == expected.size());
    check(invalid == (end == End::Invalid));
}

void checkWriter(const std::vector<std::string>& texts, Input& steps) {
    // The pieces go alone or in groups of up to 8, as the input says.
    PieceWriter writer;
    std::string expected;
    std::string body;
    for (std::size_t i = 0; i < texts.size();) {
        const std::size_t n = std::min<std::size_t>(1 + steps.byte() % 8, texts.size() - i);
        std::vector<std::string_view> group(texts.begin() + static_cast<std::ptrdiff_t>(i),
                                            texts.begin() + static_cast<std::ptrdiff_t>(i + n));
        writer.addGroup(i, group);
        if (n == 1) {
            appendHeader(expected, static_cast<std::uint32_t>(WorkerMessage::Piece), i,
                         texts[i].size());
            expected += texts[i];
        } else {
            writePieceGroup(group, body);
            std::vector<std::string_view> read;
            check(readPieceGroup(body, read) && read == group);
            appendHeader(expected, static_cast<std::uint32_t>(WorkerMessage::PieceGroup), i,
                         body.size());
            expected += body;
        }
        i += n;
    }
    check(writer.count() == texts.size());
    std::string sent;
    std::uint64_t answered = 0;
    iovec parts[16];
    while (writer.hasUnsent()) {
        const std::size_t entries = 2 + steps.byte() % 15;
        const std::size_t count = writer.gather(std::span<iovec>(parts, entries));
        check(count >= 1 && count <= entries);
        const std::size_t room = stepSize(steps.byte(255));
        std::size_t took = 0;
        for (std::size_t i = 0; i < count && took < room; ++i) {
            const std::size_t n = std::min(room - took, parts[i].iov_len);
            sent.append(static_cast<const char*>(parts[i].iov_base), n);
            took += n;
        }
        writer.advance(took);
        // The worker answers what it has read whole, now and then.
        while ((steps.byte() & 1) != 0 && writer.isInTurn(answered)) {
            check(writer.popAnswered() == answered);
            ++answered;
        }
        check(!writer.isInTurn(answered + 1));
        check(writer.count() == texts.size() - answered);
    }
    check(sent == expected);
    if ((steps.byte() & 1) != 0) {
        // The worker fails: what it did not answer comes back, in order.
        const std::vector<std::uint64_t> back = writer.takeAll();
        for (std::size_t i = 0; i < back.size(); ++i) {
            check(back[i] == answered + i);
        }
        check(back.size() == texts.size() - answered);
    } else {
        while (writer.isInTurn(answered)) {
            writer.popAnswered();
            ++answered;
        }
        check(answered == texts.size());
    }
    check(writer.empty() && writer.bytes() == 0 && writer.count() == 0);
}

// The bytes as a group's body: the pieces it is read as are its bytes.
void checkPieceGroupBody(std::string_view body) {
    std::vector<std::string_view> pieces;
    if (!readPieceGroup(body, pieces)) {
        return;
    }
    check(!pieces.empty());
    std::size_t total = 0;
    for (std::string_view piece : pieces) {
        check(piece.data() >= body.data() &&
              piece.data() + piece.size() <= body.data() + body.size());
        total += piece.size();
    }
    check(total <= body.size());
    check(pieces.back().data() + pieces.back().size() == body.data() + body.size() ||
          pieces.back().empty());
}

// The bytes as a body checked against a table of tableSize entries: a body
// the check takes reads within its bounds, numbers below the size it says.
void checkNumberedBody(std::string_view body, std::uint64_t tableSize) {
    const NumberedOutputCheck result = checkNumberedOutput(body, tableSize);
    if (!result.valid) {
        return;
    }
    std::uint64_t size = 0;
    readNumberedOutput(
        body,
        [&](std::uint64_t first) {
            check(first == 0 || first == tableSize);
            check(result.newTable == (first == 0));
            size = first;
        },
        [&](std::string_view line, std::string_view base) {
            check(line.data() >= body.data() &&
                  base.data() + base.size() <= body.data() + body.size());
            ++size;
        },
        [&](std::uint64_t n) { check(n < size); });
    check(size == result.tableSize);
}

// The bytes cut at 0x01 into outputs, each with the base-form stream after
// a 0x02 in it, written by one worker's numbering and read back.
void checkNumberedRoundTrip(std::string_view bytes) {
    OutputNumbering numbering;
    std::string body;
    std::uint64_t tableSize = 0;
    std::vector<std::pair<std::string, std::string>> entries;
    std::vector<std::uint32_t> numbers;
    for (std::size_t at = 0; at <= bytes.size();) {
        std::size_t end = bytes.find('\x01', at);
        end = end == std::string_view::npos ? bytes.size() : end;
        std::string_view output = bytes.substr(at, end - at);
        std::string_view baseForms;
        if (const std::size_t split = output.find('\x02'); split != std::string_view::npos) {
            baseForms = output.substr(split + 1);
            output = output.substr(0, split);
        }
        numbering.write(output, baseForms, body);
        const NumberedOutputCheck result = checkNumberedOutput(body, tableSize);
        check(result.valid);
        if (result.newTable) {
            numbers.clear();
        }
        tableSize = result.tableSize;
        std::string read;
        std::string readBases;
        BaseFormStreamReader bases(baseForms);
        readNumberedOutput(
            body, [&](std::uint64_t first) { check(first == numbers.size()); },
            [&](std::string_view line, std::string_view base) {
                numbers.push_back(static_cast<std::uint32_t>(entries.size()));
                entries.emplace_back(line, base);
            },
            [&](std::uint64_t n) {
                check(n < numbers.size());
                const auto& [line, base] = entries[numbers[n]];
                read += line;
                if (!baseForms.empty() && !isClosingOutputLine(line)) {
                    check(base == bases.next());
                } else {
                    check(base.empty());
                }
            });
        check(read == output);
        at = end + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // First: how much of the input describes the stream; the rest chooses
    // the chunks and the writer's steps.
    Input in{data, size};
    const std::size_t describing = std::min<std::size_t>(in.byte() * 16u + in.byte(), in.size);
    Input records{in.data, describing};
    Input chunks{in.data + describing, in.size - describing};

    std::string stream;
    std::vector<std::string> texts;
    while (records.size > 0 && stream.size() < kLongestStream) {
        const std::uint8_t tag = records.byte();
        if ((tag & 0x80) == 0) {
            // Raw bytes, whatever frame they make.
            const std::size_t n = std::min<std::size_t>(tag, records.size);
            stream.append(reinterpret_cast<const char*>(records.data), n);
            texts.emplace_back(reinterpret_cast<const char*>(records.data), n);
            records.data += n;
            records.size -= n;
            continue;
        }
        // A message of type 0 to 9 (2 to 8 are the worker's) with a body
        // of up to 199 bytes or of a multiple of 37 KiB (past the size
        // that is received on its own).
        const std::uint32_t type = (tag & 0x0F) % 10;
        const std::uint64_t id = records.byte();
        const std::uint8_t lengthClass = records.byte();
        const std::size_t length =
            lengthClass < 200 ? lengthClass : (lengthClass - 199u) * 37u * 1024u;
        appendHeader(stream, type, id, (tag & 0x40) != 0 ? length : 0);
        if ((tag & 0x40) != 0) {
            std::string body(length, static_cast<char>(id));
            for (std::size_t i = 0; i < length; i += 997) {
                body[i] = static_cast<char>(i / 997);
            }
            stream += body;
            if (!body.empty()) {
                texts.push_back(std::move(body));
            }
        }
    }
    checkReader(stream, chunks);
    checkWriter(texts, chunks);
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    checkNumberedBody(all.substr(std::min<std::size_t>(1, size)), size > 0 ? data[0] : 0);
    checkNumberedRoundTrip(all);
    checkPieceGroupBody(all);
    return 0;
}
