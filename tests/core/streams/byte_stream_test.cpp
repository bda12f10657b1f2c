// Tests of the ByteStream text operations and the two in-memory streams.
#include "core/streams/memory_stream.h"
#include "core/streams/string_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tek {
namespace {

// Reads every line the way callers do: test atEnd() before each readLine().
std::vector<std::string> readAllLines(ByteStream& stream, int tabWidth = 0) {
    std::vector<std::string> lines;
    std::string line;
    // The loop tests atEnd() before each read, so a text ending in a terminator gives no empty
    // line after it: "p\rq\rr\r" yields three lines, not four, and empty text yields none.
    while (!stream.atEnd()) {
        stream.readLine(&line, tabWidth);
        lines.push_back(line);
        // Past 10000 lines the loop gives up, so a stream whose atEnd() never turns true fails the
        // comparison instead of looping forever.
        if (lines.size() > 10000)
            break; // a reader that never advances must not hang the test
    }
    return lines;
}

struct LineCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

// gtest calls this to print a parameter, so a failing case shows its name instead of a dump of its
// fields.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadLineTest : public ::testing::TestWithParam<LineCase> {};

// The same text goes through a MemoryStream built over it and a StringStream holding its own copy,
// and both must split it into the same lines.
TEST_P(ReadLineTest, SplitsIntoLinesFromMemoryAndStringStreams) {
    const LineCase& c = GetParam();
    MemoryStream memory(c.text);
    EXPECT_EQ(readAllLines(memory), c.lines);
    StringStream owned(c.text);
    EXPECT_EQ(readAllLines(owned), c.lines);
}

// With 255 characters the terminator's first byte is at index 255 and its second at 256, so a CR
// LF pair is split across a 256-byte boundary, as the case names say; with 256 characters the LF
// itself begins the second 256 bytes.
const std::string kLong255(255, 'x');
const std::string kLong256(256, 'y');

INSTANTIATE_TEST_SUITE_P(
    Texts, ReadLineTest,
    ::testing::Values(LineCase{"LastLineWithoutBreak", "one\r\ntwo", {"one", "two"}},
                      LineCase{
                          "MixedTerminators", std::string("a\r\nb\rc\nd"), {"a", "b", "c", "d"}},
                      LineCase{"CrOnly", "p\rq\rr\r", {"p", "q", "r"}},
                      LineCase{"EmptyLines", "\r\n\n\r\rz", {"", "", "", "", "z"}},
                      LineCase{"LfCrIsTwoTerminators", "a\n\rb", {"a", "", "b"}},
                      LineCase{"CrLfStraddlesChunk", kLong255 + "\r\nnext", {kLong255, "next"}},
                      LineCase{"LoneCrAtChunkEnd", kLong255 + "\rnext", {kLong255, "next"}},
                      LineCase{"CrAtChunkEndIsLastByte", kLong255 + "\r", {kLong255}},
                      LineCase{"LfStartsSecondChunk", kLong256 + "\nnext", {kLong256, "next"}},
                      LineCase{"LineLongerThanChunks",
                               std::string(1000, 'w') + "\r\n\r\n",
                               {std::string(1000, 'w'), ""}},
                      LineCase{"EmptyText", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadLine, LeavesPositionAfterTerminatorAndAtEndAfterLastLine) {
    MemoryStream stream(std::string_view("ab\r\ncd"));
    std::string line;
    stream.readLine(&line);
    // Two characters plus the two-byte CR LF put the position at 4, past the whole terminator.
    EXPECT_EQ(stream.tell(), 4);
    EXPECT_FALSE(stream.atEnd());
    stream.readLine(&line);
    EXPECT_EQ(line, "cd");
    EXPECT_TRUE(stream.atEnd());
    // Reading at the end yields an empty line and does not move.
    stream.readLine(&line);
    EXPECT_EQ(line, "");
    EXPECT_EQ(stream.tell(), 6);
}

TEST(ReadLine, WithoutOutputSkipsTheLine) {
    MemoryStream stream(std::string_view("skip me\r\nkeep"));
    // With no output string the line is still read past and the call reports success.
    EXPECT_TRUE(stream.readLine(nullptr, 8));
    std::string line;
    stream.readLine(&line);
    EXPECT_EQ(line, "keep");
}

TEST(ReadLine, ExpandsTabsFromLeftToRight) {
    struct Case {
        std::string text;
        int width;
        std::string line;
    };
    // Tabs move to the next multiple of the width: "abcd\te" at width 4 already stands on column
    // 4, so its tab adds four spaces to reach column 8; width 0 leaves the tab as it is.
    const Case cases[] = {
        {"ab\tc", 8, "ab      c"},   {"ab\tc", 0, "ab\tc"},     {"\t\tx", 4, "        x"},
        {"abcd\te", 4, "abcd    e"}, {"a\tb\tc", 3, "a  b  c"}, {"\t", 1, " "},
    };
    for (const Case& c : cases) {
        MemoryStream stream(c.text);
        std::string line;
        stream.readLine(&line, c.width);
        EXPECT_EQ(line, c.line) << "width " << c.width;
    }
}

TEST(WriteNumbers, FormatsWithWidthRadixAndOverflowMarks) {
    struct Case {
        std::int64_t value;
        int width;
        int radix;
        std::string text;
    };
    // A positive width pads on the left and a negative one on the right; a number wider than its
    // width is written between asterisks, while a number exactly as wide as its width ("-42" at 3)
    // is not; radix 0 counts as 10.
    const Case cases[] = {
        {-42, 5, 10, "  -42"},
        {-42, -5, 10, "-42  "},
        {-42, 2, 10, "*-42*"},
        {-42, 3, 10, "-42"},
        {-42, 0, 10, "-42"},
        {0, 0, 10, "0"},
        {255, 0, 16, "ff"},
        {255, 0, 0, "255"},
        {-5, 4, 2, "-101"},
        {123456, 1, 10, "*123456*"},
        {INT64_MIN, 0, 10, "-9223372036854775808"},
        {7, 0, 1, "7"},  // a meaningless radix falls back to 10
        {7, 0, 99, "7"}, // likewise
        {1, -128, 10, "1" + std::string(127, ' ')},
    };
    for (const Case& c : cases) {
        StringStream out;
        // The width is passed as an int8_t, so -128 is the widest left alignment: "1" plus 127
        // spaces makes 128 characters.
        EXPECT_TRUE(out.writeInt(c.value, static_cast<std::int8_t>(c.width), c.radix));
        EXPECT_EQ(out.text(), c.text) << c.value << " width " << c.width << " radix " << c.radix;
    }
}

TEST(WriteNumbers, UnsignedPadsWithFillCharacter) {
    struct Case {
        std::uint64_t value;
        int width;
        int radix;
        char fill;
        const char* text;
    };
    // A fill of 0 pads with spaces; a negative width puts the fill after the digits, and "111" (7
    // in binary) exactly fills a width of 3, so nothing is added.
    const Case cases[] = {
        {7, 4, 10, '0', "0007"},
        {7, 4, 10, 0, "   7"},
        {7, -3, 2, '.', "111"},
        {5, -4, 10, '_', "5___"},
        {UINT64_MAX, 0, 16, 0, "ffffffffffffffff"},
        {1000, 3, 10, '0', "*1000*"},
    };
    for (const Case& c : cases) {
        StringStream out;
        EXPECT_TRUE(out.writeUnsigned(c.value, static_cast<std::int8_t>(c.width), c.radix, c.fill));
        EXPECT_EQ(out.text(), c.text) << c.value;
    }
}

TEST(WriteText, FillsNewlinesAndText) {
    StringStream out;
    EXPECT_TRUE(out.writeText("ab"));
    EXPECT_TRUE(out.writeFill('x', 0));
    EXPECT_TRUE(out.writeFill('-', 1));
    EXPECT_TRUE(out.writeFill('=', 300));
    EXPECT_TRUE(out.writeFill(' ', 3));
    // Unlike the number writers, writeFill with '\0' writes real zero bytes; writeFill with a
    // count of 0 writes nothing and still succeeds, and writeNewlines writes CR LF pairs.
    EXPECT_TRUE(out.writeFill('\0', 2));
    EXPECT_TRUE(out.writeNewlines(20));
    EXPECT_TRUE(out.writeZeros(257));
    std::string expected = "ab-" + std::string(300, '=') + "   " + std::string(2, '\0');
    for (int i = 0; i < 20; ++i)
        expected += "\r\n";
    expected += std::string(257, '\0');
    EXPECT_EQ(out.text(), expected);
}

// Records every write, and accepts only `m_capacity` bytes in total.
class RecordingStream : public StringStream {
public:
    explicit RecordingStream(std::size_t capacity = SIZE_MAX) : m_capacity(capacity) {}
    std::size_t write(const void* buffer, std::size_t count) override {
        // The count asked for is recorded, not the count accepted, so the test sees how the
        // writers split their output.
        m_pieces.push_back(count);
        // The room left is the capacity minus the text already held; a larger request is cut to
        // it, which gives the short write the writers must report.
        const std::size_t room = m_capacity - text().size();
        return StringStream::write(buffer, count < room ? count : room);
    }
    std::vector<std::size_t> m_pieces;

private:
    std::size_t m_capacity;
};

TEST(WriteText, FillsAreWrittenInPiecesOf256) {
    RecordingStream out;
    ASSERT_TRUE(out.writeFill('z', 600));
    ASSERT_TRUE(out.writeSpaces(256));
    ASSERT_TRUE(out.writeZeros(257));
    // 600 bytes go out as 256, 256 and 88; 256 as one piece; 257 as 256 and 1.
    EXPECT_EQ(out.m_pieces, (std::vector<std::size_t>{256, 256, 88, 256, 256, 1}));
    EXPECT_EQ(out.text(), std::string(600, 'z') + std::string(256, ' ') + std::string(257, '\0'));
}

TEST(WriteText, ShortWritesAreReportedAsFailure) {
    RecordingStream out(300);
    EXPECT_FALSE(out.writeFill('z', 600));
    // With room for 300 bytes the first piece of 256 fits, the second gets only 44 of its 256, and
    // the fill stops there.
    EXPECT_EQ(out.m_pieces.size(), 2u); // stops at the first short piece
    RecordingStream tiny(3);
    // Only 3 bytes fit, so the six-character number is cut short, and after that there is no room
    // left for the later writes.
    EXPECT_FALSE(tiny.writeInt(-42, 6));
    EXPECT_FALSE(tiny.writeNewlines(2));
    EXPECT_FALSE(tiny.writeText("more"));
}

TEST(MemoryStream, RefusesWritesAndReadsWithinItsBytes) {
    const char bytes[] = {'a', 'b', 'c', 'd'};
    MemoryStream stream(bytes, sizeof bytes);
    EXPECT_TRUE(stream.isOpen());
    EXPECT_TRUE(stream.lockRange(0, 1));
    EXPECT_TRUE(stream.unlockRange(0, 1));
    // The bytes are only read: the write gives 0, leaves status Pending and does not change the
    // array.
    EXPECT_EQ(stream.write("x", 1), 0u);
    EXPECT_EQ(stream.status(), StreamStatus::Pending);
    EXPECT_FALSE(stream.writeText("xyz"));
    EXPECT_EQ(bytes[0], 'a');

    char buffer[8] = {};
    EXPECT_EQ(stream.seek(1), 1);
    EXPECT_EQ(stream.read(buffer, 8), 3u);
    EXPECT_EQ(std::string(buffer, 3), "bcd");
    EXPECT_EQ(stream.status(), StreamStatus::Ok);
    EXPECT_EQ(stream.read(buffer, 8), 0u);
    EXPECT_TRUE(stream.atEnd());

    // seek is not bounded, but reading outside the bytes gives nothing.
    EXPECT_EQ(stream.seek(10), 10);
    EXPECT_EQ(stream.read(buffer, 8), 0u);
    // From 10, -7 gives 3; from the end of 4 bytes, -2 gives 2; then -5 from 2 gives -3.
    EXPECT_EQ(stream.seek(-7, SeekOrigin::Current), 3);
    EXPECT_EQ(stream.seek(-2, SeekOrigin::End), 2);
    EXPECT_EQ(stream.seek(-5, SeekOrigin::Current), -3);
    EXPECT_EQ(stream.read(buffer, 8), 0u);
    // An offset that would overflow the position is refused and leaves it alone.
    EXPECT_EQ(stream.seek(INT64_MIN, SeekOrigin::Current), -3);
    EXPECT_EQ(stream.status(), StreamStatus::Failed);
}

TEST(StringStream, OverwritesExtendsAndHandsOutItsText) {
    StringStream stream("hello world");
    stream.seek(6);
    // Writing six bytes at position 6 replaces "world" and adds one byte to the text.
    EXPECT_EQ(stream.write("there!", 6), 6u);
    EXPECT_EQ(stream.text(), "hello there!");
    stream.seek(0);
    EXPECT_TRUE(stream.writeText("J"));
    EXPECT_EQ(stream.text(), "Jello there!");
    EXPECT_EQ(stream.tell(), 1);
    // Writing past the end leaves zero bytes in the gap.
    stream.seek(2, SeekOrigin::End);
    EXPECT_TRUE(stream.writeText("!"));
    // Twelve bytes plus 2 past the end puts the write at 14, leaving indices 12 and 13 as zero
    // bytes, 15 in all.
    EXPECT_EQ(stream.text(), std::string("Jello there!\0\0!", 15));
    // A negative position is refused.
    stream.seek(-1, SeekOrigin::Start);
    EXPECT_EQ(stream.write("x", 1), 0u);
    EXPECT_EQ(stream.status(), StreamStatus::Failed);

    stream.attach(5, true); // a string stream has no handle to take
    EXPECT_EQ(stream.handle(), ByteStream::kNoHandle);
    // takeText hands over the text and leaves the stream with size 0 and position 0.
    const std::string text = stream.takeText();
    EXPECT_EQ(text.size(), 15u);
    EXPECT_EQ(stream.size(), 0);
    EXPECT_EQ(stream.tell(), 0);
}

} // namespace
} // namespace tek
