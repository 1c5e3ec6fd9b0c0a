// The two kinds of song file the builder reads, both turned into the plain chord sheet the browser
// shows: chords on a line of their own above the lyric, in fixed-width columns.
#pragma once

#include <string>
#include <string_view>

namespace song_build {

// A plain chord sheet, already in code page 437: tabs become blanks, every line ends in a line feed.
std::string plain_sheet(std::string_view text);

// True when some line of text is a ChordPro directive, a whole line "{name}" or "{name: value}".
bool has_chordpro_directives(std::string_view text);

struct ChordProSheet {
    std::string title;  // of the first {title:} or {t:}, empty when there is none
    std::string text;
};

// Converts ChordPro text (already in code page 437). Inline [chords] go on a line of their own
// above the lyric at the column where they stood; title, subtitle, artist, key, capo and comments
// become text lines; chorus and tab sections are kept under a label line and indented by two
// blanks; comment lines (#) and directives of any other kind are dropped.
ChordProSheet chordpro_to_sheet(std::string_view text);

}  // namespace song_build
