// Listing lines for the members of an archive, from the header fields alone (nothing is expanded).
#include "archive/member_listing.hpp"

#include <cstdio>

#include "archive/member_header.hpp"
#include "archive/module_state.hpp"

namespace archive {

std::uint16_t ratio_permille(std::uint32_t compressed, std::uint32_t uncompressed) {
    for (int i = 0; i < 3; ++i) {  // scale by 1000, moving the factor to the divisor near overflow
        if (compressed <= 0xFFFF'FFFFu / 10)
            compressed *= 10;
        else
            uncompressed /= 10;
    }
    if (compressed > 0xFFFF'FFFFu - uncompressed / 2) {
        compressed /= 2;
        uncompressed /= 2;
    }
    if (uncompressed == 0) return 0;
    return static_cast<std::uint16_t>((compressed + uncompressed / 2) / uncompressed);
}

void member_list_line() {
    std::printf("%-14s", member_name());
    if (member_header.header_bytes[HDR_NAME_LENGTH] > 14) std::printf("\n              ");
    const unsigned ratio = ratio_permille(packed_size, unpacked_size);
    std::printf(" %10lu %10lu %u.%03u %04X %5.5s\n", static_cast<unsigned long>(unpacked_size),
                static_cast<unsigned long>(packed_size), ratio / 1000, ratio % 1000, unsigned{member_crc},
                reinterpret_cast<const char*>(&member_header.header_bytes[HDR_METHOD]));
}

}  // namespace archive
