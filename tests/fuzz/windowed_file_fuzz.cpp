// Fuzz target of the reading window a score file is parsed through: any
// bytes, read by any sequence of field, run, string and seek reads through
// a window of 1 to 64 bytes, must give exactly what the same reads give
// from the whole file in memory (answers, bytes, position, end and error
// bits), and never read outside a buffer.
//
// Input: byte 0 the window, byte 1 the count of operation bytes that
// follow, then the file's bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/memory_binary_file.h"
#include "foundation/windowed_binary_file.h"

namespace {

// One read of the kind and size the operation byte `op` (and the one after
// it, `arg`) choose; answers what a reader sees of it.
std::string Step(cBinaryFileBase &file, uint8_t op, uint8_t arg) {
    std::string seen;
    switch (op % 6) {
    case 0: {
        uint8_t b = 0;
        seen = std::to_string(file.ReadFieldByte(b)) + char(b);
        break;
    }
    case 1: {
        char field[9] = {};
        seen = std::to_string(file.ReadField(field, arg % 9)) + std::string(field, sizeof field);
        break;
    }
    case 2: {
        std::string run(arg, '\0');
        seen = std::to_string(file.Read(run.data(), arg)) + run;
        break;
    }
    case 3:
        file.Seek(uint32_t(arg) * 7 % (file.GetSize() + 9));
        break;
    case 4: {
        const char16_t *text = file.ReadStringTemp(arg % 2 ? cBinaryFileBase::kNoLimit : uint16_t(arg));
        seen = text ? std::string(reinterpret_cast<const char *>(text),
                                  std::char_traits<char16_t>::length(text) * sizeof(char16_t))
                    : "null";
        break;
    }
    default: {
        char until[64] = {};
        seen = std::to_string(file.ReadUntilByte(until, op, arg % 64)) + std::string(until, sizeof until);
        break;
    }
    }
    return seen + "@" + std::to_string(file.GetPosition()) + (file.AtEnd() ? "E" : "") +
           (file.HasIoError() ? "X" : "");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    const uint32_t window = 1 + data[0] % 64;
    const size_t ops = std::min<size_t>(data[1], size - 2);
    const uint8_t *op = data + 2;
    const std::string content(reinterpret_cast<const char *>(data + 2 + ops), size - 2 - ops);
    cMemoryBinaryFile whole(u"whole", content);
    cMemoryBinaryFile disk(u"disk", content);
    cWindowedBinaryFile windowed(disk, window);
    for (size_t i = 0; i < ops; ++i) {
        const uint8_t arg = i + 1 < ops ? op[i + 1] : 0;
        if (Step(whole, op[i], arg) != Step(windowed, op[i], arg)) std::abort();
    }
    return 0;
}
