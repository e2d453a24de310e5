// A clipboard that cannot be opened, which only the in-memory clipboard can
// arrange on demand.
#include "foundation/clipboard_text.h"

#include <gtest/gtest.h>

#include "tests/foundation/clipboard_unicode.h"

namespace {

// Opening is made to fail for one scope. The destructor switches this off even when a failed
// ASSERT leaves the test early, so later tests get a clipboard that opens.
struct FailingOpen {
    FailingOpen() { ClipboardFailOpenForTest(true); }
    ~FailingOpen() { ClipboardFailOpenForTest(false); }
};

using test::UnicodeOnClipboard;

TEST(ClipboardTextClosed, PutKeepsTheTextUntilTheClipboardOpens) {
    ASSERT_EQ(ClipboardEmptyForTest(), RC_OK);
    ASSERT_EQ(ClipboardPutBytesForTest(kClipUnicodeText, std::string("o\0l\0d\0\0\0", 8), true), RC_OK);
    {
        FailingOpen closed;
        ClipboardAppendText(u"first ");
        ClipboardPutText();
        // The 6 characters of "first " stay pending because the put could not open the clipboard.
        // The put after the scope sends them together with "second".
        EXPECT_EQ(ClipboardPendingLength(), 6u);
        EXPECT_EQ(ClipboardGetData(kClipUnicodeText), nullptr);
        EXPECT_EQ(ClipboardTextLength(kClipUnicodeText), 0u);
        EXPECT_EQ(ClipboardListFormats(), 0u);
        EXPECT_EQ(ClipboardGetRtf(), nullptr);
    }
    EXPECT_EQ(UnicodeOnClipboard(), u"old");
    ClipboardAppendText(u"second");
    ClipboardPutText();
    EXPECT_EQ(ClipboardPendingLength(), 0u);
    EXPECT_EQ(UnicodeOnClipboard(), u"first second");
}

}  // namespace
