// ChordPro to chord sheet. A guitarist reads a sheet by the columns: each chord stands above the
// syllable where it is played. Chords that would touch are pushed right to keep a blank between
// them, so a busy line stays readable at the cost of some drift; the lyric itself is never changed.
#include <algorithm>
#include <cctype>

#include "tools/build/chord_sheet.hpp"
#include "tools/build/sheet_lines.hpp"

namespace song_build {
namespace {

constexpr std::string_view SECTION_INDENT = "  ";

struct Directive {
    std::string name;  // lower case
    std::string_view value;
};

// A directive is a whole line in braces, its name made of letters, digits, "_" and "-", then a
// colon or a blank and the value. Blanks may stand around the name and the colon, as hand-typed
// files have them: "{ title : Shenandoah }".
bool parse_directive(std::string_view line, Directive& directive) {
    line = trim(line);
    if (line.size() < 3 || line.front() != '{' || line.back() != '}') return false;
    std::string_view inner = trim(line.substr(1, line.size() - 2));
    std::size_t name_end = 0;
    while (name_end < inner.size() &&
           (std::isalnum(static_cast<unsigned char>(inner[name_end])) || inner[name_end] == '_' ||
            inner[name_end] == '-'))
        ++name_end;
    if (name_end == 0) return false;
    std::string_view rest = inner.substr(name_end);
    if (!rest.empty() && rest.front() != ':' && rest.front() != ' ' && rest.front() != '\t') return false;
    rest = trim(rest);
    if (!rest.empty() && rest.front() == ':') rest.remove_prefix(1);
    directive.name.assign(inner.substr(0, name_end));
    for (char& c : directive.name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    directive.value = trim(rest);
    return true;
}

// The label line of a chorus or tab section: its value as written ("{soc: Refrain}"), or in the
// newer attribute form ("{soc: label="Refrain"}"), else the section's own name.
std::string section_label(std::string_view value, const char* otherwise) {
    if (value.starts_with("label=")) {
        value.remove_prefix(6);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
    }
    return (value.empty() ? std::string(otherwise) : std::string(value)) + ":";
}

bool named(const Directive& directive, std::string_view full, std::string_view brief = {}) {
    return directive.name == full || (!brief.empty() && directive.name == brief);
}

class SheetWriter {
public:
    void text_line(std::string_view line) {
        std::string cells(indent_ ? SECTION_INDENT : "");
        for (char c : line) append_cell(cells, c);
        sheet_ += trim_right(cells);
        sheet_ += '\n';
    }

    // One lyric line with inline chords: the chord line first, then the lyric, if either has text.
    void lyric_line(std::string_view line) {
        std::string lyric(indent_ ? SECTION_INDENT : "");
        std::string chords;
        bool has_chord = false;
        for (std::size_t at = 0; at < line.size(); ++at) {
            const std::size_t close = line[at] == '[' ? line.find(']', at + 1) : std::string_view::npos;
            if (close == std::string_view::npos) {
                append_cell(lyric, line[at]);
                continue;
            }
            const std::string_view chord = line.substr(at + 1, close - at - 1);
            at = close;
            if (chord.empty()) continue;
            has_chord = true;
            const std::size_t column = std::max(lyric.size(), chords.empty() ? 0 : chords.size() + 1);
            chords.resize(column, ' ');
            chords += chord;
        }
        if (has_chord) {
            sheet_ += chords;
            sheet_ += '\n';
            if (trim(lyric).empty()) return;
        }
        sheet_ += trim_right(lyric);
        sheet_ += '\n';
    }

    void set_indent(bool on) { indent_ = on; }
    std::string take() { return std::move(sheet_); }

private:
    std::string sheet_;
    bool indent_ = false;
};

}  // namespace

bool has_chordpro_directives(std::string_view text) {
    bool found = false;
    Directive directive;
    for_each_line(text, [&](std::string_view line) { found = found || parse_directive(line, directive); });
    return found;
}

ChordProSheet chordpro_to_sheet(std::string_view text) {
    ChordProSheet result;
    SheetWriter out;
    bool in_tab = false;
    Directive d;
    for_each_line(text, [&](std::string_view line) {
        const bool is_directive = parse_directive(line, d);
        if (in_tab) {
            // A tab section is shown exactly as written, brackets and all.
            if (is_directive && named(d, "end_of_tab", "eot")) {
                in_tab = false;
                out.set_indent(false);
            } else {
                out.text_line(line);
            }
            return;
        }
        if (!line.empty() && line.front() == '#') return;
        if (!is_directive) {
            out.lyric_line(line);
            return;
        }
        if (named(d, "title", "t")) {
            if (result.title.empty()) result.title = d.value;
            out.text_line(d.value);
        } else if (named(d, "subtitle", "st") || named(d, "artist") || named(d, "comment", "c") ||
                   named(d, "comment_italic", "ci") || named(d, "comment_box", "cb") ||
                   named(d, "highlight")) {
            out.text_line(d.value);
        } else if (named(d, "key")) {
            out.text_line("Key: " + std::string(d.value));
        } else if (named(d, "capo")) {
            out.text_line("Capo: " + std::string(d.value));
        } else if (named(d, "start_of_chorus", "soc")) {
            out.set_indent(false);
            out.text_line(section_label(d.value, "Chorus"));
            out.set_indent(true);
        } else if (named(d, "end_of_chorus", "eoc")) {
            out.set_indent(false);
        } else if (named(d, "chorus")) {
            out.text_line("(Chorus)");
        } else if (named(d, "start_of_tab", "sot")) {
            out.set_indent(false);
            out.text_line(section_label(d.value, "Tab"));
            out.set_indent(true);
            in_tab = true;
        }
        // Any other directive is dropped; the lines it governs stay as lyric lines.
    });
    result.text = out.take();
    return result;
}

}  // namespace song_build
