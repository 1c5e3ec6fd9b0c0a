// What a song file becomes: its kind by name, UTF-8 to code page 437, and ChordPro to a chord
// sheet, each as a table of small inputs and the exact bytes expected.
#include <gtest/gtest.h>

#include <string>

#include "tools/build/chord_sheet.hpp"
#include "tools/build/cp437_text.hpp"
#include "tools/build/song_file.hpp"

namespace {

using namespace song_build;

// The text after the last dot decides: song.txt.bak is judged by .bak and keeps song.txt as its
// stem. A dot alone does not make an extension, so St. James Infirmary stays whole and counts as
// plain.
TEST(SongKind, ByExtensionInAnyCase) {
    struct Case {
        const char* file_name;
        SongKind kind;
        const char* stem;
    };
    const Case cases[] = {
        {"Angie.txt", SongKind::plain, "Angie"},
        {"RIFF.TAB", SongKind::plain, "RIFF"},
        {"Wild Horses", SongKind::plain, "Wild Horses"},
        {"St. James Infirmary", SongKind::plain, "St. James Infirmary"},
        {"St. James Infirmary.cho", SongKind::chordpro, "St. James Infirmary"},
        {"a.ChordPro", SongKind::chordpro, "a"},
        {"a.chopro", SongKind::chordpro, "a"},
        {"a.pro", SongKind::chordpro, "a"},
        {"a.crd", SongKind::crd, "a"},
        {"a.txt~", SongKind::not_a_song, "a"},
        {"cover.jpg", SongKind::not_a_song, "cover"},
        {"song.txt.bak", SongKind::not_a_song, "song.txt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(song_kind(c.file_name), c.kind) << c.file_name;
        EXPECT_EQ(song_stem(c.file_name), c.stem) << c.file_name;
    }
}

TEST(CodePage437, Utf8Conversion) {
    struct Case {
        const char* what;
        std::string utf8;
        // Decides what happens to tab and line feed: a song keeps them, a name gets a question
        // mark for each.
        TextUse use;
        std::string cp437;
        // Counts the question marks put in for input that cannot be converted. Plain spellings,
        // such as three dots for an ellipsis, are not counted.
        unsigned replaced;
    };
    const Case cases[] = {
        {"ASCII", "G C D\n", TextUse::song, "G C D\n", 0},
        {"accented letters", "Caf\xC3\xA9 \xC3\xBC \xC3\x91 \xC3\x9F", TextUse::song, "Caf\x82 \x81 \xA5 \xE1", 0},
        {"degree and box", "\xC2\xB0\xE2\x94\x80", TextUse::song, "\xF8\xC4", 0},
        {"quotes and dashes", "\xE2\x80\x98" "a\xE2\x80\x99 \xE2\x80\x9C" "b\xE2\x80\x9D \xE2\x80\x93\xE2\x80\x94",
         TextUse::song, "'a' \"b\" --", 0},
        {"ellipsis, sharp, flat", "\xE2\x80\xA6 F\xE2\x99\xAF B\xE2\x99\xAD", TextUse::song, "... F# Bb", 0},
        {"byte order mark", "\xEF\xBB\xBFG", TextUse::song, "G", 0},
        {"CR LF", "a\r\nb\r\n", TextUse::song, "a\nb\n", 0},
        {"CR alone", "a\rb\r\r\nc\r", TextUse::song, "a\nb\n\nc\n", 0},
        {"tab and line feed kept in a song", "a\tb\n", TextUse::song, "a\tb\n", 0},
        {"tab and line feed in a name", "a\tb\n", TextUse::name, "a?b?", 2},
        {"missing from the page", "\xE6\x97\xA5\xE6\x9C\xAC", TextUse::song, "??", 2},
        {"four-byte character", "\xF0\x9F\x8E\xB8!", TextUse::song, "?!", 1},
        {"a glyph the page draws for a control byte", "\xE2\x99\xA5", TextUse::song, "?", 1},
        {"control characters", std::string("a\x1A" "b\x07\x7F", 5), TextUse::song, "a?b??", 3},
        {"Latin-1 byte", "Caf\xE9", TextUse::song, "Caf?", 1},
        {"overlong form", "\xC0\xAF", TextUse::song, "??", 2},
        {"surrogate", "\xED\xA0\x80", TextUse::song, "???", 3},
        {"cut short at the end", "ab\xE2\x82", TextUse::song, "ab??", 2},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", TextUse::song, "????", 4},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(utf8_to_cp437(c.utf8, c.use, out), c.replaced) << c.what;
        EXPECT_EQ(out, c.cp437) << c.what;
    }
}

// Tab stops lie eight columns apart: G fills column 0, so seven blanks bring C to column 8. A last
// line without a line feed gains one, but empty input stays empty.
TEST(PlainSheet, TabsBecomeBlanksAndEveryLineEnds) {
    EXPECT_EQ(plain_sheet("G\tC\n\tAm\nlast"), "G       C\n        Am\nlast\n");
    EXPECT_EQ(plain_sheet(""), "");
    EXPECT_EQ(plain_sheet("\n\n"), "\n\n");
}

TEST(ChordPro, ConvertedToChordSheets) {
    struct Case {
        const char* what;
        std::string chordpro;
        std::string sheet;
        // Empty unless the input has a title directive; with two, the first counts, though both
        // are printed.
        std::string title;
    };
    // Columns count from 0. In the first row "Amazing " fills 0 to 7, so G stands at 8, and C at
    // 19 above sweet. Chords that would collide move right: Gmaj7 covers 0 to 4, so C, due at 1,
    // goes to 6 and D to 8. Chorus and tab sections are indented by two blanks, chord lines
    // included, but a blank line inside stays empty.
    const Case cases[] = {
        {"chords above the syllable", "Amazing [G]grace, how [C]sweet\n", "        G          C\nAmazing grace, how sweet\n", ""},
        {"chord first and last", "[D]Oh Shenan[G]doah[A7]\n", "D        G   A7\nOh Shenandoah\n", ""},
        {"chords that would touch are pushed apart", "[Gmaj7]a[C]b[D]\n", "Gmaj7 C D\nab\n", ""},
        {"chords only", "[G] [C] [D]\n", "G C D\n", ""},
        {"no chords, blank lines kept", "la la\n\n  \nend", "la la\n\n\nend\n", ""},
        {"empty brackets and an unclosed one", "a[]b [c\n", "ab [c\n", ""},
        {"tabs count to the chord's column", "\t[G]x\n", "        G\n        x\n", ""},
        {"title names the song and heads it", "{title: Red River Valley}\n{t: Second}\n",
         "Red River Valley\nSecond\n", "Red River Valley"},
        {"short title, no colon, any case", "{T Shenandoah}\n", "Shenandoah\n", "Shenandoah"},
        {"subtitle, artist, comments", "{st: Trad}\n{artist: Anon}\n{c: Slowly}\n{ci: soft}\n{cb: boxed}\n",
         "Trad\nAnon\nSlowly\nsoft\nboxed\n", ""},
        {"key and capo", "{key: G}\n{capo: 2}\n", "Key: G\nCapo: 2\n", ""},
        {"chorus marked and indented", "{soc}\n[G]Come and [D]sit\n\n{eoc}\nafter\n",
         "Chorus:\n  G        D\n  Come and sit\n\nafter\n", ""},
        {"chorus with a label, and recalled", "{start_of_chorus: Refrain}\nx\n{end_of_chorus}\n{chorus}\n",
         "Refrain:\n  x\n(Chorus)\n", ""},
        {"tab section kept as written", "{sot}\ne|-[0]-3-|\n{eot}\n[G]a\n", "Tab:\n  e|-[0]-3-|\nG\na\n", ""},
        {"unknown directives and comment lines dropped",
         "{start_of_verse}\n# a note\n{x_custom: 1}\n{meta: year 1900}\nline\n{end_of_verse}\n", "line\n", ""},
        {"braces inside a lyric are a lyric", "a {b} c\n", "a {b} c\n", ""},
    };
    for (const Case& c : cases) {
        const ChordProSheet result = chordpro_to_sheet(c.chordpro);
        EXPECT_EQ(result.text, c.sheet) << c.what;
        EXPECT_EQ(result.title, c.title) << c.what;
    }
}

// A directive has to fill its line, apart from blanks around it, and needs a name inside the
// braces; chords in brackets do not count.
TEST(ChordPro, CrdFilesAreChordProWhenTheyHoldADirective) {
    EXPECT_TRUE(has_chordpro_directives("la\n  {title: X}  \n"));
    EXPECT_TRUE(has_chordpro_directives("{soc}"));
    EXPECT_FALSE(has_chordpro_directives("G   C\nla [G] la\n"));
    EXPECT_TRUE(has_chordpro_directives("{ soc }"));  // blanks inside the braces, as typed by hand
    EXPECT_FALSE(has_chordpro_directives("a {b} c\n{}\n{ }\n{x!}\n"));
}

}  // namespace
