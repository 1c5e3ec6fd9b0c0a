// fretquill-build as a user runs it: the real binary on a tree written in a scratch directory, the
// library read back with the project's own expander, record by record and byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/build/library_reader.hpp"
#include "tests/support/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using library_reader::read_library;
using test_support::read_file;
using test_support::run_command;
using test_support::write_file;

const std::string build_bin = FRETQUILL_BUILD_BIN;

using Tree = std::vector<std::pair<std::string, std::string>>;  // relative file path, content

void write_tree(const fs::path& root, const Tree& tree) {
    fs::create_directories(root);
    for (const auto& [path, content] : tree) {
        fs::create_directories((root / path).parent_path());
        write_file(root / path, content);
    }
}

std::string quote(const fs::path& path) { return "'" + path.string() + "'"; }

using NamesAndTexts = std::vector<std::pair<std::string, std::string>>;

NamesAndTexts names_and_texts(const library_reader::LevelRecord& level) {
    NamesAndTexts out;
    for (const auto& song : level.songs) out.emplace_back(song.name, song.text);
    return out;
}

// The bytes of a string literal, NULs inside it included.
template <std::size_t N>
std::string bytes_of(const char (&literal)[N]) {
    return std::string(literal, N - 1);
}

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

const test_support::Bytes OLD_INDEX{'o', 'l', 'd', ' ', 'i', 'n', 'd', 'e', 'x'};
const test_support::Bytes OLD_DATA{'o', 'l', 'd', ' ', 'd', 'a', 't', 'a'};

test_support::CommandResult build(const fs::path& songs, const fs::path& library) {
    return run_command(build_bin + " " + quote(songs) + " " + quote(library));
}

class BuildTool : public testing::Test {
protected:
    test_support::ScratchDir dir;
    fs::path songs = dir.path() / "songs";
    fs::path library = dir.path() / "library";
    void SetUp() override { fs::create_directory(library); }

    void put_old_library() const {
        write_file(library / "fql_1_0.idx", "old index");
        write_file(library / "fql_1_0.dat", "old data");
    }
    // After a failure: the old library exactly as it was, with nothing left beside it.
    void expect_old_library_alone() const {
        EXPECT_EQ(test_support::sorted_entries(library), (std::vector<std::string>{"fql_1_0.dat", "fql_1_0.idx"}));
        EXPECT_EQ(read_file(library / "fql_1_0.idx"), OLD_INDEX);
        EXPECT_EQ(read_file(library / "fql_1_0.dat"), OLD_DATA);
    }
};

TEST_F(BuildTool, WritesEveryRecordAndEverySongByteForByte) {
    write_tree(songs, {
        {"Rock/Stones/Angie.txt", "Am      E7\nAngie, Angie\n"},
        {"Rock/Stones/Wild Horses", "G  Am\nChildhood living\r\n"},
        {"Rock/Beatles/let.cho", "{title: Let It Be}\nWhen I [C]find myself\n"},
        {"Jazz/Summertime.TAB", "e|--0--|\n"},
        {"Jazz/cover.jpg", "\xFF\xD8"},
        {"Jazz/program", std::string("\x7F" "ELF\0\0", 6)},
        {"Jazz/.hidden.txt", "not a song"},
        {".git/HEAD", "ref: refs/heads/main\n"},
        {"Empty/Deeper/notes.pdf", "%PDF"},
    });
    auto result = build(songs, library);
    ASSERT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.err, "");  // not a terminal: no progress line
    EXPECT_NE(result.out.find("4 songs in 4 categories, 3 other files skipped"), std::string::npos) << result.out;
    EXPECT_EQ(test_support::sorted_entries(library), (std::vector<std::string>{"fql_1_0.dat", "fql_1_0.idx"}));

    const auto levels = read_library(library);
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0].path, "Jazz/");
    EXPECT_EQ(levels[1].path, "Rock/Beatles/");
    EXPECT_EQ(levels[2].path, "Rock/Stones/");
    ASSERT_EQ(levels[0].songs.size(), 1u);
    EXPECT_EQ(levels[0].songs[0].name, "Summertime");
    EXPECT_EQ(levels[0].songs[0].text, "e|--0--|\n");
    ASSERT_EQ(levels[1].songs.size(), 1u);
    EXPECT_EQ(levels[1].songs[0].name, "Let It Be");
    EXPECT_EQ(levels[1].songs[0].text, "Let It Be\n       C\nWhen I find myself\n");
    ASSERT_EQ(levels[2].songs.size(), 2u);
    EXPECT_EQ(levels[2].songs[0].name, "Angie");
    EXPECT_EQ(levels[2].songs[0].text, "Am      E7\nAngie, Angie\n");
    EXPECT_EQ(levels[2].songs[1].name, "Wild Horses");
    EXPECT_EQ(levels[2].songs[1].text, "G  Am\nChildhood living\n");
}

TEST_F(BuildTool, FolderOfSongsAloneIsOneLevelInNameOrder) {
    // The browser leaves the top level unsorted, so the builder writes it sorted.
    write_tree(songs, {{"b.txt", "B\n"}, {"a.txt", "A\n"}, {"C.txt", "C\n"}});
    ASSERT_EQ(build(songs, library).exit_status, 0);
    const auto levels = read_library(library);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].path, "");
    ASSERT_EQ(levels[0].songs.size(), 3u);
    EXPECT_EQ(levels[0].songs[0].name, "C");
    EXPECT_EQ(levels[0].songs[1].name, "a");
    EXPECT_EQ(levels[0].songs[2].name, "b");
}

TEST_F(BuildTool, SongsThatGetOneNameAreBothKept) {
    write_tree(songs, {
        {"Folk/Shenandoah.txt", "plain\n"},
        {"Folk/shen.cho", "{t: Shenandoah}\n"},
        {"Folk/Shenandoah.crd", "crd\n"},
    });
    auto result = build(songs, library);
    ASSERT_EQ(result.exit_status, 0) << result.err;
    EXPECT_NE(result.err.find("Shenandoah.txt: another song of this folder is named \"Shenandoah\"; this one is "
                              "listed as \"Shenandoah (2)\""),
              std::string::npos)
        << result.err;
    const auto levels = read_library(library);
    ASSERT_EQ(levels.size(), 1u);
    ASSERT_EQ(levels[0].songs.size(), 3u);
    EXPECT_EQ(levels[0].songs[0].name, "Shenandoah");
    EXPECT_EQ(levels[0].songs[0].text, "crd\n");
    EXPECT_EQ(levels[0].songs[1].name, "Shenandoah (2)");
    EXPECT_EQ(levels[0].songs[1].text, "plain\n");
    EXPECT_EQ(levels[0].songs[2].name, "Shenandoah (3)");
}

TEST_F(BuildTool, Utf8NamesAndTextsBecomeCodePage437) {
    write_tree(songs, {{"Caf\xC3\xA9/Se\xC3\xB1or \xE2\x80\x9CS\xC3\xAD\xE2\x80\x9D.txt",
                        "\xEF\xBB\xBF\xC3\x87" "a va \xE2\x80\x93 \xE6\x97\xA5\xE6\x9C\xAC\tG\xE2\x99\xAF\n"}});
    auto result = build(songs, library);
    ASSERT_EQ(result.exit_status, 0) << result.err;
    EXPECT_NE(result.err.find("2 characters that code page 437 lacks became \"?\""), std::string::npos) << result.err;
    const auto levels = read_library(library);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].path, "Caf\x82/");
    ASSERT_EQ(levels[0].songs.size(), 1u);
    EXPECT_EQ(levels[0].songs[0].name, "Se\xA4or \"S\xA1\"");
    EXPECT_EQ(levels[0].songs[0].text, "\x80" "a va - ??      G#\n");
}

TEST_F(BuildTool, SameTreeGivesTheSameBytes) {
    // Two copies of one tree, written in opposite orders, so the file system lists them differently.
    Tree tree;
    for (int i = 0; i < 30; ++i)
        tree.push_back({"Cat " + std::to_string(i % 4) + "/Song " + std::to_string(i) + ".txt",
                        std::string(200 + i * 50, static_cast<char>('a' + i % 26)) + "\nG C D\n"});
    write_tree(dir.path() / "one", tree);
    std::reverse(tree.begin(), tree.end());
    write_tree(dir.path() / "two", tree);
    fs::create_directory("lib1");
    fs::create_directory("lib2");
    ASSERT_EQ(build(dir.path() / "one", dir.path() / "lib1").exit_status, 0);
    ASSERT_EQ(build(dir.path() / "two", dir.path() / "lib2").exit_status, 0);
    for (const char* name : {"fql_1_0.idx", "fql_1_0.dat"})
        EXPECT_EQ(read_file(dir.path() / "lib1" / name), read_file(dir.path() / "lib2" / name)) << name;
}

TEST_F(BuildTool, ReplacesAnExistingLibraryAndBuildsAtTheLimits) {
    write_file(library / "fql_1_0.idx", "old index");
    write_file(library / "fql_1_0.dat", "old data");
    const std::string name47(47, 'n');
    const std::string path127 = std::string(47, 'a') + "/" + std::string(47, 'b') + "/" + std::string(30, 'c');
    Tree tree{{path127 + "/" + std::string(80, 's') + ".txt", "x\n"}};
    for (int i = 0; i < 400; ++i) tree.push_back({name47 + "/" + std::to_string(i), ""});
    write_tree(songs, tree);
    auto result = build(songs, library);
    ASSERT_EQ(result.exit_status, 0) << result.err;
    const auto levels = read_library(library);
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0].path.size(), 127u);
    EXPECT_EQ(levels[0].songs.at(0).name, std::string(80, 's'));
    EXPECT_EQ(levels[1].songs.size(), 400u);
    EXPECT_EQ(test_support::sorted_entries(library), (std::vector<std::string>{"fql_1_0.dat", "fql_1_0.idx"}));
}

// Each case must be refused with a message that names the file or folder at fault, and leave the old
// library exactly as it was, with nothing else beside it.
TEST_F(BuildTool, RefusedTreesLeaveTheOldLibrary) {
    struct Case {
        const char* what;
        Tree tree;
        std::string message;
    };
    Tree too_many_songs, too_many_folders;
    for (int i = 0; i <= 400; ++i) too_many_songs.push_back({"Big/" + std::to_string(i) + ".txt", ""});
    for (int i = 0; i <= 400; ++i) too_many_folders.push_back({std::to_string(i) + "/a.txt", ""});
    const std::string long_path = std::string(47, 'a') + "/" + std::string(47, 'b') + "/" + std::string(31, 'c');
    const Case cases[] = {
        {"category name of 48 bytes", {{std::string(48, 'x') + "/a.txt", ""}},
         "/songs/" + std::string(48, 'x') + ": category name is 48 bytes long; the browser takes at most 47"},
        {"path of 128 bytes", {{long_path + "/a.txt", ""}},
         "/songs/" + long_path + ": category path \"" + long_path + "/\" is 128 bytes long"},
        {"song name of 81 bytes", {{"Folk/" + std::string(81, 's') + ".txt", ""}},
         "/songs/Folk/" + std::string(81, 's') + ".txt: song name \"" + std::string(81, 's') + "\" is 81 bytes long"},
        {"ChordPro title of 81 bytes", {{"Folk/t.cho", "{title: " + std::string(81, 't') + "}\n"}},
         "/songs/Folk/t.cho: song name \"" + std::string(81, 't') + "\" is 81 bytes long"},
        // Names are held in code page 437, but a message quotes them as the terminal shows them.
        {"accented song name of 81 characters", {{"Folk/" + repeated("\xC3\xA9", 81) + ".txt", ""}},
         "song name \"" + repeated("\xC3\xA9", 81) + "\" is 81 bytes long"},
        {"accented category path of 128 bytes", {{long_path.substr(0, 96) + repeated("\xC3\xBC", 31) + "/a.txt", ""}},
         "category path \"" + long_path.substr(0, 96) + repeated("\xC3\xBC", 31) + "/\" is 128 bytes long"},
        {"401 songs on a level", too_many_songs, "/songs/Big: holds 401 entries; the browser lists at most 400"},
        {"401 categories on a level", too_many_folders, "/songs: holds 401 entries"},
        {"songs beside sub-folders", {{"Folk/a.txt", ""}, {"Folk/Irish/b.txt", ""}},
         "/songs/Folk: holds both songs and sub-folders; the browser would show only its songs"},
        {"two folders of one name", {{"\xE6\x97\xA5/a.txt", ""}, {"\xE4\xB8\xAD/b.txt", ""}},
         "has the same category name \"?\" as"},
        {"no songs", {{"Folk/cover.jpg", ""}}, "/songs: no song files found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(songs);
        write_tree(songs, c.tree);
        put_old_library();
        auto result = build(songs, library);
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("nothing written"), std::string::npos) << result.err;
        expect_old_library_alone();
    }
}

TEST_F(BuildTool, FailureWhilePuttingInPlaceKeepsTheOldLibrary) {
    // The index cannot take the place of a folder, which is found only after the data file has
    // been moved in: the old data file must come back, kept by a hard link or, on a file system
    // without them, by a copy.
    const std::string without_hard_links = "ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\" LD_PRELOAD=" +
                                           std::string(FRETQUILL_NO_HARD_LINKS_SHIM) + " ";
    for (const std::string& before : {std::string(), without_hard_links}) {
        SCOPED_TRACE(before);
        fs::remove_all(library);
        write_tree(songs, {{"Folk/a.txt", "A\n"}});
        fs::create_directories(library / "fql_1_0.idx" / "in the way");
        write_file(library / "fql_1_0.dat", "old data");
        auto result = run_command(before + build_bin + " " + quote(songs) + " " + quote(library));
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_NE(result.err.find("cannot replace " + (library / "fql_1_0.idx").string()), std::string::npos)
            << result.err;
        EXPECT_NE(result.err.find("unchanged"), std::string::npos) << result.err;
        EXPECT_EQ(test_support::sorted_entries(library), (std::vector<std::string>{"fql_1_0.dat", "fql_1_0.idx"}));
        EXPECT_EQ(read_file(library / "fql_1_0.dat"), OLD_DATA);
        EXPECT_TRUE(fs::is_directory(library / "fql_1_0.idx" / "in the way"));
    }
}

TEST_F(BuildTool, UnreadableSongIsRefused) {
    write_tree(songs, {{"Folk/a.txt", "A\n"}});
    // A file that opens but cannot be read: reading a process's memory at address 0 fails.
    fs::create_symlink("/proc/self/mem", songs / "Folk" / "b.txt");
    auto result = build(songs, library);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(result.err.find("/songs/Folk/b.txt: cannot read: "), std::string::npos) << result.err;
    EXPECT_TRUE(fs::is_empty(library));
}

TEST_F(BuildTool, ProgressLineOnlyOnATerminal) {
    write_tree(songs, {{"Folk/A.txt", "a\n"}, {"Folk/Caf\xC3\xA9.txt", "b\n"}});
    // script gives the program a terminal and copies everything it writes there.
    auto result = run_command("script -qec \"" + build_bin + " songs library\" /dev/null");
    ASSERT_EQ(result.exit_status, 0) << result.out;
    // The name as the terminal shows it, in UTF-8, not in the library's code page.
    const std::string expected_start = "\r\x1b[Kpacking 1/2 A\r\x1b[Kpacking 2/2 Caf\xC3\xA9\r\x1b[K";
    EXPECT_EQ(result.out.substr(0, expected_start.size()), expected_start);
    EXPECT_NE(result.out.find("2 songs in 1 category"), std::string::npos) << result.out;
}

TEST_F(BuildTool, CommandLine) {
    auto help = run_command(build_bin + " --help");
    EXPECT_EQ(help.exit_status, 0);
    EXPECT_NE(help.out.find("Usage: fretquill-build SONG_DIR [LIBRARY_DIR]"), std::string::npos);
    auto version = run_command(build_bin + " --version");
    EXPECT_EQ(version.exit_status, 0);
    EXPECT_EQ(version.out.rfind("fretquill-build ", 0), 0u);

    struct Case {
        std::string arguments;
        int status;
        std::string message;
    };
    write_file("plain-file", "");
    const Case cases[] = {
        {"", 2, "missing SONG_DIR"},
        {"--frobnicate", 2, "unknown option '--frobnicate'"},
        {"a b c", 2, "too many arguments"},
        {"missing", 1, "SONG_DIR " + (dir.path() / "missing").string() + ": No such file or directory"},
        {"plain-file", 1, "SONG_DIR " + (dir.path() / "plain-file").string() + ": not a folder"},
        {". missing", 1, "LIBRARY_DIR " + (dir.path() / "missing").string() + ": No such file or directory"},
        {"-- -songs", 1, "SONG_DIR " + (dir.path() / "-songs").string() + ": No such file or directory"},
    };
    for (const Case& c : cases) {
        auto result = run_command(build_bin + " " + c.arguments);
        EXPECT_EQ(result.exit_status, c.status) << c.arguments;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.arguments << ": " << result.err;
    }
}

TEST_F(BuildTool, LibraryDirDefaultsToTheCurrentDirectory) {
    write_tree(songs, {{"Folk/a.txt", "A\n"}});
    fs::current_path(library);
    auto result = run_command(build_bin + " ../songs");
    ASSERT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.out, library.string() + ": 1 song in 1 category, 0 other files skipped; 2 bytes in, " +
                              std::to_string(fs::file_size(library / "fql_1_0.idx") +
                                             fs::file_size(library / "fql_1_0.dat")) +
                              " bytes out\n");
    EXPECT_EQ(test_support::sorted_entries(library), (std::vector<std::string>{"fql_1_0.dat", "fql_1_0.idx"}));
    fs::current_path(dir.path());
}

TEST_F(BuildTool, WriteFailuresPastAFileSizeLimitLeaveTheOldLibrary) {
    // A file size limit makes a write fail as a full disk does: while a song is packed, or while
    // the data file grows. Either way the old library stays and the scratch folder goes.
    struct Case {
        const char* what;
        Tree tree;
        std::string message;
    };
    Tree many_songs;
    for (int i = 0; i < 60; ++i)
        many_songs.push_back({"Folk/Song " + std::to_string(i) + ".txt", "G C D song number " + std::to_string(i) + "\n"});
    std::string long_song;
    for (int i = 0; i < 200; ++i) long_song += "line " + std::to_string(i) + "\n";
    const Case cases[] = {
        {"one song larger than the limit", {{"Folk/long.txt", long_song}}, "cannot pack " + (songs / "Folk/long.txt").string() + ": File too large"},
        {"a data file larger than the limit", many_songs, "cannot write the data file: File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(songs);
        write_tree(songs, c.tree);
        put_old_library();
        auto result = run_command("ulimit -f 1; " + build_bin + " " + quote(songs) + " " + quote(library));
        EXPECT_EQ(result.exit_status, 1) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("unchanged"), std::string::npos) << result.err;
        expect_old_library_alone();
    }
}

TEST_F(BuildTool, LinksAreFollowedAndLinksBackUpThePathPassedOver) {
    write_tree(songs, {{"Folk/Irish/a.txt", "A\n"}, {"Shared/b.txt", "B\n"}});
    fs::create_symlink("../../Shared/b.txt", songs / "Folk" / "Irish" / "linked.txt");
    fs::create_directory_symlink("../Shared", songs / "Folk" / "Borrowed");
    fs::create_directory_symlink("../..", songs / "Folk" / "Irish" / "up");     // to the top
    fs::create_directory_symlink(".", songs / "Shared" / "here");              // to itself
    fs::create_symlink("nowhere.txt", songs / "Shared" / "dangling.txt");  // skipped, in both places
    auto result = build(songs, library);
    ASSERT_EQ(result.exit_status, 0) << result.err;
    EXPECT_NE(result.err.find((songs / "Folk/Irish/up").string() + ": links back to a folder above it; passed over"),
              std::string::npos) << result.err;
    EXPECT_NE(result.err.find((songs / "Shared/here").string() + ": links back to a folder above it; passed over"),
              std::string::npos) << result.err;
    EXPECT_NE(result.err.find((songs / "Shared/dangling.txt").string() + ": links to nowhere.txt, which is not there; "
                                                                     "passed over"),
              std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("category path"), std::string::npos) << result.err;
    EXPECT_NE(result.out.find("4 songs in 4 categories, 2 other files skipped"), std::string::npos) << result.out;
    const auto levels = read_library(library);
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0].path, "Folk/Borrowed/");
    EXPECT_EQ(levels[1].path, "Folk/Irish/");
    ASSERT_EQ(levels[1].songs.size(), 2u);
    EXPECT_EQ(levels[1].songs[1].name, "linked");
    EXPECT_EQ(levels[1].songs[1].text, "B\n");
    EXPECT_EQ(levels[2].path, "Shared/");
}

TEST_F(BuildTool, ChordProAsGuitaristsWriteIt) {
    // One folder of files in the shapes found in the wild, built at once and read back.
    struct Case {
        const char* file;
        std::string chordpro;
        std::string name;
        std::string sheet;
    };
    const Case cases[] = {
        {"spaced.cho", "{  title :   Spaced Out   }\n{ c : softly }\nLine [G]one\n", "Spaced Out",
         "Spaced Out\nsoftly\n     G\nLine one\n"},
        {"upper.cho", "{TITLE: Upper}\n{SOC: Refrain}\n[G]Up[C]per\n{EOC}\n", "Upper",
         "Upper\nRefrain:\n  G C\n  Upper\n"},
        {"labels.cho", "{title: Labels}\n{start_of_chorus: label=\"Refrain 1\"}\nx\n{end_of_chorus}\n{sot: label=Intro}\n"
                       "e|-0-|\n{eot}\n", "Labels", "Labels\nRefrain 1:\n  x\nIntro:\n  e|-0-|\n"},
        {"windows.chopro", "\xEF\xBB\xBF{t:Windows}\r\n# saved on a PC\r\n[Am]x [E7]y\r\n", "Windows",
         "Windows\nAm E7\nx y\n"},
        {"old mac.cho", "{t:Old Mac}\r[Am]x\r\r[E7]y", "Old Mac", "Old Mac\nAm\nx\n\nE7\ny\n"},
        {"shapes.pro", "{title: Shapes}\n[D]Start mid[A]dle end[G]\n[C][G]\n{sot}\ne|-[3]-|\n{eot}\n{ci: fade}\n",
         "Shapes", "Shapes\nD        A      G\nStart middle end\nC G\nTab:\n  e|-[3]-|\nfade\n"},
    };
    Tree tree;
    for (const Case& c : cases) tree.push_back({std::string("Folk/") + c.file, c.chordpro});
    write_tree(songs, tree);
    auto result = build(songs, library);
    ASSERT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const auto levels = read_library(library);
    ASSERT_EQ(levels.size(), 1u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto song = std::find_if(levels[0].songs.begin(), levels[0].songs.end(),
                                 [&](const library_reader::SongRecord& s) { return s.name == c.name; });
        ASSERT_NE(song, levels[0].songs.end());
        EXPECT_EQ(song->text, c.sheet);
    }
}

TEST_F(BuildTool, TextInAnotherEncodingIsToldApart) {
    write_tree(songs, {{"Folk/latin.txt", "Caf\xE9 au lait\n"},
                       {"Folk/kanji.txt", "\xE6\x97\xA5\n"},
                       {"Folk/Caf\xE9.txt", "named in Latin-1\n"},
                       {"Ol\xE9/a.txt", "a folder named in Latin-1\n"}});
    auto result = build(songs, library);
    ASSERT_EQ(result.exit_status, 0) << result.err;
    EXPECT_NE(result.err.find("latin.txt: 1 character became \"?\": the file is not UTF-8"), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find(".txt: 1 character became \"?\": the file name is not UTF-8"), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find(": 1 character became \"?\": the folder name is not UTF-8"), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("kanji.txt: 1 character that code page 437 lacks became \"?\""), std::string::npos)
        << result.err;
}

TEST_F(BuildTool, Utf16FilesSavedByWindowsEditorsAreSongs) {
    // "Unicode" text behind its byte order mark, in either byte order: not a binary file for its NULs.
    write_tree(songs, {
        {"Folk/little.txt", bytes_of("\xFF\xFE" "C\0" "a\0" "f\0" "\xE9\0" " \0" "[\0" "G\0" "]\0" "\r\0" "\n\0"
                                     "\x3C\xD8\xB8\xDF" "\n\0")},
        {"Folk/big.cho", bytes_of("\xFE\xFF" "\0{\0t\0:\0B\0\xE9\0}\0\n\0[\0G\0]\0x")},
        {"Folk/lone.txt", bytes_of("\xFF\xFE" "a\0" "\x00\xD8" "b")},
    });
    auto result = build(songs, library);
    ASSERT_EQ(result.exit_status, 0) << result.err;
    EXPECT_NE(result.out.find("3 songs in 1 category, 0 other files skipped"), std::string::npos) << result.out;
    EXPECT_NE(result.err.find("lone.txt: 2 characters that code page 437 lacks became \"?\""), std::string::npos)
        << result.err;
    const auto levels = read_library(library);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(names_and_texts(levels[0]), (NamesAndTexts{
                                              {"B\x82", "B\x82\nG\nx\n"},
                                              {"little", "Caf\x82 [G]\n?\n"},  // the guitar emoji, a surrogate pair
                                              {"lone", "a??\n"},  // a lone surrogate and an odd last byte
                                          }));
}

TEST_F(BuildTool, RefusedWhileAnotherBuildWritesTheSameLibrary) {
    // flock(1) holds the library folder as a running build does.
    write_tree(songs, {{"Folk/a.txt", "A\n"}});
    put_old_library();
    auto result = run_command("flock " + quote(library) + " " + build_bin + " " + quote(songs) + " " + quote(library));
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(result.err.find("another fretquill-build is writing the library in " + library.string()),
              std::string::npos) << result.err;
    expect_old_library_alone();
    EXPECT_EQ(build(songs, library).exit_status, 0);  // once it is free
}

}  // namespace
