// The match finder against a brute-force search of the window: at every position it must report the
// longest earlier string (up to 256 bytes) among the 8191 positions before it, across window slides.
#include <gtest/gtest.h>

#include <algorithm>

#include "archive/crc_io.hpp"
#include "archive/match_finder.hpp"
#include "tests/archive/pack_helpers.hpp"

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
    EXPECT_EQ(node_parent[WINDOW_SIZE], ROOT_BASE + 'A');  // hangs directly under the root of its byte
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
        EXPECT_EQ(node_parent[previous], NO_NODE);
        EXPECT_EQ(node_next[previous], cur_pos);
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

}  // namespace
