// The choice bar: its window and labels, the highlight moving with wrap-around, Enter and Esc.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/textwin/screen_text.hpp"
#include "textwin/choice_bar.hpp"
#include "textwin/window.hpp"

namespace {

using namespace textwin;
using screen_text::attr_at;

constexpr std::uint8_t BODY = 0x70, HOT = 0x74, HIGHLIGHT = 0x1F;

class ChoiceBarTest : public testing::Test {
protected:
    ChoiceBar bar;
    void SetUp() override {
        choice_style_set_default(FRAME_SINGLE, SHADOW_NONE, TITLE_NONE, 0, 0, 7, 0, /*hot_fg*/ 4,
                                 /*highlight*/ 1, 15);
        choice_bar_init(bar);
        choice_bar_add(bar, 2, 1, "Yes", 0);
        choice_bar_add(bar, 8, 1, "No", 0);
        choice_bar_add(bar, 13, 1, "Cancel", 1);
    }
    void TearDown() override { choice_bar_free(bar); }

    int select(std::initializer_list<int> keys, std::int16_t start) {
        screen_text::start(keys);
        choice_bar_draw(bar, 10, 5, 32, 7, "");
        int chosen = choice_bar_select(bar, 10, 5, 32, 7, start);
        EXPECT_EQ(console_script_keys_left(), 0u);
        return chosen;
    }
};

TEST_F(ChoiceBarTest, DrawsTheWindowAndTheHotLetters) {
    screen_text::start();
    choice_bar_draw(bar, 10, 5, 32, 7, "");
    EXPECT_EQ(screen_text::rows(5, 7, 10, 32), (std::vector<std::string>{
                                                   "┌─────────────────────┐",
                                                   "│ Yes   No   Cancel   │",
                                                   "└─────────────────────┘",
                                               }));
    EXPECT_EQ(attr_at(12, 6), HOT);   // Y
    EXPECT_EQ(attr_at(13, 6), BODY);
    EXPECT_EQ(attr_at(18, 6), HOT);   // N
    EXPECT_EQ(attr_at(24, 6), HOT);   // the a of Cancel
    EXPECT_EQ(attr_at(23, 6), BODY);
}

std::vector<std::string> highlights;
void note_highlight() {
    std::string text;
    for (int column = 12; column <= 28; ++column)
        if (attr_at(column, 6) == HIGHLIGHT) text += static_cast<char>(screen_text::char_at(column, 6));
    highlights.push_back(text);
}

TEST_F(ChoiceBarTest, ArrowsWrapAroundAtBothEnds) {
    struct Case {
        std::vector<int> keys;
        int start;
        std::vector<std::string> seen;
        int chosen;
    } cases[] = {
        {{0, 72, 13}, 0, {"Yes", "Cancel"}, 2},                // Up on the first goes to the last
        {{0, 80, 13}, 2, {"Cancel", "Yes"}, 0},                // Down on the last goes to the first
        {{0, 75, 0, 75, 13}, 1, {"No", "Yes", "Cancel"}, 2},   // Left acts as Up
        {{0, 77, 0, 77, 13}, 1, {"No", "Cancel", "Yes"}, 0},   // Right acts as Down
        {{13}, 7, {"Cancel"}, 2},                              // a start past the end: the last entry
        {{'n', 'C', 0, 59, 13}, 0, {"Yes", "Yes", "Yes", "Yes"}, 0},  // hot letters and other keys: nothing
        {{0, 80, 27}, 0, {"Yes", "No"}, -1},                   // Esc cancels from any entry
    };
    for (const Case& c : cases) {
        highlights.clear();
        screen_text::start({});
        console_use_script(c.keys.data(), c.keys.size());
        video_init();
        console_script_on_key_wait(note_highlight);
        choice_bar_draw(bar, 10, 5, 32, 7, "");
        EXPECT_EQ(choice_bar_select(bar, 10, 5, 32, 7, static_cast<std::int16_t>(c.start)), c.chosen);
        EXPECT_EQ(highlights, c.seen);
        EXPECT_EQ(console_script_keys_left(), 0u);
        // Once the highlight has left, every hot letter is back in its colour.
        EXPECT_EQ(attr_at(12, 6), HOT);
        EXPECT_EQ(attr_at(24, 6), HOT);
        EXPECT_EQ(attr_at(13, 6), BODY);
    }
}

TEST_F(ChoiceBarTest, TwentyEntriesAtMost) {
    for (int i = 3; i < 25; ++i) choice_bar_add(bar, 0, 2, "more", 0);
    EXPECT_EQ(bar.count, CHOICE_CAPACITY);
    EXPECT_STREQ(bar.entries[19]->label, "more");
}

TEST_F(ChoiceBarTest, LongLabelsAreCutAndTheStyleArgumentOrderHolds) {
    choice_bar_add(bar, 0, 0, "a label far longer than nineteen", 0);
    EXPECT_STREQ(bar.entries[3]->label, "a label far longer ");
    choice_style_set(bar, 1, 2, 3, 4, 5, 6, 7, /*hot_fg*/ 8, /*highlight_bg*/ 9, /*highlight_fg*/ 10);
    EXPECT_EQ(bar.style.hot_fg, 8);
    EXPECT_EQ(bar.style.highlight_bg, 9);
    EXPECT_EQ(bar.style.highlight_fg, 10);
}

TEST_F(ChoiceBarTest, EmptyBarReturnsMinusOneAtOnce) {
    choice_bar_free(bar);
    choice_bar_init(bar);
    EXPECT_EQ(select({}, 0), -1);
}

}  // namespace
