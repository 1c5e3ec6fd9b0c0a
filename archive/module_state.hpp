// Everything the archive module remembers between calls, in one place.
//
// Expansion and building share one set of module-level variables: the streams, the current member
// header, the size counters, the CRC register and table, the 8 KiB copy buffer (which doubles as the
// decoder's sliding window) and the two Huffman node arrays. Only one archive operation runs at a
// time, so the sharing is safe, and nothing here is allocated per archive or per member. The builder's
// large arrays are allocated once, on the first compression of a run, and then kept.
//
// All of it starts zeroed (static storage) and keeps its value from one call to the next.
#pragma once

#include <cstdint>
#include <cstdio>

namespace archive {

// ---- Sizes shared by the format, the expander and the builder -------------------------------------

inline constexpr unsigned IO_CHUNK = 8192;       // copy chunk and decoder window
inline constexpr unsigned HEADER_BYTES_MAX = 255; // header_length is one byte
inline constexpr unsigned NAME_MAX_LEN = 230;     // 255 minus the 25 fixed header bytes

inline constexpr unsigned WINDOW_SIZE = 8192;
inline constexpr unsigned WINDOW_MASK = WINDOW_SIZE - 1;
inline constexpr unsigned LIT_LEN_SYMBOLS = 510;  // 256 literals and 254 match lengths
inline constexpr unsigned LEN_CODE_SYMBOLS = 19;  // 3 zero-run codes and the lengths 1 to 16
inline constexpr unsigned DISTANCE_SYMBOLS = 14;  // distance classes 0 to 13
inline constexpr unsigned MATCH_MIN = 3;
inline constexpr unsigned MATCH_MAX = 256;
inline constexpr unsigned TREE_NODES = 2 * LIT_LEN_SYMBOLS - 1;  // 1019
inline constexpr unsigned LIT_LEN_TABLE_BITS = 12;
inline constexpr unsigned AUX_TABLE_BITS = 8;

// ---- The member header ----------------------------------------------------------------------------

// header_length counts the bytes after the checksum byte; 0 is the archive's end marker.
struct MemberHeader {
    std::uint8_t header_length;
    std::uint8_t header_checksum;
    std::uint8_t header_bytes[HEADER_BYTES_MAX];
};

// Offsets into header_bytes of the fixed-position fields.
inline constexpr unsigned HDR_METHOD = 0;        // 5 bytes, "-lh5-"
inline constexpr unsigned HDR_METHOD_DIGIT = 3;
inline constexpr unsigned HDR_PACKED_SIZE = 5;   // 4 bytes
inline constexpr unsigned HDR_UNPACKED_SIZE = 9; // 4 bytes
inline constexpr unsigned HDR_TIME_STAMP = 13;   // 4 bytes
inline constexpr unsigned HDR_ATTRIBUTE = 17;
inline constexpr unsigned HDR_LEVEL = 18;
inline constexpr unsigned HDR_NAME_LENGTH = 19;
inline constexpr unsigned HDR_NAME = 20;
inline constexpr unsigned HDR_FIXED_BYTES = 25;  // header_length = name length + 25

// ---- Shared by expansion and building -------------------------------------------------------------

inline std::FILE* arc_stream;  // the archive being read (building: the input, first open)
inline std::FILE* out_stream;  // a member's file while expanding; the new archive while building

inline MemberHeader member_header;
inline std::uint16_t member_crc;
inline std::uint32_t packed_size;    // counted down by the bit input; counted up by the bit writer
inline std::uint32_t unpacked_size;  // counted down while expanding; counted up by read_with_crc

inline std::uint16_t running_crc;
inline std::uint16_t crc16_table[256];  // one byte at a time
// For sixteen bytes at a time: slice k is the table for a byte followed by k more (k = 1 to 15).
inline constexpr unsigned CRC16_SLICES = 16;
inline std::uint16_t crc16_slice_table[CRC16_SLICES - 1][256];
inline bool crc16_slices_ready;  // derived once per run: they depend on nothing but the polynomial

inline std::uint8_t io_buffer[IO_CHUNK];  // never cleared: the window carries over between members

// Stream buffers for the stream being read (the archive when expanding, the input when packing) and
// the one being written: 64 KiB instead of stdio's 4 KiB, so that a member costs few system calls.
// They are static, since nothing is allocated while expanding.
inline constexpr unsigned STREAM_BUFFER_BYTES = 65536;
inline char in_stream_buffer[STREAM_BUFFER_BYTES];
inline char out_stream_buffer[STREAM_BUFFER_BYTES];

// Huffman trees: decoding walks them below the lookup tables, code construction builds in them.
inline std::uint16_t child_zero[TREE_NODES];
inline std::uint16_t child_one[TREE_NODES];
inline std::uint8_t lit_len_lengths[LIT_LEN_SYMBOLS];
inline std::uint8_t aux_lengths[LEN_CODE_SYMBOLS];  // length-code lengths, then distance lengths

// ---- Expansion: bit input and block decoder -------------------------------------------------------

// The bit input: bit_window holds the next 16 unconsumed bits (the next one in bit 15); the low
// spare_bits bits of spare_byte, the last packed byte fetched, come after them.
inline std::uint16_t bit_window;
inline std::uint8_t spare_byte;
inline std::uint8_t spare_bits;  // 0 to 7 between calls

// The bit input may read a member's packed bytes ahead from the stream, in blocks of this size, when
// the stream can seek back over what was not fetched at the member's end (packed_read_ahead). The
// bytes from packed_ahead_next to packed_ahead_end are read but not yet fetched.
inline constexpr unsigned PACKED_AHEAD_BYTES = 4096;
inline std::uint8_t packed_ahead[PACKED_AHEAD_BYTES];
inline std::uint16_t packed_ahead_next;
inline std::uint16_t packed_ahead_end;
inline bool packed_read_ahead;

// The block decoder: symbols left in the current block (0: a block header comes next), and the part
// of a match that one chunk of output could not hold.
inline std::uint16_t block_symbols_left;
inline std::int16_t match_left;
inline std::uint16_t match_from;  // window position of the next byte to copy

// Lookup tables indexed by the next 12 (literal/length) or 8 (length code, then distance) bits;
// longer codes continue in child_zero and child_one.
inline std::uint16_t lit_len_table[1u << LIT_LEN_TABLE_BITS];
inline std::uint16_t aux_table[1u << AUX_TABLE_BITS];

// The same two tables with each symbol's code length packed in beside it (symbol | length << 11; a
// node number stands alone), rebuilt after each block header, so that decoding a symbol costs one
// table load instead of two loads one after the other.
inline constexpr unsigned PACKED_LENGTH_SHIFT = 11;
inline std::uint16_t lit_len_packed[1u << LIT_LEN_TABLE_BITS];
inline std::uint16_t distance_packed[1u << AUX_TABLE_BITS];

// The decoder's working copy of the window: io_buffer as it stood before the chunk, then the chunk
// itself, then room for copies that run past their end. Linear, so that a match source is always the
// bytes just behind it and a copy may move whole words without wrapping; io_buffer, which the driver
// writes out and the next chunk starts from, receives the chunk at the end of each call.
inline constexpr unsigned EXPAND_OVERRUN = 32;
inline std::uint8_t expand_span[2 * WINDOW_SIZE + EXPAND_OVERRUN];

// A name typed in when a member's own name cannot be created; held apart from the header.
inline char replacement_name[NAME_MAX_LEN + 1];

// The one stored name that the current expansion may write, or null for any name.
inline const char* accepted_member_name;

// ---- Building: driver, match finder, code construction, block encoder -----------------------------

inline std::FILE* src_stream;       // the input file being packed
inline std::uint16_t cannot_shrink; // the packed data caught up with the input: store instead

// The temporary archive, made beside the target so that the final rename stays on one file system.
inline constexpr unsigned TEMP_NAME_MAX = 4096 + 32;
inline char temp_name[TEMP_NAME_MAX];

// Match finder: a digital search tree over the strings starting at each window position. Node numbers
// share one 16-bit space: 1..8191 internal nodes, 8192 + c the root for first byte c, 8192..16383
// the leaf of that window position. Everything the tree keeps about one node sits in one record, so
// that a step through the tree touches one cache line rather than one per field; children are found
// through a hash table of chains whose heads are in bucket_heads. The arrays are allocated zeroed on
// the first compression.
inline constexpr unsigned DICT_TEXT_BYTES = 2 * WINDOW_SIZE + MATCH_MAX;  // 16640
inline constexpr unsigned DICT_TEXT_SLACK = 8;  // readable bytes past the end, for word compares
inline constexpr unsigned ROOT_BASE = WINDOW_SIZE;                         // also the first leaf
inline constexpr unsigned TREE_NODE_SLOTS = WINDOW_SIZE + 256;             // internal nodes and roots
inline constexpr unsigned LEAF_END = 2 * WINDOW_SIZE;                      // 16384
inline constexpr unsigned BUCKET_BITS = 17;  // eight times as many buckets as nodes: chains stay short
inline constexpr unsigned BUCKET_COUNT = 1u << BUCKET_BITS;
inline constexpr std::uint16_t POS_PENDING = 0x8000;
inline constexpr std::uint16_t NO_NODE = 0;

struct TreeNode {
    std::uint16_t parent;  // internal node or leaf: its parent, NO_NODE for a leaf not in the tree
    std::uint16_t next;    // next node of its hash chain, whose head is the bucket that its parent and
                           // edge byte give; on the free list the next free node; for a leaf
                           // superseded by a newer one of the same 256 bytes, that newer leaf
    std::uint16_t pos;     // internal node: a window position of its prefix, maybe POS_PENDING; root: 0
    std::uint8_t level;    // internal node: length of the prefix its strings share; root: 1
    std::uint8_t kids;     // internal node: number of children
    std::uint8_t edge;     // internal node or leaf in the tree: the byte that leads to it from its parent
};

inline std::uint8_t* dict_text;        // window positions 8192..16383, then the look-ahead
inline TreeNode* tree_nodes;           // LEAF_END records; entry 0 is a scratch record
inline std::uint16_t* bucket_heads;    // BUCKET_COUNT chain heads
inline std::uint16_t cur_pos;
inline std::uint16_t best_len;
inline std::uint16_t best_pos;
inline std::int16_t lookahead_left;
inline std::uint16_t free_node;

// Huffman code construction: a min-heap of node numbers and the tally of leaves per depth. The
// alphabet being built is held here for the length of one build.
inline constexpr unsigned CODE_LEN_MAX = 16;
inline std::uint16_t heap_items[LIT_LEN_SYMBOLS + 1];
inline std::uint16_t heap_count;
inline std::uint16_t len_tally[CODE_LEN_MAX + 1];
inline std::uint16_t walk_depth;
inline std::uint16_t* leaf_order;
inline unsigned huff_symbols;
inline std::uint16_t* huff_freq;
inline std::uint8_t* huff_lengths;

// Block encoder: symbols buffered in groups of eight behind a flag byte, with their frequencies.
inline constexpr std::uint16_t BLOCK_BUF_START = 16384;
inline constexpr std::uint16_t BLOCK_BUF_MIN = 4096;
inline constexpr std::uint16_t GROUP_RESERVE = 24;

inline std::uint8_t* block_buf;
inline std::uint16_t block_buf_size;
inline std::uint16_t block_fill;
inline std::uint16_t flag_index;
inline std::uint16_t flag_mask;
inline std::uint16_t lit_len_freq[2 * LIT_LEN_SYMBOLS - 1];
inline std::uint16_t distance_freq[2 * DISTANCE_SYMBOLS - 1];
inline std::uint16_t len_code_freq[2 * LEN_CODE_SYMBOLS - 1];
inline std::uint16_t lit_len_codes[LIT_LEN_SYMBOLS];
inline std::uint16_t aux_codes[LEN_CODE_SYMBOLS];

// Bit writer: bits waiting in the low byte of bit_hold, from bit 7 down; bit_room of them still free.
inline std::uint16_t bit_hold;
inline std::uint16_t bit_room;

}  // namespace archive
