// Member headers as the expander meets them: checksums, the end marker, extended headers, method ids,
// and headers that are cut short or contradict themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive.hpp"
#include "archive/member_header.hpp"
#include "archive/module_state.hpp"
#include "tests/archive/archive_builder.hpp"
#include "tests/support/test_support.hpp"

namespace {

using namespace archive;
using namespace archive_builder;
using test_support::read_file;
using test_support::write_file;
namespace fs = std::filesystem;

// The archives are written and expanded by relative name, so each test works inside its own
// scratch directory. It starts out empty, which lets a test compare the whole directory listing
// with the files it expects.
class MemberHeader : public testing::Test {
protected:
    test_support::ScratchDir dir;
};

// Calls member_header_read directly on a stream opened here, without expanding anything. The
// unpacked size is set to 77 although the data has five bytes, which shows that the field is taken
// from the header as it stands and not checked against the data at this stage.
TEST_F(MemberHeader, ReadSetsTheFieldsAndTerminatesTheName) {
    Member m = stored("song.txt", "12345");
    m.crc = 0xBEEF;
    m.unpacked = 77;
    write_file("test.lzh", archive_of({m}));
    arc_stream = std::fopen("test.lzh", "rb");
    ASSERT_EQ(member_header_read(), 1);
    // EXPECT_STREQ compares up to a NUL, so this also fails if the name runs on into the header
    // bytes behind it.
    EXPECT_STREQ(member_name(), "song.txt");
    EXPECT_EQ(packed_size, 5u);
    EXPECT_EQ(unpacked_size, 77u);
    EXPECT_EQ(member_crc, 0xBEEF);
    // "song.txt" has 8 characters and the rest of the header takes 25 bytes, giving 33. The length
    // byte and the checksum byte in front are not counted.
    EXPECT_EQ(member_header.header_length, 8 + 25);
    // Reading a header leaves the stream at the member's data. Without this skip the next read
    // would take the '1' of "12345" as a header length of 49 instead of finding the end marker.
    member_skip_data();
    EXPECT_EQ(member_header_read(), 0);  // the end marker
    std::fclose(arc_stream);
    arc_stream = nullptr;
}

// A single zero byte is a complete archive with no members and returns 0. A file with no bytes at
// all is a different case and ends the program, see DamagedHeadersEndTheProgram.
TEST_F(MemberHeader, EndMarkerAloneCreatesNothing) {
    write_file("test.lzh", Bytes{0});
    EXPECT_EQ(expand_archive_file("test.lzh"), 0);
    EXPECT_EQ(test_support::sorted_entries("."), std::vector<std::string>{"test.lzh"});
}

// An archive that can't be opened is reported to the caller by the return value, while a damaged
// one exits the process.
TEST_F(MemberHeader, MissingArchiveIsMinusOne) {
    EXPECT_EQ(expand_archive_file("no-such.lzh"), -1);
    EXPECT_TRUE(test_support::sorted_entries(".").empty());
}

// Archives that expand, member by member: what each file holds afterwards (absent: not created).
struct GoodCase {
    const char* what;
    std::vector<Member> members;
    // Has to name every file the archive creates, because the test also compares the count. Empty
    // contents mean that the file must exist with nothing in it.
    std::vector<std::pair<std::string, std::string>> files;  // name, contents
};

// The packed bytes stay the same whatever the method id, so cases with different ids can expect
// the same thousand letters from them.
Member thousand_letters(const std::string& method) {
    Member m = packed("letters.txt", {0x00, 0x05, 0x28, 0x04, 0x4B, 0xFC, 0x16, 0xEC, 0x76, 0x02, 0x40, 0x10, 0xC0},
                      Bytes(1000, 'A'));
    m.method = method;
    return m;
}

// Where b.txt follows the member under test, it proves that the reader stopped exactly at the next
// header: one byte too many or too few and "next" would not come out.
TEST_F(MemberHeader, ArchivesThatExpand) {
    const std::string letters(1000, 'A');
    // An extended header's size includes the two bytes that hold the size of the one after it, so
    // the payload {1, 2, 3} gives 5. The NUL method id is built with an explicit length of 5,
    // since a plain C string would end after "-lh". In the case with packed size 40, copying by
    // that size would swallow the header of b.txt.
    const GoodCase cases[] = {
        {"one stored member", {stored("a.txt", "Am F C G\n")}, {{"a.txt", "Am F C G\n"}}},
        {"stored members back to back",
         {stored("a.txt", "one"), stored("b.txt", ""), stored("c.txt", "three")},
         {{"a.txt", "one"}, {"b.txt", ""}, {"c.txt", "three"}}},
        {"one extended header of size 5, then size 0",
         {with_extended(stored("a.txt", "data"), {{1, 2, 3}}), stored("b.txt", "next")},
         {{"a.txt", "data"}, {"b.txt", "next"}}},
        {"a chain of three extended headers",
         {with_extended(stored("a.txt", "data"), {{9}, Bytes(300, 7), {}}), stored("b.txt", "next")},
         {{"a.txt", "data"}, {"b.txt", "next"}}},
        {"a packed member with an extended header",
         {with_extended(thousand_letters("-lh5-"), {{0x00, 0x12, 0x34}}), stored("b.txt", "next")},
         {{"letters.txt", letters}, {"b.txt", "next"}}},
        {"-lh4- decodes as -lh5-", {thousand_letters("-lh4-"), stored("b.txt", "next")},
         {{"letters.txt", letters}, {"b.txt", "next"}}},
        {"method digit 6: empty file, data skipped",
         {with_method(stored("six.txt", "not expanded"), "-lh6-"), stored("b.txt", "next")},
         {{"six.txt", ""}, {"b.txt", "next"}}},
        {"method digit 7 with extended headers, skipped with them",
         {with_extended(with_method(stored("seven.txt", "xyz"), "-lh7-"), {{1, 2, 3}, {4}}), stored("b.txt", "next")},
         {{"seven.txt", ""}, {"b.txt", "next"}}},
        {"a letter differs", {with_method(stored("lz.txt", "data"), "-lz5-"), stored("b.txt", "next")},
         {{"lz.txt", ""}, {"b.txt", "next"}}},
        {"last dash differs", {with_method(stored("d.txt", "data"), "-lh0_"), stored("b.txt", "next")},
         {{"d.txt", ""}, {"b.txt", "next"}}},
        {"a letter where the digit goes", {with_method(stored("x.txt", "data"), "-lhx-"), stored("b.txt", "next")},
         {{"x.txt", ""}, {"b.txt", "next"}}},
        {"method digit NUL", {with_method(stored("nul.txt", "data"), std::string("-lh\0-", 5)), stored("b.txt", "next")},
         {{"nul.txt", ""}, {"b.txt", "next"}}},
        {"a name of 230 characters", {stored(std::string(230, 'n'), "long")}, {{std::string(230, 'n'), "long"}}},
        // Stored data is copied by its unpacked size, and the next header is read right after it.
        {"a stored member whose packed size says more",
         {[] { Member m = stored("more.txt", "abcde"); m.packed = 40; return m; }(), stored("b.txt", "next")},
         {{"more.txt", "abcde"}, {"b.txt", "next"}}},
        {"a stored member whose packed size says less",
         {[] { Member m = stored("less.txt", "abcde"); m.packed = 0; return m; }(), stored("b.txt", "next")},
         {{"less.txt", "abcde"}, {"b.txt", "next"}}},
    };
    for (const GoodCase& c : cases) {
        // A fresh directory for each case keeps files of earlier cases out of the count below.
        test_support::ScratchDir inner;
        write_file("test.lzh", archive_of(c.members));
        // A member with an unsupported method is not an error: the result is 0 for these archives
        // too.
        EXPECT_EQ(expand_archive_file("test.lzh"), 0) << c.what;
        for (const auto& [name, contents] : c.files) {
            // Checked apart from the contents because several cases expect an empty file, which is
            // not the same result as no file.
            EXPECT_TRUE(fs::exists(name)) << c.what << ": " << name;
            EXPECT_EQ(read_file(name), bytes_of(contents)) << c.what << ": " << name;
        }
        // The one extra entry is test.lzh itself. As the listed files were all found above, an
        // equal count means nothing else was created.
        EXPECT_EQ(test_support::sorted_entries(".").size(), c.files.size() + 1) << c.what;
    }
}

// The output file is emptied even though nothing is decoded into it, so a file of the same name
// loses its old contents.
TEST_F(MemberHeader, UnsupportedMemberTruncatesAnExistingFile) {
    write_file("six.txt", std::string("old contents"));
    write_file("test.lzh", archive_of({with_method(stored("six.txt", "new"), "-lh6-")}));
    EXPECT_EQ(expand_archive_file("test.lzh"), 0);
    EXPECT_TRUE(read_file("six.txt").empty());
}

// Archives that end the program: the message, and what is on disk by then.
struct FatalCase {
    const char* what;
    Bytes archive;
    // The complete text expected on stderr, apart from the newline before and after it.
    const char* message;
    // Leaves out test.lzh, which the loop adds. It includes bad.txt where the failure comes only
    // after that member's output file was created.
    std::vector<std::string> files_before;  // members expanded before the failure
};

// The drop must not exceed the size of b, or the unsigned subtraction wraps to a huge length.
Bytes cut(Bytes b, std::size_t drop) {
    b.resize(b.size() - drop);
    return b;
}

// Appends hand-made bytes to an archive built without its end marker, so that they are read as the
// next member.
Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A bad header is refused before its output file exists, but a bad chain of extended headers is
// found only afterwards, which is why bad.txt is on disk in the "Can't read" cases.
TEST_F(MemberHeader, DamagedHeadersEndTheProgram) {
    const Member first = stored("first.txt", "before");
    auto off_by = [](int delta) {
        Member m = stored("bad.txt", "x");
        m.checksum_delta = delta;
        return m;
    };
    // "bad.txt" has 7 characters with five bytes behind it in the header. A stated length of 10
    // takes three of those, leaving two.
    auto name_length = [](std::uint8_t n) {
        Member m = stored("bad.txt", "x");
        m.name_length = n;
        return m;
    };
    // Builds a header that passes the checksum but whose extended header size, packed size and
    // actual data can disagree.
    auto extended_size = [](std::uint32_t first_size, std::uint32_t packed, Bytes data) {
        Member m = stored("bad.txt", "");
        m.data = std::move(data);
        m.packed = packed;
        Bytes h = header_bytes_of(m);
        const std::size_t at = h.size() - 2;  // the extended header size, last of the header bytes
        // Low byte first: 600 is 0x0258 and is stored as 0x58, 0x02.
        h[at] = static_cast<std::uint8_t>(first_size);
        h[at + 1] = static_cast<std::uint8_t>(first_size >> 8);
        unsigned sum = 0;
        // The sum starts behind the length and checksum bytes and keeps its low 8 bits. It has to
        // be redone after the patch, or the case would stop at "Header sum error" and never reach
        // the extended headers.
        for (std::size_t i = 2; i < h.size(); ++i) sum += h[i];
        h[1] = static_cast<std::uint8_t>(sum);
        return concat(h, m.data);
    };
    // The letters add up to 97 + 98 + 99 = 294, which is 38 in one byte.
    const Bytes tiny_header = {3, static_cast<std::uint8_t>('a' + 'b' + 'c'), 'a', 'b', 'c', 0};  // checksum right, fields missing
    // Size 1 can't even hold the two-byte size of the next header. Size 50 exceeds the packed size
    // of 10 although 60 bytes are there to read, so the sizes alone must cause the failure. Size
    // 600 fits into 5000, but the file has only 100 bytes left.
    const FatalCase cases[] = {
        {"checksum one too high", archive_of({first, off_by(1)}), "Header sum error", {"first.txt"}},
        {"checksum one too low", archive_of({first, off_by(-1)}), "Header sum error", {"first.txt"}},
        {"no end marker", archive_of({first}, false), "Header sum error", {"first.txt"}},
        {"the file ends after the length byte", concat(archive_of({first}, false), {40}), "Header sum error",
         {"first.txt"}},
        {"the file ends inside the header bytes", cut(archive_of({first, stored("b.txt", "")}, false), 5),
         "Header sum error", {"first.txt"}},
        {"an empty file", {}, "Header sum error", {}},
        {"a header too short for its fields", concat(archive_of({first}, false), tiny_header), "Header sum error",
         {"first.txt"}},
        {"a name longer than the header holds", archive_of({first, name_length(200)}), "Header sum error",
         {"first.txt"}},
        {"a name three bytes too long (no OS id, no extended size)", archive_of({first, name_length(10)}), "Header sum error",
         {"first.txt"}},
        {"an extended header of size 1", concat(concat(archive_of({first}, false), extended_size(1, 10, Bytes(10, 0))), {0}),
         "Can't read", {"first.txt", "bad.txt"}},
        {"an extended header larger than packed_size",
         concat(concat(archive_of({first}, false), extended_size(50, 10, Bytes(60, 0))), {0}), "Can't read",
         {"first.txt", "bad.txt"}},
        {"extended headers running off the end of the file",
         concat(archive_of({first}, false), extended_size(600, 5000, Bytes(100, 0))), "Can't read",
         {"first.txt", "bad.txt"}},
    };
    for (const FatalCase& c : cases) {
        test_support::ScratchDir inner;
        write_file("test.lzh", c.archive);
        // The expansion runs in a child process, since it exits. The files it wrote stay in the
        // directory, where the parent checks them below.
        EXPECT_EXIT(expand_archive_file("test.lzh"), testing::ExitedWithCode(1),
                    std::string("^\n") + c.message + "\n$")
            << c.what;
        std::vector<std::string> expect = c.files_before;
        expect.push_back("test.lzh");
        // The expected names are not listed in order, and sorted_entries returns them sorted.
        std::sort(expect.begin(), expect.end());
        EXPECT_EQ(test_support::sorted_entries("."), expect) << c.what;
        // Members ahead of the damaged one must be complete, not merely present.
        if (!c.files_before.empty()) {
            EXPECT_EQ(read_file("first.txt"), bytes_of("before")) << c.what;
        }
    }
}

}  // namespace
