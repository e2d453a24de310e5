/*
 * Holds a file's entire content in one string and serves reads and writes as memory copies at the
 * current position. The constructor or ReadWhole fills the string, Read and Write copy to or from
 * it and then report to the base class through AfterRead and AfterWrite, and TakeBytes hands it
 * on. For a file not opened for writing, held and heldCount describe the same buffer and must
 * follow it whenever it moves.
 */
#include "foundation/memory_binary_file.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

cMemoryBinaryFile::cMemoryBinaryFile(const char16_t *name, std::string content, uint32_t modeWord)
    : cBinaryFileBase(name, (modeWord & (kRead | kWrite)) | kOpened), bytes(std::move(content)) {
    size = uint32_t(bytes.size());
    // A file opened for writing may move its bytes as it grows.
    if (!(mode & kWrite)) {
        held = bytes.data();
        heldCount = size;
    }
}

std::unique_ptr<cMemoryBinaryFile> cMemoryBinaryFile::ReadWhole(cBinaryFileBase &file) {
    if (!file.IsOpen()) return nullptr;
    std::string content;
    try {
        content.resize(file.GetSize());
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
    file.Seek(0);
    // The result of Read alone does not reveal a short read, so the error bit and the final
    // position are checked too. An empty file skips the read and still gives an object.
    if (!content.empty() && (file.Read(content.data(), uint32_t(content.size())) < 0 || file.HasIoError() ||
                             file.GetPosition() != content.size()))
        return nullptr;
    return std::make_unique<cMemoryBinaryFile>(file.GetName().c_str(), std::move(content));
}

std::string cMemoryBinaryFile::TakeBytes() {
    // Cleared first, since the buffer held points into is about to belong to the caller.
    held = nullptr;
    heldCount = 0;
    size = 0;
    position = 0;
    return std::move(bytes);
}

void cMemoryBinaryFile::Reserve(size_t count) {
    try {
        bytes.reserve(count);
        // reserve may move the buffer, which would leave held dangling.
        if (held) held = bytes.data();
    } catch (const std::length_error &) {
    } catch (const std::bad_alloc &) {
    }
}

tStatus cMemoryBinaryFile::Write(const void *data, uint32_t count) {
    if (!(mode & kWrite) || (mode & kIoError)) {
        mode |= kIoError;
        return RC_FAIL;
    }
    // Written at the end, the bytes are appended, not zeroed first.
    const bool atEnd = position == bytes.size();
    // A position beyond the end makes resize fill the gap with zeros: size 4, position 10 and
    // count 2 give 12 bytes, 4 to 9 zero.
    try {
        if (count && atEnd)
            bytes.append(static_cast<const char *>(data), count);
        else if (bytes.size() < size_t(position) + count)
            bytes.resize(size_t(position) + count);
    } catch (const std::bad_alloc &) {
        mode |= kIoError;
        return RC_FAIL;
    } catch (const std::length_error &) {
        mode |= kIoError;
        return RC_FAIL;
    }
    if (count && !atEnd) std::memcpy(&bytes[position], data, count);
    AfterWrite(count);
    return tStatus(count);
}

tStatus cMemoryBinaryFile::Read(void *buffer, uint32_t count) {
    // The comparison comes first because size - position is unsigned and would wrap past the end.
    const uint32_t got = position < size ? std::min(count, size - position) : 0;
    if (got) std::memcpy(buffer, bytes.data() + position, got);
    AfterRead(count, got);
    // Answers the count asked for, not the count copied: with size 10 and position 8, a read of 4
    // copies 2 and answers 4.
    return tStatus(count);
}
