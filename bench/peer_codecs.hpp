// The peers our codec is measured against: zlib (deflate at levels 6 and 9, inflate) and, when the
// build found it, libdeflate (levels 6 and 12). Both in their zlib-wrapped form, so that each checks
// its data with a checksum as our expander checks its CRC. Whole buffers in, whole buffers out.
#pragma once

#include <zlib.h>
#ifdef FRETQUILL_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_files.hpp"

namespace bench {

// A named pair of whole-buffer calls that the benchmark times as pack and then expand. The caller
// must remember the unpacked size and hand it back to expand, which sizes its result from it and
// treats any other length as a failure.
struct PeerCodec {
    std::string name;
    std::function<Bytes(const Bytes&)> pack;
    std::function<Bytes(const Bytes& packed, std::size_t unpacked_size)> expand;
};

// Ends the whole run with status 2, so a codec that fails never gets a row of figures.
[[noreturn]] inline void peer_failed(const std::string& name) {
    std::fprintf(stderr, "archive_bench: %s failed\n", name.c_str());
    std::exit(2);
}

// Both lambdas capture by value because they outlive this call inside the returned PeerCodec.
inline PeerCodec zlib_codec(int level) {
    const std::string name = "zlib-" + std::to_string(level);
    return {name,
            [level, name](const Bytes& in) {
                // Goes in as the capacity of out and comes back as the bytes written, hence the
                // resize below.
                uLongf n = compressBound(in.size());
                Bytes out(n);
                if (compress2(out.data(), &n, in.data(), in.size(), level) != Z_OK) peer_failed(name);
                out.resize(n);
                return out;
            },
            [name](const Bytes& packed, std::size_t size) {
                Bytes out(size);
                uLongf n = size;
                // Z_OK alone would also accept a stream that unpacks to fewer bytes than size, so
                // the length is checked too.
                if (uncompress(out.data(), &n, packed.data(), packed.size()) != Z_OK || n != size) peer_failed(name);
                return out;
            }};
}

#ifdef FRETQUILL_HAVE_LIBDEFLATE
inline PeerCodec libdeflate_codec(int level) {
    const std::string name = "libdeflate-" + std::to_string(level);
    return {name,
            [level, name](const Bytes& in) {
                // Allocated and freed on every call, so the timings include that set-up, as
                // compress2 includes its own.
                libdeflate_compressor* c = libdeflate_alloc_compressor(level);
                if (!c) peer_failed(name);
                Bytes out(libdeflate_zlib_compress_bound(c, in.size()));
                out.resize(libdeflate_zlib_compress(c, in.data(), in.size(), out.data(), out.size()));
                libdeflate_free_compressor(c);
                // libdeflate reports failure as a length of 0, which the resize has turned into an
                // empty buffer.
                if (out.empty() && !in.empty()) peer_failed(name);
                return out;
            },
            [name](const Bytes& packed, std::size_t size) {
                libdeflate_decompressor* d = libdeflate_alloc_decompressor();
                if (!d) peer_failed(name);
                Bytes out(size);
                // With nullptr for the actual length, libdeflate returns success only when exactly
                // size bytes come out, so no separate length check is needed.
                const auto result = libdeflate_zlib_decompress(d, packed.data(), packed.size(), out.data(), size, nullptr);
                libdeflate_free_decompressor(d);
                if (result != LIBDEFLATE_SUCCESS) peer_failed(name);
                return out;
            }};
}
#endif

// The order here is the order of the rows printed below ours.
inline std::vector<PeerCodec> peer_codecs() {
    std::vector<PeerCodec> peers{zlib_codec(6), zlib_codec(9)};
#ifdef FRETQUILL_HAVE_LIBDEFLATE
    peers.push_back(libdeflate_codec(6));
    peers.push_back(libdeflate_codec(12));
#endif
    return peers;
}

}  // namespace bench
