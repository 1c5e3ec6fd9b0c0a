// Entries are drawn relative to the window's top-left corner; the right column and bottom row of
// the rectangle only shape the window. While a choice is current its whole label, hot letter
// included, is in the highlight colours; leaving it repaints the label and rewrites the hot letter.
#include "textwin/choice_bar.hpp"

#include <cstring>
#include <new>

#include "textwin/cells.hpp"
#include "textwin/console.hpp"
#include "textwin/key_decoder.hpp"
#include "textwin/window.hpp"

namespace textwin {

// Copied into a bar by choice_bar_init, so a later change to it leaves bars already initialised as
// they were.
ChoiceStyle choice_default = {};

namespace {

// The initialiser is positional and all ten values share one type, so the compiler cannot catch a
// swap. hot_fg comes in eighth and is stored last, after the two highlight colours.
ChoiceStyle make_style(std::int16_t frame, std::int16_t shadow, std::int16_t title_align, std::int16_t title_bg,
                       std::int16_t title_fg, std::int16_t body_bg, std::int16_t body_fg, std::int16_t hot_fg,
                       std::int16_t highlight_bg, std::int16_t highlight_fg) {
    return {frame, shadow, title_align, title_bg, title_fg, body_bg, body_fg, highlight_bg, highlight_fg, hot_fg};
}

std::uint8_t colour(std::int16_t value) { return static_cast<std::uint8_t>(value); }

struct LabelPlace {
    int column, row, length;
};

// Offsets are added to the window's corner, so offset 0 lies on the frame itself: left 10 with
// offset 2 puts the label at column 12.
LabelPlace place_of(const ChoiceEntry& entry, int left, int top) {
    return {left + entry.column_offset, top + entry.row_offset, static_cast<int>(std::strlen(entry.label))};
}

void write_hot_letter(const ChoiceBar& bar, const ChoiceEntry& entry, const LabelPlace& place) {
    // An index outside the label, such as -1, gives a choice without a hot letter. An empty label
    // fails this test for every index.
    if (entry.hot_index < 0 || entry.hot_index >= place.length) return;
    char letter[2] = {entry.label[entry.hot_index], '\0'};
    put_text_at(static_cast<std::int8_t>(place.column + entry.hot_index), static_cast<std::int8_t>(place.row), letter,
                colour(bar.style.body_bg), colour(bar.style.hot_fg));
}

}  // namespace

void choice_style_set(ChoiceBar& bar, std::int16_t frame, std::int16_t shadow, std::int16_t title_align,
                      std::int16_t title_bg, std::int16_t title_fg, std::int16_t body_bg, std::int16_t body_fg,
                      std::int16_t hot_fg, std::int16_t highlight_bg, std::int16_t highlight_fg) {
    bar.style = make_style(frame, shadow, title_align, title_bg, title_fg, body_bg, body_fg, hot_fg, highlight_bg,
                           highlight_fg);
}

void choice_style_set_default(std::int16_t frame, std::int16_t shadow, std::int16_t title_align, std::int16_t title_bg,
                              std::int16_t title_fg, std::int16_t body_bg, std::int16_t body_fg, std::int16_t hot_fg,
                              std::int16_t highlight_bg, std::int16_t highlight_fg) {
    choice_default = make_style(frame, shadow, title_align, title_bg, title_fg, body_bg, body_fg, hot_fg, highlight_bg,
                                highlight_fg);
}

// Needed before the first choice_bar_add, since a plain ChoiceBar has no initial count. Entries
// from earlier use are not released here; they stay owned until replaced, freed or destroyed with
// the bar.
void choice_bar_init(ChoiceBar& bar) {
    bar.count = 0;
    bar.style = choice_default;
}

void choice_bar_add(ChoiceBar& bar, std::int16_t column_offset, std::int16_t row_offset, const char* label,
                    std::int16_t hot_index) {
    if (bar.count >= CHOICE_CAPACITY) return;
    // The braces zero the whole label. strncpy below copies at most 19 characters and adds no NUL
    // when it fills them, so the zeroed twentieth byte ends a cut label.
    ChoiceEntry* entry = new (std::nothrow) ChoiceEntry{};
    if (!entry) return;
    std::strncpy(entry->label, label, sizeof entry->label - 1);
    entry->column_offset = column_offset;
    entry->row_offset = row_offset;
    entry->hot_index = hot_index;
    // Keeps slots 0 to count - 1 filled, which drawing and selecting rely on when they dereference
    // entries without a check.
    bar.entries[bar.count++].reset(entry);
}

// With the count kept and the slots null, drawing or selecting before a new choice_bar_init would
// dereference null.
void choice_bar_free(ChoiceBar& bar) {
    for (auto& entry : bar.entries) entry.reset();
}

void choice_bar_draw(const ChoiceBar& bar, std::int16_t left, std::int16_t top, std::int16_t right,
                     std::int16_t bottom, const char* title) {
    const ChoiceStyle& s = bar.style;
    WindowStyle window{s.frame, s.shadow, s.title_align, s.title_bg, s.title_fg, s.body_bg, s.body_fg};
    // The window goes first because its body would blank the labels; each hot letter then goes
    // over its own label.
    draw_window(&window, left, top, right, bottom, title);
    for (int i = 0; i < bar.count; ++i) {
        const ChoiceEntry& entry = *bar.entries[i];
        LabelPlace place = place_of(entry, left, top);
        put_text_at(static_cast<std::int8_t>(place.column), static_cast<std::int8_t>(place.row), entry.label,
                    colour(s.body_bg), colour(s.body_fg));
        write_hot_letter(bar, entry, place);
    }
}

// Expects choice_bar_draw to have run with the same left and top, because the highlight changes
// attributes only and writes no label text. Each pass highlights, waits for a key, restores the
// label and then acts on the key.
std::int16_t choice_bar_select(const ChoiceBar& bar, std::int16_t left, std::int16_t top, std::int16_t, std::int16_t,
                               std::int16_t start) {
    if (bar.count <= 0) return -1;
    const ChoiceStyle& s = bar.style;
    // Clamps the start: with three entries, 7 becomes 2 and -4 becomes 0.
    int current = start < 0 ? 0 : start >= bar.count ? bar.count - 1 : start;
    for (;;) {
        const ChoiceEntry& entry = *bar.entries[current];
        LabelPlace place = place_of(entry, left, top);
        auto paint = [&](std::int16_t bg, std::int16_t fg) {
            paint_attr_run(static_cast<std::int16_t>(place.column), static_cast<std::int16_t>(place.row),
                           static_cast<std::int16_t>(place.length), colour(bg), colour(fg));
        };
        paint(s.highlight_bg, s.highlight_fg);
        int key = console_read_key();
        // Restoring before the key is examined means both returns leave the bar as choice_bar_draw
        // left it. If the loop goes on, the highlight is back before the next wait shows the grid,
        // so the gap is not seen.
        paint(s.body_bg, s.body_fg);
        // The attribute run has just covered the hot letter with the body colours.
        write_hot_letter(bar, entry, place);
        if (key == 13) return static_cast<std::int16_t>(current);
        if (key == 27) return -1;
        if (key != 0) continue;  // a hot-key letter typed does nothing either
        // A zero byte announces an extended key, whose scan code comes from a second read. It must
        // be consumed even for keys ignored here, or the next pass would take it for an ordinary
        // key.
        switch (console_read_key()) {
            // With three entries, up from 0 goes to 2 and down from 2 goes to 0; a single entry
            // stays current.
            case SCAN_UP: case SCAN_LEFT: current = current == 0 ? bar.count - 1 : current - 1; break;
            case SCAN_RIGHT: case SCAN_DOWN: current = current == bar.count - 1 ? 0 : current + 1; break;
            default: break;
        }
    }
}

}  // namespace textwin
