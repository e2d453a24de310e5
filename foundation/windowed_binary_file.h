// A file read for parsing through a window of its bytes in memory.  A score
// file is read a field at a time, most of them a byte or two: the window
// gives those without a call through the file's class or to the system,
// and moves on by one large read when a field lies beyond it.  Only the
// window is held, never the whole file: the memory a large score takes to
// read does not grow with the file, and a fresh page costs much more than
// the bytes read into it.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/binary_file.h"

class cWindowedBinaryFile : public cBinaryFileBase {
public:
    static constexpr uint32_t kWindowBytes = 64 * 1024;

    // Reads `file` (open for reading; it must outlive this object) from its
    // start, `window` bytes at a time; nothing is read before the first
    // field.  It reads like the file: same name, size and end bit.
    explicit cWindowedBinaryFile(cBinaryFileBase &file, uint32_t window = kWindowBytes);

    // The file underneath is its owner's to close.
    tStatus Close() override { return RC_OK; }
    // Read only: RC_FAIL with the error bit set.
    tStatus Write(const void *bytes, uint32_t count) override;
    // As the file reads; a read the file fails, or one that finds fewer
    // bytes than its size promised (the file shrank meanwhile), sets the
    // error bit.
    tStatus Read(void *buffer, uint32_t count) override;

private:
    // The window moved to start at `at`; false, with the error bit set,
    // when the file does not give the bytes it should.
    bool MoveWindow(uint32_t at);

    cBinaryFileBase &file;
    std::vector<char> window;
};
