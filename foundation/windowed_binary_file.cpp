/*
 * Reads another binary file through one buffer of limited size. Read copies from the bytes held
 * and calls MoveWindow when the next position is not among them; a failed refill or a Write sets
 * kIoError, after which Read fails at once.
 */
#include "foundation/windowed_binary_file.h"

#include <algorithm>
#include <cstring>

cWindowedBinaryFile::cWindowedBinaryFile(cBinaryFileBase &file, uint32_t windowBytes)
    : cBinaryFileBase(file.GetName().c_str(), kRead | (file.IsOpen() ? uint32_t(kOpened) : 0u)), file(file) {
    size = file.IsOpen() ? file.GetSize() : 0;
    window.resize(std::max<uint32_t>(1, std::min(windowBytes, size)));
    if (file.HasIoError()) mode |= kIoError;
}

tStatus cWindowedBinaryFile::Write(const void *, uint32_t) {
    // Failed, it gives no more bytes, not even those it holds.
    held = nullptr;
    heldCount = 0;
    mode |= kIoError;
    return RC_FAIL;
}

bool cWindowedBinaryFile::MoveWindow(uint32_t at) {
    held = nullptr;
    heldFrom = at;
    heldCount = 0;
    // Read asks only for positions below size, so the subtraction cannot wrap; near the end the
    // window is filled in part.
    const uint32_t want = std::min(uint32_t(window.size()), size - at);
    if (file.Seek(at) < 0 || file.Read(window.data(), want) < 0 || file.HasIoError() ||
        file.GetPosition() != at + want) {
        mode |= kIoError;
        return false;
    }
    held = window.data();
    heldCount = want;
    return true;
}

tStatus cWindowedBinaryFile::Read(void *buffer, uint32_t count) {
    if (!IsOpen() || HasIoError()) return RC_FAIL;
    auto *out = static_cast<char *>(buffer);
    uint32_t got = 0;
    const uint32_t start = position;
    while (got < count && start + got < size) {
        const uint32_t at = start + got;
        if (!Holds(at) && !MoveWindow(at)) return RC_FAIL;
        // With bytes 512 to 767 held, 100 bytes from 700 take 68 here and 32 after the window
        // moves to 768.
        const uint32_t take = std::min(count - got, heldFrom + heldCount - at);
        std::memcpy(out + got, held + (at - heldFrom), take);
        got += take;
    }
    AfterRead(count, got);
    return tStatus(count);
}
