// The text the clipboard holds in its UTF-16 form, "<absent>" without one.
#pragma once

#include <string>

#include "foundation/clipboard_text.h"

namespace test {

inline std::u16string UnicodeOnClipboard() {
    auto text = static_cast<const char16_t *>(ClipboardGetData(kClipUnicodeText));
    return text ? std::u16string(text) : std::u16string(u"<absent>");
}

}  // namespace test
