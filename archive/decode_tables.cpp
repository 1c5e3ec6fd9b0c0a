// Lookup tables for canonical Huffman codes. A direct table answers every code of up to table_bits
// bits with one access (12 bits for the literal/length code, 8 for the small alphabets); the rare
// longer codes hang below single table entries as binary trees in child_zero / child_one. Rebuilding
// costs one pass over the lengths plus the entries filled, so it is done afresh for every block.
//
// The Kraft sum is checked before anything is stored, which is what keeps the build in bounds: a
// complete code of lengths at most 16 fills the table exactly and needs fewer than n_symbols nodes,
// so node numbers stay below 2 * 510 - 1, the size of the child arrays.
#include "archive/decode_tables.hpp"

#include "archive/fatal.hpp"
#include "archive/module_state.hpp"

namespace archive {

void build_decode_table(unsigned n_symbols, const std::uint8_t* lengths, unsigned table_bits,
                        std::uint16_t* table) {
    std::uint32_t count[MAX_CODE_LENGTH + 1] = {};
    for (unsigned s = 0; s < n_symbols; ++s) {
        if (lengths[s] > MAX_CODE_LENGTH) fatal_exit("Bad table");
        ++count[lengths[s]];
    }

    // First codes of each length, left-justified in 16 bits; start[17] is the Kraft sum.
    std::uint32_t start[MAX_CODE_LENGTH + 2];
    start[1] = 0;
    for (unsigned len = 1; len <= MAX_CODE_LENGTH; ++len)
        start[len + 1] = start[len] + (count[len] << (MAX_CODE_LENGTH - len));
    const std::uint32_t total = start[MAX_CODE_LENGTH + 1];
    if (total == 0) return;  // no symbol has a code: the old table stays
    if (total != 1u << MAX_CODE_LENGTH) fatal_exit("Bad table");

    // Short codes count in table entries from here on, long ones stay in 16-bit form.
    const unsigned shift = MAX_CODE_LENGTH - table_bits;
    std::uint32_t weight[MAX_CODE_LENGTH + 1];
    for (unsigned len = 1; len <= table_bits; ++len) {
        start[len] >>= shift;
        weight[len] = 1u << (table_bits - len);
    }
    for (unsigned len = table_bits + 1; len <= MAX_CODE_LENGTH; ++len) weight[len] = 1u << (MAX_CODE_LENGTH - len);

    // The entries that long codes pass through start out as "no node yet".
    const std::uint32_t table_size = 1u << table_bits;
    for (std::uint32_t e = start[table_bits + 1] >> shift; e < table_size; ++e) table[e] = 0;

    std::uint16_t next_node = static_cast<std::uint16_t>(n_symbols);
    const std::uint32_t probe = 1u << (15 - table_bits);  // the code bit after the table's bits
    for (unsigned s = 0; s < n_symbols; ++s) {
        const unsigned len = lengths[s];
        if (len == 0) continue;
        const std::uint32_t end = start[len] + weight[len];
        if (len <= table_bits) {
            for (std::uint32_t e = start[len]; e < end; ++e) table[e] = static_cast<std::uint16_t>(s);
        } else {
            std::uint32_t code = start[len];
            std::uint16_t* cell = &table[code >> shift];
            for (unsigned step = table_bits; step < len; ++step) {
                if (*cell == 0) {
                    child_zero[next_node] = 0;
                    child_one[next_node] = 0;
                    *cell = next_node++;
                }
                cell = (code & probe) ? &child_one[*cell] : &child_zero[*cell];
                code = (code << 1) & 0xFFFF;
            }
            *cell = static_cast<std::uint16_t>(s);
        }
        start[len] = end;
    }
}

}  // namespace archive
