// The clipboard functions on the Win32 clipboard.
#include "foundation/clipboard_text.h"

#include <cstring>

#include "foundation/char_string.h"
#include "foundation/system_services.h"
#include "foundation/win32_win.h"

namespace {

// The accumulation block and the characters in it.
HGLOBAL gBlock = nullptr;
uint32_t gTotal = 0;

}  // namespace

// A null text counts as an empty piece: the block is still created, so a later ClipboardPutText
// hands over an empty text instead of returning at once.
void ClipboardAppendChars(const char16_t *text, uint32_t n) {
    if (!text) n = 0;
    if (!gBlock) gBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, SIZE_T(n) + 400);
    if (!gBlock) return;
    // Sizes are in bytes, two per character, with one more character for the terminator. A first
    // piece of 500 characters gets 900 bytes but needs 1002, so the block grows to 1800.
    if (GlobalSize(gBlock) < (SIZE_T(gTotal) + n + 1) * 2) {
        // A failed grow leaves the old block as it was: the text so far is
        // kept and only this piece is lost.
        HGLOBAL grown = GlobalReAlloc(gBlock, (SIZE_T(gTotal) + n + 400) * 2, GMEM_MOVEABLE);
        if (!grown) return;
        gBlock = grown;
    }
    auto p = static_cast<char16_t *>(GlobalLock(gBlock));
    if (!p) return;
    if (n) std::memcpy(p + gTotal, text, size_t(n) * 2);
    gTotal += n;
    // The terminator is not counted in gTotal, so the next piece overwrites it and the text stays
    // continuous.
    p[gTotal] = 0;
    GlobalUnlock(gBlock);
}

// Without a block the clipboard is left untouched. The block is first cut to the text and its
// terminator; if that fails, the larger block serves as well, being terminated already. Only when
// SetClipboardData succeeds are the handle and the count forgotten, since the system then owns the
// memory and the next append must start a new block.
void ClipboardPutText() {
    if (!gBlock) return;
    HGLOBAL shrunk = GlobalReAlloc(gBlock, (SIZE_T(gTotal) + 1) * 2, GMEM_MOVEABLE);
    if (shrunk) gBlock = shrunk;
    if (!OpenClipboard(nullptr)) return;
    if (EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, gBlock)) {
        gBlock = nullptr;  // the clipboard owns it now
        gTotal = 0;
    }
    CloseClipboard();
}

uint32_t ClipboardPendingLength() { return gTotal; }

const void *ClipboardGetData(uint32_t format) {
    if (!OpenClipboard(nullptr)) return nullptr;
    const void *result = nullptr;
    HANDLE handle = GetClipboardData(format);
    void *p = handle ? GlobalLock(handle) : nullptr;
    if (p) {
        // The size is in bytes, so halving it gives whole UTF-16 units: a block of 5 bytes is read
        // as at most 2 units.
        size_t size = GlobalSize(handle);
        if (format == CF_UNICODETEXT) {
            auto text = static_cast<const char16_t *>(p);
            result = TempStringN(text, uint32_t(BoundedLength(text, size / 2)));
        } else if (format == CF_TEXT || format == CF_OEMTEXT) {
            auto bytes = static_cast<const char *>(p);
            if (System()) result = System()->ToWide(bytes, uint32_t(BoundedLength(bytes, size)));
        } else {
            auto bytes = static_cast<const char *>(p);
            gClipboardText.assign(bytes, BoundedLength(bytes, size));
            result = gClipboardText.c_str();
        }
        GlobalUnlock(handle);
    }
    CloseClipboard();
    return result;
}

uint32_t ClipboardListFormats() {
    gClipboardFormats.count = 0;
    if (!OpenClipboard(nullptr)) return 0;
    uint32_t count = 0;
    // Passing 0 starts the enumeration, each id leads to the next, and 0 ends it. The count is
    // tested before an entry is taken, so entries is never overrun.
    for (UINT id = EnumClipboardFormats(0); id && count < kClipMaxFormats; id = EnumClipboardFormats(id)) {
        sClipboardFormat &entry = gClipboardFormats.entries[count++];
        entry.id = id;
        entry.name[0] = 0;
        if (id >= kClipFirstRegistered) {
            int n = GetClipboardFormatNameW(id, W(entry.name), int(kClipFormatNameSize));
            entry.name[n > 0 ? n : 0] = 0;
        }
    }
    CloseClipboard();
    gClipboardFormats.count = count;
    return count;
}

uint32_t ClipboardRegisterFormat(const char16_t *name) { return RegisterClipboardFormatW(W(name)); }

tStatus ClipboardPutBytesForTest(uint32_t format, const std::string &bytes, bool emptyFirst) {
    if (!OpenClipboard(nullptr)) return RC_FAIL;
    tStatus result = RC_FAIL;
    if (!emptyFirst || EmptyClipboard()) {
        // An empty string still gets one byte, a zero, because a movable block of size 0 cannot be
        // locked.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.empty() ? 1 : bytes.size());
        void *p = block ? GlobalLock(block) : nullptr;
        if (p) {
            if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
            else *static_cast<char *>(p) = 0;
            GlobalUnlock(block);
            if (SetClipboardData(format, block)) result = RC_OK;
        }
        // The block is freed here only if the clipboard did not take it; after a successful
        // SetClipboardData it belongs to the system.
        if (result != RC_OK && block) GlobalFree(block);
    }
    CloseClipboard();
    return result;
}

tStatus ClipboardEmptyForTest() {
    if (!OpenClipboard(nullptr)) return RC_FAIL;
    tStatus result = EmptyClipboard() ? RC_OK : RC_FAIL;
    CloseClipboard();
    return result;
}
