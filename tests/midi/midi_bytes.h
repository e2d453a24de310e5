// Pieces of the bytes of a Standard MIDI File, for tests and benchmarks
// that write a file by hand.
#pragma once

#include <cstdint>

namespace test {

// A delta time as the file stores it: seven bits a byte, the highest group
// first, every byte but the last with its top bit set.  `out` is a string
// or a vector of bytes.
template <class tBytesOut>
void PutDelta(tBytesOut &out, uint32_t value) {
    using tByte = typename tBytesOut::value_type;
    uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = uint8_t(value & 0x7F);
        value >>= 7;
    } while (value);
    while (n > 1) out.push_back(tByte(groups[--n] | 0x80));
    out.push_back(tByte(groups[0]));
}

}  // namespace test
