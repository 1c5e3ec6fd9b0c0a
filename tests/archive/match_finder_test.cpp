// The match finder against a brute-force search of the window: at every position it must report the
// longest earlier string (up to 256 bytes) among the 8191 positions before it, across window slides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "archive/crc_io.hpp"
#include "archive/match_finder.hpp"
#include "tests/archive/pack_helpers.hpp"
#include "tests/archive/reference_match_finder.hpp"

namespace {

using namespace archive;
using namespace pack_helpers;

// Drives the finder over input the way the compressor does, without the compressor's look-ahead cap.
class FinderRun {
public:
    explicit FinderRun(const Bytes& input) : input_(input) {
        test_support::write_file("input", input);
        src_stream = std::fopen("input", "rb");
        match_alloc();
        match_init();
        lookahead_left = static_cast<std::int16_t>(read_with_crc(dict_text + WINDOW_SIZE, WINDOW_SIZE + MATCH_MAX, src_stream));
        best_len = 0;
        cur_pos = WINDOW_SIZE;
        match_insert();
    }
    ~FinderRun() {
        std::fclose(src_stream);
        src_stream = nullptr;
    }
    void advance() {
        match_advance();
        ++at_;
    }
    std::size_t at() const { return at_; }  // index in the input of cur_pos

    // Longest match at the current position among the 8191 before it, by brute force.
    unsigned longest() const {
        unsigned best = 0;
        const std::size_t limit = std::min<std::size_t>(MATCH_MAX, input_.size() - at_);
        for (std::size_t back = 1; back <= WINDOW_SIZE - 1 && back <= at_; ++back) {
            unsigned k = 0;
            while (k < limit && input_[at_ - back + k] == input_[at_ + k]) ++k;
            best = std::max(best, k);
        }
        return best;
    }
    // Input index of the window offset best_pos.
    std::size_t best_source() const { return at_ - (cur_pos - best_pos); }

private:
    const Bytes& input_;
    std::size_t at_ = 0;
};

TEST(MatchFinder, FirstInsertionFindsNothing) {
    test_support::ScratchDir dir;
    const std::string text = "Am G C F\n";
    FinderRun run(Bytes(text.begin(), text.end()));
    EXPECT_EQ(best_len, 1);
    EXPECT_EQ(tree_nodes[WINDOW_SIZE].parent, ROOT_BASE + 'A');  // hangs directly under the root of its byte
}

TEST(MatchFinder, RunOfOneByteSupersedesThePreviousLeaf) {
    test_support::ScratchDir dir;
    FinderRun run(run_of(2000, 'x'));
    run.advance();
    for (int i = 0; i < 5; ++i) {
        const std::uint16_t previous = cur_pos;
        run.advance();
        EXPECT_EQ(best_len, MATCH_MAX);
        EXPECT_EQ(best_pos, previous);
        EXPECT_EQ(tree_nodes[previous].parent, NO_NODE);
        EXPECT_EQ(tree_nodes[previous].next, cur_pos);
    }
}

TEST(MatchFinder, ReportsTheLongestMatchAcrossWindowSlides) {
    struct Case { const char* what; Bytes input; };
    Bytes mixed = song_text(30000);
    const Bytes noise = random_bytes(9000, 5);
    mixed.insert(mixed.begin() + 12000, noise.begin(), noise.end());  // old strings fall out of reach
    const Case cases[] = {{"song text", song_text(40000, 3)}, {"text with a gap of noise", mixed}};
    for (const Case& c : cases) {
        test_support::ScratchDir dir;
        FinderRun run(c.input);
        unsigned checked = 0;
        while (run.at() + MATCH_MAX < c.input.size()) {
            run.advance();
            if (run.at() % 61 != 0 && (run.at() + 3) % 8192 > 6) continue;  // and around every slide
            const unsigned want = run.longest();
            ASSERT_EQ(best_len, std::max(want, 1u)) << c.what << " at " << run.at();
            if (want >= 2) {
                const std::size_t from = run.best_source();
                ASSERT_LT(from, run.at());
                ASSERT_LE(run.at() - from, WINDOW_SIZE - 1);
                ASSERT_TRUE(std::equal(c.input.begin() + from, c.input.begin() + from + want, c.input.begin() + run.at()))
                    << c.what << " at " << run.at();
            }
            ++checked;
        }
        EXPECT_GT(checked, 500u);
    }
}

// Inputs on which equally long matches abound, so that the choice among them shows: text with
// phrases coming back at many distances, short periods, long runs (superseded leaves), noise between
// text (strings falling out of reach) and structured binary records, all longer than several slides.
std::vector<std::pair<const char*, Bytes>> lockstep_inputs() {
    std::vector<std::pair<const char*, Bytes>> inputs;
    inputs.emplace_back("song text", song_text(120000, 17));
    Bytes periods;
    for (unsigned period = 1; periods.size() < 60000; period = period % 29 + 1)
        for (unsigned i = 0; i < 1500; ++i) periods.push_back(static_cast<std::uint8_t>('a' + i % period));
    inputs.emplace_back("short periods", periods);
    Bytes mixed;
    for (std::uint32_t i = 0; mixed.size() < 90000; ++i) {
        const Bytes part = i % 4 == 0 ? random_bytes(1500 + i * 13 % 3000, i) : i % 4 == 1 ? run_of(600 + i, 'x')
                                                                                : song_text(4000, i / 2);
        mixed.insert(mixed.end(), part.begin(), part.end());
    }
    inputs.emplace_back("runs, noise and text in turn", mixed);
    Bytes records;
    for (std::uint32_t i = 0; records.size() < 70000; ++i) {
        const std::uint32_t fields[3] = {i * 3 + 1000, i % 7, (i * 2654435761u) >> 22};
        for (std::uint32_t f : fields)
            for (int b = 0; b < 4; ++b) records.push_back(static_cast<std::uint8_t>(f >> (8 * b)));
    }
    inputs.emplace_back("binary records", records);
    inputs.emplace_back("noise", random_bytes(30000, 3));
    return inputs;
}

// The module's finder and the reference, driven exactly as the compressor drives its finder (the
// one-step lazy rule, best_len lowered to the look-ahead), must report the same length and the same
// position at every step: the packed bytes follow from both.
TEST(MatchFinder, FindsWhatTheReferenceFindsAtEveryStep) {
    for (const auto& [what, input] : lockstep_inputs()) {
        test_support::ScratchDir dir;
        test_support::write_file("input", input);
        src_stream = std::fopen("input", "rb");
        ASSERT_NE(src_stream, nullptr);
        match_alloc();
        match_init();
        std::memset(dict_text, 0, DICT_TEXT_BYTES);  // bytes beyond the input: zeros on both sides
        lookahead_left = static_cast<std::int16_t>(read_with_crc(dict_text + WINDOW_SIZE, WINDOW_SIZE + MATCH_MAX, src_stream));
        best_len = 0;
        cur_pos = WINDOW_SIZE;
        match_insert();
        reference_finder::Finder ref(input);

        std::size_t step = 0;
        const auto cap = [&] {
            if (static_cast<std::int16_t>(best_len) > lookahead_left) best_len = static_cast<std::uint16_t>(lookahead_left);
            if (static_cast<std::int16_t>(ref.best_len) > ref.lookahead_left) ref.best_len = static_cast<std::uint16_t>(ref.lookahead_left);
        };
        const auto advance_both = [&] {
            match_advance();
            ref.advance();
            ++step;
            return best_len == ref.best_len && (best_len < 2 || best_pos == ref.best_pos);
        };
        cap();
        while (lookahead_left > 0) {
            const std::uint16_t prev_len = best_len;
            ASSERT_TRUE(advance_both()) << what << " at step " << step << ": " << best_len << "@" << best_pos
                                        << " against " << ref.best_len << "@" << ref.best_pos;
            cap();
            if (static_cast<std::int16_t>(best_len) > static_cast<std::int16_t>(prev_len) || prev_len < MATCH_MIN) continue;
            for (unsigned i = 1; i < prev_len; ++i)
                ASSERT_TRUE(advance_both()) << what << " inside a match at step " << step << ": " << best_len << "@"
                                            << best_pos << " against " << ref.best_len << "@" << ref.best_pos;
            cap();
        }
        EXPECT_EQ(step, input.size()) << what;  // one step per byte after the first, and one past the end
        std::fclose(src_stream);
        src_stream = nullptr;
    }
}

}  // namespace
