// The committed archives: they are what their generator makes, and each expands into files that
// carry the CRC-16 and size their headers record (empty ones for an unsupported method).
//
// To remake them after changing the generator:
//   build/tests/archive_tests --gtest_also_run_disabled_tests --gtest_filter=SeedArchives.DISABLED_Write
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive.hpp"
#include "archive/member_header.hpp"
#include "archive/module_state.hpp"
#include "tests/archive/archive_builder.hpp"
#include "tests/archive/seed_archives.hpp"
#include "tests/support/test_support.hpp"

namespace {

using namespace archive;
using namespace archive_builder;
using test_support::read_file;
namespace fs = std::filesystem;

// Seed paths are relative to the source tree, which lies three levels above the test data
// directory.
const fs::path source_root = fs::path(FRETQUILL_TEST_DATA) / ".." / ".." / "..";

struct Listed {
    std::string name;
    std::uint32_t unpacked;
    std::uint16_t crc;
    std::string method;
};

// Lists the members through the module's own header reader, which works on the shared arc_stream.
// A file that cannot be opened gives an empty list, which the caller asserts against.
std::vector<Listed> headers_of(const fs::path& path) {
    std::vector<Listed> out;
    arc_stream = std::fopen(path.c_str(), "rb");
    if (!arc_stream) return out;
    while (member_header_read()) {
        // The fields are copied out here because the next header read reuses the same module
        // state.
        out.push_back({member_name(), unpacked_size, member_crc,
                       std::string(reinterpret_cast<const char*>(member_header.header_bytes), 5)});
        member_skip_data();
    }
    std::fclose(arc_stream);
    // Cleared so that the following expansion does not find a closed stream in the shared state.
    arc_stream = nullptr;
    return out;
}

TEST(SeedArchives, CommittedFilesAreWhatTheGeneratorMakes) {
    for (const auto& seed : seed_archives::all())
        EXPECT_TRUE(same_bytes(read_file(source_root / seed.path), seed.bytes)) << seed.path;
}

TEST(SeedArchives, EveryMemberExpandsWithItsRecordedCrc) {
    for (const auto& seed : seed_archives::all()) {
        // A fresh directory for each archive, so no file left by an earlier one can satisfy a
        // check.
        test_support::ScratchDir dir;
        const fs::path path = source_root / seed.path;
        const auto members = headers_of(path);
        ASSERT_FALSE(members.empty()) << seed.path;
        ASSERT_EQ(expand_archive_file(path.c_str()), 0) << seed.path;
        for (const Listed& m : members) {
            const Bytes file = read_file(m.name);
            // The header still records the size of the unexpanded data, 12 bytes for skipped.txt,
            // so size and CRC are not compared. The members after it are checked as usual, which
            // shows that expansion carries on past it.
            if (m.method == "-lh6-") {
                EXPECT_TRUE(file.empty()) << m.name;
                continue;
            }
            EXPECT_EQ(file.size(), m.unpacked) << seed.path << ": " << m.name;
            EXPECT_EQ(crc16_of(file), m.crc) << seed.path << ": " << m.name;
        }
    }
}

// Compares with the text itself, not with the header's own record. The count of 40 has to match
// the one in seed_archives::all().
TEST(SeedArchives, SongbookIsTheGeneratedText) {
    test_support::ScratchDir dir;
    ASSERT_EQ(expand_archive_file((source_root / "tests/archive/data/songbook_lh5.lzh").c_str()), 0);
    EXPECT_TRUE(same_bytes(read_file("songbook.txt"), seed_archives::songbook(40)));
}

// Disabled because it overwrites the committed files; run along with the others, it could leave
// the comparison above checking files it had just written.
TEST(SeedArchives, DISABLED_Write) {
    for (const auto& seed : seed_archives::all()) test_support::write_file(source_root / seed.path, seed.bytes);
}

}  // namespace
