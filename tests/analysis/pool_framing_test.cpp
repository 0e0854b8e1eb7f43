// The worker protocol's framing on the program's side: pieces sent in
// parts however little the socket takes at a time, the messages a worker
// sends cut out of bytes however they arrive, frames no worker sends
// refused; on bytes and on a socket pair, without a process.
#include "analysis/analyzer/analyzer_pool.h"
#include "analysis/analyzer/pool_framing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace qelvon {
namespace {

// The default length stands for the size of the body. Any other value goes into the header as it
// is, so a frame can claim more bytes than follow it.
std::string frame(WorkerMessage type, std::uint64_t id, std::string_view body = {},
                  std::uint64_t length = ~std::uint64_t{0}) {
    WorkerHeader header;
    header.type = static_cast<std::uint32_t>(type);
    header.id = id;
    header.length = length == ~std::uint64_t{0} ? body.size() : length;
    // The header travels as its bytes in memory, so a frame has the layout and byte order of the
    // machine the test runs on.
    std::string out(reinterpret_cast<const char*>(&header), sizeof header);
    out.append(body);
    return out;
}

// Since 7 * 256 is a multiple of 256, i * 7 alone would repeat every 256 bytes. The slow step of i
// / 251 makes bytes 256 apart differ, so a block that is lost or sent twice shows up in a
// comparison.
std::string pattern(std::size_t size, char seed) {
    std::string out(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        out[i] = static_cast<char>(seed + i * 7 + i / 251);
    }
    return out;
}

// Keeps what a test compares of a message, because readInChunks reuses one ReceivedMessage for all
// of them.
struct Taken {
    WorkerMessage type;
    std::uint64_t id;
    std::string body;
    bool receivedWhole; // the body came in a string of its own
    // Compares receivedWhole too, so an expected list also fixes which way each body came in.
    bool operator==(const Taken&) const = default;
};

// Feeds bytes to the reader `chunk` bytes at a time (as much as its space
// takes), taking every message after each; stops at an invalid frame.
std::vector<Taken> readInChunks(MessageReader& reader, std::string_view bytes, std::size_t chunk,
                                bool& invalid) {
    std::vector<Taken> taken;
    invalid = false;
    ReceivedMessage message;
    std::size_t at = 0;
    while (at < bytes.size() && !invalid) {
        // The space is asked for again before each copy, since received() uses up part of what was
        // offered before.
        std::span<char> space = reader.space();
        EXPECT_FALSE(space.empty());
        // The copy is held to the smallest of the chunk, the space offered and the bytes left. As
        // long as the space is not empty, n is at least 1 and the loop moves on.
        const std::size_t n = std::min({chunk, space.size(), bytes.size() - at});
        std::memcpy(space.data(), bytes.data() + at, n);
        reader.received(n);
        at += n;
        // One chunk can complete several messages, or none, so messages are taken until the reader
        // says None. Stopping after the first would leave the others waiting for bytes that may
        // not come.
        for (;;) {
            const MessageReader::Next next = reader.next(message);
            if (next == MessageReader::Next::None) {
                break;
            }
            if (next == MessageReader::Next::Invalid) {
                invalid = true;
                break;
            }
            // Looked at before takeBody is called below, so that taking the body cannot change the
            // answer.
            const bool whole = !message.longBody.empty();
            taken.push_back({static_cast<WorkerMessage>(message.header.type), message.header.id,
                             message.takeBody(), whole});
        }
    }
    return taken;
}

TEST(MessageReader, CutsMessagesOutOfBytesHoweverTheyArrive) {
    // A short output, one longer than the reader's buffer but short enough
    // to go through it, and one long enough to be received on its own.
    const std::string shortOutput = "\x94\x4c\tneko\n" + std::string("EOS\n");
    const std::string middle = pattern(100000, 'm');
    const std::string longOutput = pattern(300000, 'L');
    // The short Output after the 300000-byte one shows that the reader finds the next header once
    // a body has been received on its own. Alive and NoOutput share the id 2: both are handed on,
    // and the reader does not pair them up.
    const std::string stream =
        frame(WorkerMessage::Ready, 0) + frame(WorkerMessage::Output, 1, shortOutput) +
        frame(WorkerMessage::Alive, 2) + frame(WorkerMessage::NoOutput, 2) +
        frame(WorkerMessage::Output, 3, middle) + frame(WorkerMessage::Output, 4, longOutput) +
        frame(WorkerMessage::OutOfMemory, 5) + frame(WorkerMessage::Output, 6, "EOS\n");
    const std::vector<Taken> expected = {
        {WorkerMessage::Ready, 0, "", false},       {WorkerMessage::Output, 1, shortOutput, false},
        {WorkerMessage::Alive, 2, "", false},       {WorkerMessage::NoOutput, 2, "", false},
        {WorkerMessage::Output, 3, middle, false},  {WorkerMessage::Output, 4, longOutput, true},
        {WorkerMessage::OutOfMemory, 5, "", false}, {WorkerMessage::Output, 6, "EOS\n", false},
    };
    // A chunk of 1 puts a break at every byte, inside headers as well as bodies. The size of the
    // whole stream offers as much as the reader has space for each time. The messages, and the way
    // each body came in, must be the same for all of them.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{23}, std::size_t{24}, std::size_t{25},
                              std::size_t{4093}, std::size_t{65536}, stream.size()}) {
        SCOPED_TRACE(chunk);
        MessageReader reader;
        bool invalid = false;
        EXPECT_EQ(readInChunks(reader, stream, chunk, invalid), expected);
        EXPECT_FALSE(invalid);
        ReceivedMessage message;
        EXPECT_EQ(reader.next(message), MessageReader::Next::None) << "nothing is left";
    }
}

// An Output's base forms travel at the end of its body; the header says
// how many bytes they take, for a short output and one received on its own.
TEST(MessageReader, AnOutputsBaseFormsComeApartFromItsText) {
    const std::string text = pattern(300000, 'T');
    // The two outputs take the two ways a body can come in: the short one through the reader's
    // buffer, the one of 300000 bytes in a string of its own.
    for (const std::string& output : {std::string("a\tr\tp\t\t \nEOS\n"), text}) {
        std::string bytes = frame(WorkerMessage::Output, 1, output + "\ngo\n");
        WorkerHeader header;
        std::memcpy(&header, bytes.data(), sizeof header);
        // The base forms "\ngo\n" are 4 bytes. The header's length already covers output and base
        // forms together, so only detail has to be set, and it is patched into the finished bytes
        // because frame() has no argument for it.
        header.detail = 4;
        std::memcpy(bytes.data(), &header, sizeof header);
        MessageReader reader;
        ASSERT_NE(reader.space().size(), 0u);
        std::size_t at = 0;
        ReceivedMessage message;
        MessageReader::Next next = MessageReader::Next::None;
        // The loop ends at the first message or at a refusal; the assertion after it tells the two
        // apart, and also fails if the bytes run out first.
        while (next == MessageReader::Next::None && at < bytes.size()) {
            const std::span<char> into = reader.space();
            const std::size_t n = std::min(into.size(), bytes.size() - at);
            std::memcpy(into.data(), bytes.data() + at, n);
            reader.received(n);
            at += n;
            next = reader.next(message);
        }
        ASSERT_EQ(next, MessageReader::Next::Message);
        PieceResult result;
        result.block = message.takeBody();
        // The split is counted from the end of the block. For the short output the block has 17
        // bytes: the last 4 are the base forms and the first 13 the output.
        result.baseFormsLength = message.header.detail;
        EXPECT_EQ(result.output(), output);
        EXPECT_EQ(result.baseForms(), "\ngo\n");
    }
    // Base forms longer than the body, or on a message without one, are no
    // message a worker sends.
    for (WorkerMessage type : {WorkerMessage::Output, WorkerMessage::NoOutput}) {
        // A detail of 4 is more than the 3 bytes of "abc", and more than the empty body of
        // NoOutput.
        std::string bytes = frame(type, 1, type == WorkerMessage::Output ? "abc" : "");
        WorkerHeader header;
        std::memcpy(&header, bytes.data(), sizeof header);
        header.detail = 4;
        std::memcpy(bytes.data(), &header, sizeof header);
        MessageReader reader;
        bool invalid = false;
        EXPECT_TRUE(readInChunks(reader, bytes, 7, invalid).empty());
        EXPECT_TRUE(invalid) << static_cast<int>(type);
    }
}

// The cuts fall after one byte, one byte before the header is whole, between header and body, and
// one byte before the end. Too few bytes are not an error: the reader reports None and keeps what
// it has, so the same reader completes the message when the rest comes.
TEST(MessageReader, AMessageCutShortIsNotTaken) {
    const std::string whole = frame(WorkerMessage::Output, 1, "abc");
    for (std::size_t cut :
         {std::size_t{1}, sizeof(WorkerHeader) - 1, sizeof(WorkerHeader), whole.size() - 1}) {
        MessageReader reader;
        bool invalid = false;
        EXPECT_TRUE(readInChunks(reader, whole.substr(0, cut), 7, invalid).empty()) << cut;
        EXPECT_FALSE(invalid);
        // The rest arrives later.
        const std::vector<Taken> rest = readInChunks(reader, whole.substr(cut), 7, invalid);
        // Stops the test here if nothing was taken, since rest[0] is read next.
        ASSERT_EQ(rest.size(), 1u) << cut;
        EXPECT_EQ(rest[0].body, "abc");
    }
}

TEST(MessageReader, FramesNoWorkerSendsAreRefusedAfterTheMessagesBeforeThem) {
    struct Case {
        const char* what;
        std::string frame;
    };
    const Case cases[] = {
        {"type 0", frame(static_cast<WorkerMessage>(0), 1)},
        {"a piece, which only the program sends", frame(WorkerMessage::Piece, 1, "x")},
        {"a type no longer sent", frame(static_cast<WorkerMessage>(7), 1)},
        {"an unknown type", frame(static_cast<WorkerMessage>(200), 1)},
        {"a body on Ready", frame(WorkerMessage::Ready, 0, "x")},
        {"a body on Alive", frame(WorkerMessage::Alive, 1, "x")},
        {"a body on NoOutput", frame(WorkerMessage::NoOutput, 1, "x")},
        {"a body on OutOfMemory", frame(WorkerMessage::OutOfMemory, 1, "x")},
        // Longer than any memory: it must not be allocated.
        {"an output of 2^63 bytes", frame(WorkerMessage::Output, 1, "", std::uint64_t{1} << 63)},
        {"an output past the reader's limit", frame(WorkerMessage::Output, 1, "", 1001)},
    };
    for (const Case& c : cases) {
        // The last two cases send a header and no body, so the reader has to refuse them by the
        // length alone, before it waits for or makes room for the bytes. 1001 is one past the
        // limit given here.
        MessageReader reader(1000);
        bool invalid = false;
        // Each bad frame follows a good message in the same stream. The good one must still be
        // handed out, and exactly once.
        const std::vector<Taken> taken =
            readInChunks(reader, frame(WorkerMessage::Output, 9, "ok") + c.frame, 5, invalid);
        EXPECT_TRUE(invalid) << c.what;
        ASSERT_EQ(taken.size(), 1u) << c.what;
        EXPECT_EQ(taken[0].body, "ok");
        ReceivedMessage message;
        EXPECT_EQ(reader.next(message), MessageReader::Next::Invalid) << c.what << ": it stays so";
    }
}

// Drains the writer `take` bytes per send through gather and advance, with
// parts entries per call; returns the bytes sent.
std::string sendInSteps(PieceWriter& writer, std::size_t take, std::size_t parts) {
    std::string sent;
    std::vector<iovec> entries(parts);
    while (writer.hasUnsent()) {
        // gather is called afresh in each round and describes what is unsent from where the last
        // advance stopped, using no more entries than it is given.
        const std::size_t count = writer.gather(entries);
        EXPECT_GE(count, 1u);
        EXPECT_LE(count, parts);
        std::size_t room = take;
        for (std::size_t i = 0; i < count && room > 0; ++i) {
            const std::size_t n = std::min(room, entries[i].iov_len);
            sent.append(static_cast<const char*>(entries[i].iov_base), n);
            room -= n;
        }
        // take - room is what was really sent, which can end inside an entry, in a header as well
        // as in a text. If take is 1000 and only 30 bytes were gathered, room ends at 970 and the
        // writer advances by 30.
        writer.advance(take - room);
    }
    return sent;
}

TEST(PieceWriter, SendsEveryPieceWholeAndInOrderHoweverLittleGoesAtATime) {
    const std::vector<std::string> texts = {"a", pattern(5000, 'p'), "\x94\x4c\n",
                                            pattern(70, 'q')};
    std::string expected;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The pieces carry the ids 10 to 13, in the order they are added below, and the expected
        // bytes are their frames joined with nothing between them.
        expected += frame(WorkerMessage::Piece, 10 + i, texts[i]);
    }
    for (std::size_t take : {std::size_t{1}, std::size_t{13}, std::size_t{24}, std::size_t{25},
                             std::size_t{4096}, expected.size()}) {
        // Few entries split the pieces over several gathers even when take would cover them all;
        // 256 is more than these four pieces need.
        for (std::size_t parts : {std::size_t{2}, std::size_t{3}, std::size_t{256}}) {
            SCOPED_TRACE(testing::Message() << take << " bytes a time, " << parts << " entries");
            PieceWriter writer;
            for (std::size_t i = 0; i < texts.size(); ++i) {
                writer.add(10 + i, texts[i]);
            }
            EXPECT_EQ(sendInSteps(writer, take, parts), expected);
            // Sending does not take a piece off the writer. It stays counted until popAnswered or
            // takeAll removes it, so that it can be given back if the worker fails.
            EXPECT_EQ(writer.count(), texts.size()) << "sent, not yet answered";
        }
    }
}

TEST(PieceWriter, OnlyTheOldestPieceSentWholeIsInTurnForAnAnswer) {
    PieceWriter writer;
    EXPECT_FALSE(writer.isInTurn(0)) << "nothing was given";
    writer.add(4, "abc");
    writer.add(5, "de");
    // bytes() counts the texts and not the headers: 3 for "abc" and 2 for "de".
    EXPECT_EQ(writer.bytes(), 5u);
    EXPECT_FALSE(writer.isInTurn(4)) << "not sent yet";
    // Sends the header and two of the three bytes of "abc". The advance by 1 further down sends
    // the last one, and only then may piece 4 be answered.
    writer.advance(sizeof(WorkerHeader) + 2);
    EXPECT_FALSE(writer.isInTurn(4)) << "the worker cannot have read it whole";
    writer.advance(1);
    EXPECT_TRUE(writer.isInTurn(4));
    EXPECT_FALSE(writer.isInTurn(5)) << "answers come in order";
    EXPECT_EQ(writer.popAnswered(), 4u);
    EXPECT_FALSE(writer.isInTurn(5)) << "not sent yet";
    // Answering piece 4 takes its 3 bytes off the sum, which leaves the 2 of "de".
    EXPECT_EQ(writer.bytes(), 2u);
    writer.advance(sizeof(WorkerHeader) + 2);
    EXPECT_TRUE(writer.isInTurn(5));
    EXPECT_FALSE(writer.hasUnsent());

    // Taking the pieces back (the worker failed) leaves the writer as new.
    writer.add(6, "f");
    // Stops inside the header of piece 6. takeAll then returns 5, sent but not answered, and 6,
    // sent in part, in the order they were added.
    writer.advance(3);
    EXPECT_EQ(writer.takeAll(), (std::vector<std::uint64_t>{5, 6}));
    EXPECT_TRUE(writer.empty());
    EXPECT_EQ(writer.bytes(), 0u);
    writer.add(7, "g");
    // The writer must also forget how far it had got: piece 7 starts with its own header from the
    // first byte, not 3 bytes in.
    EXPECT_EQ(sendInSteps(writer, 5, 256), frame(WorkerMessage::Piece, 7, "g"));
}

TEST(PieceWriter, AGroupGoesAsOneMessageAndIsAnsweredPieceByPiece) {
    const std::string long300 = pattern(300, 'g');
    const std::vector<std::string_view> texts = {"ab", "", long300};
    std::string body;
    // The expected body comes from writePieceGroup itself, so this test is about the framing and
    // the answers. The layout of the body is checked in the PieceGroup test.
    writePieceGroup(texts, body);
    PieceWriter writer;
    // The group takes the ids 20, 21 and 22, one for each text, though its single frame carries
    // only the first. The next free id is therefore 23. An empty text takes an id and needs an
    // answer like the others.
    writer.addGroup(20, texts);
    writer.addGroup(23, {"alone"}); // one piece goes as a Piece
    EXPECT_EQ(writer.count(), 4u);
    // The sum is 2 + 0 + 300 for the group and 5 for "alone".
    EXPECT_EQ(writer.bytes(), 307u);
    EXPECT_FALSE(writer.isInTurn(20)) << "not sent yet";
    EXPECT_EQ(sendInSteps(writer, 7, 3), frame(WorkerMessage::PieceGroup, 20, body) +
                                             frame(WorkerMessage::Piece, 23, "alone"));
    EXPECT_FALSE(writer.isInTurn(21)) << "answers come in order";
    EXPECT_TRUE(writer.isInTurn(20));
    EXPECT_EQ(writer.popAnswered(), 20u);
    EXPECT_TRUE(writer.isInTurn(21));
    EXPECT_EQ(writer.popAnswered(), 21u);
    EXPECT_EQ(writer.count(), 2u);
    // Two of the group's three pieces are answered, yet none of its 302 bytes are taken off,
    // because the group's text is held as a whole until its last answer.
    EXPECT_EQ(writer.bytes(), 307u) << "the group's room is given back once it is answered";
    // The worker fails in the middle of the group: what is not answered
    // comes back, the rest of the group and the piece after it.
    EXPECT_EQ(writer.takeAll(), (std::vector<std::uint64_t>{22, 23}));
    EXPECT_EQ(writer.count(), 0u);
    EXPECT_EQ(writer.bytes(), 0u);

    // A group after takeAll works as on a new writer. Here both pieces are answered, so the last
    // popAnswered brings bytes() back to 0.
    writer.addGroup(30, {"x", "y"});
    sendInSteps(writer, 1000, 256);
    EXPECT_EQ(writer.popAnswered(), 30u);
    EXPECT_EQ(writer.popAnswered(), 31u);
    EXPECT_TRUE(writer.empty());
    EXPECT_EQ(writer.bytes(), 0u);
}

TEST(PieceGroup, ReadsBackAsItsPiecesAndRefusesABodyThatIsNone) {
    const std::string long200 = pattern(200, 'r');
    const std::vector<std::string_view> texts = {"\x94\x4c", "", "a\nb", long200};
    std::string body;
    writePieceGroup(texts, body);
    std::vector<std::string_view> read;
    ASSERT_TRUE(readPieceGroup(body, read));
    // Compares the texts the views point at, so an empty piece has to come back as an empty view
    // in its place and not be left out.
    EXPECT_EQ(read, texts);

    // The strings with a length given need it where a zero byte would otherwise end them. "aaa"
    // and "ab" are literals of their own because a hex escape takes in every hex digit that
    // follows, and a and b are hex digits. In the third body the count is 2 and the lengths are 1
    // and 1, but 3 bytes follow.
    const std::string bad[] = {
        "",                   // no count
        std::string("\0", 1), // no piece
        std::string("\x02\x01\x01"
                    "aaa"), // lengths that add up to less than the rest
        std::string("\x02\x01\x02"
                    "ab"),          // to more
        std::string("\x05\x01", 2), // more pieces than bytes
        std::string("\x01\x80", 2), // a length cut short
    };
    for (const std::string& b : bad) {
        EXPECT_FALSE(readPieceGroup(b, read)) << testing::PrintToString(b);
    }
}

TEST(WorkerSocket, PiecesGoAndMessagesComeOverASocketPair) {
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    const int program = ends[0];
    const int worker = ends[1];
    // Only the program's end is non-blocking. This one thread plays both sides, so a sendSome that
    // waited for room would never return. The worker's end stays blocking, so the reads below wait
    // for bytes.
    ASSERT_EQ(fcntl(program, F_SETFL, O_NONBLOCK), 0);

    // More than the socket holds: sendSome sends what it takes and stops.
    const std::string big = pattern(1 << 22, 'b');
    PieceWriter writer;
    writer.add(1, "short");
    writer.add(2, big);
    // A full socket is no failure: sendSome returns true and leaves the rest to be sent later.
    // False is kept for a worker that has gone, as at the end of this test.
    ASSERT_TRUE(writer.sendSome(program));
    EXPECT_TRUE(writer.hasUnsent()) << "the socket is full";
    std::string arrived;
    const std::string expected =
        frame(WorkerMessage::Piece, 1, "short") + frame(WorkerMessage::Piece, 2, big);
    char buffer[1 << 16];
    // Each read makes room in the socket and the sendSome after it fills that room again, until
    // both frames have arrived whole.
    while (arrived.size() < expected.size()) {
        ssize_t n = read(worker, buffer, sizeof buffer);
        ASSERT_GT(n, 0);
        arrived.append(buffer, static_cast<std::size_t>(n));
        ASSERT_TRUE(writer.sendSome(program));
    }
    // Compared inside EXPECT_TRUE so that a failure does not print four megabytes of text.
    EXPECT_TRUE(arrived == expected);
    EXPECT_FALSE(writer.hasUnsent());

    MessageReader reader;
    // An open socket with nothing to read gives Nothing, which must stay distinct from the Ended
    // that a closed one gives below.
    EXPECT_EQ(reader.receive(program), MessageReader::Received::Nothing);
    const std::string answers =
        frame(WorkerMessage::Ready, 0) + frame(WorkerMessage::Output, 1, "EOS\n");
    ASSERT_EQ(write(worker, answers.data(), answers.size()), static_cast<ssize_t>(answers.size()));
    // One receive can bring in several messages. Both are then cut out by next without another
    // read from the socket.
    EXPECT_EQ(reader.receive(program), MessageReader::Received::Some);
    ReceivedMessage message;
    ASSERT_EQ(reader.next(message), MessageReader::Next::Message);
    EXPECT_EQ(message.header.type, static_cast<std::uint32_t>(WorkerMessage::Ready));
    ASSERT_EQ(reader.next(message), MessageReader::Next::Message);
    EXPECT_EQ(message.takeBody(), "EOS\n");
    EXPECT_EQ(reader.next(message), MessageReader::Next::None);

    close(worker);
    // Everything sent before the close was already received, so the reader meets the end at once.
    EXPECT_EQ(reader.receive(program), MessageReader::Received::Ended);
    // All earlier pieces were sent, so a new one is needed to make sendSome write at all. A plain
    // write to a socket whose other end is closed raises SIGPIPE, which by default ends the
    // process; sendSome has to report the loss by returning false instead.
    writer.add(3, "x");
    EXPECT_FALSE(writer.sendSome(program)) << "the worker has gone";
    close(program);
}

} // namespace
} // namespace qelvon
