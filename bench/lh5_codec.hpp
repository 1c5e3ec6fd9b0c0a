// Our codec, driven the two ways the benchmark compares: in memory, through the compressor and the
// decoder themselves over memory streams (the member data only, no header), and file to file,
// through the module's public operations, as fretquill-arc runs them.
//
// In memory the expander still does all it does for a file except the write: each 8 KiB chunk is
// checked into the CRC and copied out of the window, as inflate computes its checksum and fills the
// caller's buffer.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "archive/block_encoder.hpp"
#include "archive/crc_io.hpp"
#include "archive/lh5_decoder.hpp"
#include "archive/module_state.hpp"
#include "bench/bench_files.hpp"

namespace bench {

struct Lh5Packed {
    Bytes data;
    bool stored = false;  // packing did not pay: the data is the input itself ("-lh0-")
};

inline std::FILE* memory_stream(const void* data, std::size_t n, const char* mode) {
    static unsigned char empty[1];  // a memory stream needs at least one byte behind it
    std::FILE* f = fmemopen(n ? const_cast<void*>(data) : empty, n ? n : 1, mode);
    if (!f) {
        std::perror("fmemopen");
        std::exit(2);
    }
    if (n == 0 && mode[0] == 'r') std::fseek(f, 0, SEEK_END);
    return f;
}

inline Lh5Packed lh5_pack(const Bytes& in) {
    Lh5Packed packed;
    packed.data.resize(in.size() + 16);
    archive::src_stream = memory_stream(in.data(), in.size(), "rb");
    archive::out_stream = memory_stream(packed.data.data(), packed.data.size(), "wb");
    archive::crc16_table_init();
    archive::packed_size = archive::unpacked_size = 0;
    archive::cannot_shrink = 0;
    archive::running_crc = 0;
    archive::compress_stream();
    std::fclose(archive::out_stream);
    std::fclose(archive::src_stream);
    archive::out_stream = archive::src_stream = nullptr;
    packed.stored = archive::cannot_shrink != 0;
    if (packed.stored) packed.data = in;
    else packed.data.resize(archive::packed_size);
    return packed;
}

inline Bytes lh5_expand(const Lh5Packed& packed, std::size_t size) {
    Bytes out(size);
    archive::arc_stream = memory_stream(packed.data.data(), packed.data.size(), "rb");
    archive::packed_size = static_cast<std::uint32_t>(packed.data.size());
    archive::running_crc = 0;
    if (!packed.stored) archive::lh5_begin();
    for (std::size_t at = 0; at < size;) {
        const unsigned n = size - at < archive::IO_CHUNK ? static_cast<unsigned>(size - at) : archive::IO_CHUNK;
        if (packed.stored) {
            if (std::fread(archive::io_buffer, 1, n, archive::arc_stream) != n) std::exit(2);
        } else {
            archive::lh5_expand(n);
        }
        archive::crc16_update_block(archive::io_buffer, n);
        std::memcpy(out.data() + at, archive::io_buffer, n);
        at += n;
    }
    if (!packed.stored) archive::lh5_end();
    std::fclose(archive::arc_stream);
    archive::arc_stream = nullptr;
    return out;
}

}  // namespace bench
