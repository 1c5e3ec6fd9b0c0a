// A plain chord sheet is shown as it is written; only its tabs are spelled out, since the browser
// would draw a tab byte as a picture.
#include "tools/build/chord_sheet.hpp"
#include "tools/build/sheet_lines.hpp"

namespace song_build {

std::string plain_sheet(std::string_view text) {
    std::string sheet;
    std::string line;
    for_each_line(text, [&](std::string_view raw) {
        line.clear();
        for (char c : raw) append_cell(line, c);
        sheet += line;
        sheet += '\n';
    });
    return sheet;
}

}  // namespace song_build
