// fretquill-arc unpack against damaged and hostile archives, run as a user runs it: the real binary
// in a work directory inside a scratch directory, so that a file landing beside the work directory,
// or anywhere but where it belongs, shows. Each case checks the message, the exit status, every file
// left in both directories, and that the archive itself is unchanged.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/archive/archive_builder.hpp"
#include "tests/support/test_support.hpp"

namespace {

using namespace archive_builder;
using test_support::read_file;
using test_support::run_command;
using test_support::write_file;
namespace fs = std::filesystem;

const std::string arc = FRETQUILL_ARC_BIN;

using Files = std::map<std::string, std::string>;  // name (relative), contents; "/" for a directory

// Every file below dir, symbolic links listed by their own name and not followed.
Files files_below(const fs::path& dir) {
    Files files;
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().lexically_relative(dir).string();
        if (it->is_symlink()) files[name] = "-> " + fs::read_symlink(it->path()).string();
        else if (it->is_directory()) files[name] = "/";
        else {
            const Bytes b = read_file(it->path());
            files[name] = std::string(b.begin(), b.end());
        }
    }
    return files;
}

const std::string song = "[Chorus]\nG        D        Em       C\nDown by the river where the old town sleeps\n";

Bytes song_of(std::size_t n) {
    Bytes out;
    while (out.size() < n) out.push_back(static_cast<std::uint8_t>(song[out.size() % song.size()]));
    return out;
}

struct HostileCase {
    const char* what;
    std::vector<Member> members;  // of work/test.lzh
    std::string typed;            // standard input
    int status;
    std::string err;
    Files work;  // what work/ holds afterwards, besides test.lzh and the link to outside/
};

TEST(ArcHostile, DamagedAndHostileArchives) {
    const Bytes long_song = song_of(20000);
    const std::string long_text(long_song.begin(), long_song.end());
    const HostileCase cases[] = {
        {"stored member, CRC off by one bit",
         {stored("first.txt", "kept"), with_wrong_crc(stored("song.txt", song)), stored("after.txt", "never")},
         "", 1, "\nCRC error\n", {{"first.txt", "kept"}, {"song.txt", song}}},
        {"packed member, CRC off by one bit",
         {stored("first.txt", "kept"), with_wrong_crc(packed_text("song.txt", long_song)), stored("after.txt", "never")},
         "", 1, "\nCRC error\n", {{"first.txt", "kept"}, {"song.txt", long_text}}},
        {"empty member whose CRC is not 0",
         {[] { Member m = stored("empty.txt", ""); m.crc = 0x8005; return m; }()},
         "", 1, "\nCRC error\n", {{"empty.txt", ""}}},
        {"a member named like the archive is asked about and skipped",
         {stored("test.lzh", "would empty the archive"), stored("./test.lzh", "so would this"), stored("after.txt", "after")},
         "", 0, "", {{"after.txt", "after"}}},
        {"a member named like the archive is written under a typed name",
         {stored("test.lzh", "the member"), stored("after.txt", "after")},
         "test.lzh\ntyped.txt\n", 0, "", {{"typed.txt", "the member"}, {"after.txt", "after"}}},
        {"a name through a symlinked directory",
         {stored("outside/escaped.txt", "no"), stored(".//outside/escaped.txt", "no"), stored("after.txt", "after")},
         "", 0, "", {{"after.txt", "after"}}},
        {"piped replacement names that leave the directory are refused like stored ones",
         {stored("no-such-dir/song.txt", song), stored("after.txt", "after")},
         "../escaped.txt\n/tmp/../escaped.txt\noutside/escaped.txt\nkept.txt\n", 0, "",
         {{"kept.txt", song}, {"after.txt", "after"}}},
        {"a CRLF replacement name is the name",
         {stored("no-such-dir/one.txt", "one"), stored("no-such-dir/two.txt", "two"), stored("after.txt", "after")},
         "typed.txt\r\n\r\n", 0, "", {{"typed.txt", "one"}, {"after.txt", "after"}}},
        {"CRLF replacement names at the 230-character limit",
         {stored("no-such-dir/one.txt", "one"), stored("no-such-dir/two.txt", "two")},
         std::string(229, 'a') + "\r\n" + std::string(230, 'b') + "\r\n", 0, "",
         {{std::string(229, 'a'), "one"}, {std::string(230, 'b'), "two"}}},
    };
    for (const HostileCase& c : cases) {
        test_support::ScratchDir dir;
        fs::create_directory("work");
        fs::create_directory("elsewhere");
        fs::create_directory_symlink("../elsewhere", "work/outside");
        const Bytes archive = archive_of(c.members);
        write_file("work/test.lzh", archive);

        auto r = run_command("cd work && " + arc + " unpack test.lzh", c.typed);
        EXPECT_EQ(r.exit_status, c.status) << c.what;
        EXPECT_EQ(r.err, c.err) << c.what;
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_TRUE(same_bytes(read_file("work/test.lzh"), archive)) << c.what;
        Files expect = c.work;
        expect["test.lzh"] = std::string(archive.begin(), archive.end());
        expect["outside"] = "-> ../elsewhere";
        EXPECT_EQ(files_below("work"), expect) << c.what;
        EXPECT_TRUE(fs::is_empty("elsewhere")) << c.what;
        EXPECT_EQ(files_below(".").size(), expect.size() + 2) << c.what;  // work/ and elsewhere/ themselves
        EXPECT_FALSE(fs::exists("/escaped.txt")) << c.what;
    }
}

}  // namespace
