// The choice bar: a framed window holding up to 20 labelled choices, each with one letter in a
// hot-key colour. The arrows move a highlight that wraps around at the ends; Enter picks, Esc
// cancels. The bar owns its entries, allocated one by one.
#pragma once

#include <cstdint>
#include <memory>

namespace textwin {

inline constexpr int CHOICE_CAPACITY = 20;

struct ChoiceEntry {
    char label[20];             // at most 19 characters and a NUL
    std::int16_t column_offset;  // from the window's left column
    std::int16_t row_offset;     // from the window's top row
    std::int16_t hot_index;      // position in the label of the hot-key letter
};
static_assert(sizeof(ChoiceEntry) == 26);

// The ten style fields, laid out as at the start of a ChoiceBar.
struct ChoiceStyle {
    std::int16_t frame, shadow, title_align, title_bg, title_fg, body_bg, body_fg;
    std::int16_t highlight_bg, highlight_fg, hot_fg;
};

struct ChoiceBar {
    ChoiceStyle style;
    std::int16_t count;
    std::unique_ptr<ChoiceEntry> entries[CHOICE_CAPACITY];
};

// All zero until choice_style_set_default fills it.
extern ChoiceStyle choice_default;

// Note the order: hot_fg comes before the two highlight colours here, though it follows them in
// the record.
void choice_style_set(ChoiceBar& bar, std::int16_t frame, std::int16_t shadow, std::int16_t title_align,
                      std::int16_t title_bg, std::int16_t title_fg, std::int16_t body_bg, std::int16_t body_fg,
                      std::int16_t hot_fg, std::int16_t highlight_bg, std::int16_t highlight_fg);
void choice_style_set_default(std::int16_t frame, std::int16_t shadow, std::int16_t title_align, std::int16_t title_bg,
                              std::int16_t title_fg, std::int16_t body_bg, std::int16_t body_fg, std::int16_t hot_fg,
                              std::int16_t highlight_bg, std::int16_t highlight_fg);

void choice_bar_init(ChoiceBar& bar);  // no entries, the style of choice_default
// Appends an entry; a 21st, or one no memory can be found for, is ignored. Labels longer than 19
// characters are cut.
void choice_bar_add(ChoiceBar& bar, std::int16_t column_offset, std::int16_t row_offset, const char* label,
                    std::int16_t hot_index);
// Releases the entries but keeps the count: the bar goes through choice_bar_init before reuse.
void choice_bar_free(ChoiceBar& bar);
void choice_bar_draw(const ChoiceBar& bar, std::int16_t left, std::int16_t top, std::int16_t right,
                     std::int16_t bottom, const char* title);
// Returns the index picked with Enter, or -1 for Esc (and at once for a bar with no entries). The
// highlight starts on start, or on the last entry when start is past it.
std::int16_t choice_bar_select(const ChoiceBar& bar, std::int16_t left, std::int16_t top, std::int16_t right,
                               std::int16_t bottom, std::int16_t start);

}  // namespace textwin
