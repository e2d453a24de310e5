// The on-line report offer of the first reported error: the warning box and
// the address of the error-report page, whose opening the tests record
// instead of performing.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "foundation/text_util.h"
#include "tests/test_support.h"
#include "tests/ui/local_program.h"

namespace {

using test::HexDigitValue;

// The first string names the class in the message and the rest are its texts by number, so code 1
// of kStaffErrors reads "Error in StaffObj: Bad clef".
PELMORA_ERROR_TABLE(kStaffErrors, u"StaffObj", u"No staff", u"Bad clef");
PELMORA_ERROR_TABLE(kMidiErrors, u"MidiFile", u"Bad header");

// Splits "scheme://host/page?k=v&k=v" and decodes each value as a standard
// query decoder would (percent escapes are UTF-8 bytes).
struct sAddress {
    std::string start;  // everything before "?"
    // Names in the order they came, repeats included; the map below sorts by name and keeps the
    // last value of a repeated one, so order and count can only be checked here.
    std::vector<std::string> keys;
    std::map<std::string, std::u16string> values;
};

// Cuts the query at each '&', then each pair at its first '=', and unescapes only the value.
// Without a '?' the whole text becomes start and there are no keys.
sAddress ParseAddress(const std::u16string &address) {
    sAddress result;
    std::string text = ToUtf8(address);
    size_t query = text.find('?');
    result.start = text.substr(0, query);
    if (query == std::string::npos) return result;
    size_t at = query + 1;
    // The bound includes the text's size, so a trailing '&' or a bare '?' yields one empty key
    // instead of being dropped. The last pair sets at to size + 1, which ends the loop.
    while (at <= text.size()) {
        size_t end = text.find('&', at);
        if (end == std::string::npos) end = text.size();
        std::string pair = text.substr(at, end - at);
        size_t eq = pair.find('=');
        std::string key = pair.substr(0, eq), bytes;
        std::string raw = eq == std::string::npos ? "" : pair.substr(eq + 1);
        for (size_t i = 0; i < raw.size(); ++i) {
            // An escape needs two hex digits within the value; otherwise the '%' is kept as it
            // stands. "%C3" gives 12 * 16 + 3 = 195, one byte. A '+' is not turned into a space.
            if (raw[i] == '%' && i + 2 < raw.size() && HexDigitValue(raw[i + 1]) >= 0 && HexDigitValue(raw[i + 2]) >= 0) {
                bytes.push_back(char(HexDigitValue(raw[i + 1]) * 16 + HexDigitValue(raw[i + 2])));
                i += 2;
            } else {
                bytes.push_back(raw[i]);
            }
        }
        result.keys.push_back(key);
        // Converted only once all bytes are gathered, since one character may span several
        // escapes: "%C3%BC" is a single u-umlaut.
        result.values[key] = FromUtf8(bytes);
        at = end + 1;
    }
    return result;
}

TEST(OnlineReport, OkOpensTheReportPageWithMessageFileAndLog) {
    test::LocalProgram os("online_ok", u"");
    os.MakeMainWindow();
    os->SetScriptedBoxAnswer(1);
    // The name holds a non-ASCII letter, spaces and an '&'. Left unescaped, the '&' would split
    // the value and add a fourth key, which the key check below would catch.
    os->SetCurrentFile(u"C:\\Scores\\F\u00fcr Elise & more.pmr");
    RaiseError(&kStaffErrors, 1 | ERR_REPORT);

    std::string log = os.LogText();
    std::u16string report = os->GetErrorReportPath();
    std::string box = "Box: Warning: Error in StaffObj: Bad clef\r\n\r\n"
                      "Please report the error online to help fix the problem.\r\n"
                      "There's more information in:\r\n" + test::Narrow(report) + "\r\n";
    // Compared whole, so the error's own line must come before the box and nothing may follow it.
    EXPECT_EQ(log, "Error in StaffObj: Bad clef\r\n" + box);

    sAddress address = ParseAddress(os->LastShellOpen());
    EXPECT_EQ(address.start, "http://www.pelmora.org/crashreport.php");
    EXPECT_EQ(address.keys, (std::vector<std::string>{"msg", "file", "log"}));
    EXPECT_EQ(address.values["msg"], u"Error in StaffObj: Bad clef\r\n\r\n" + std::u16string(os->GetSystemInfo()));
    EXPECT_EQ(address.values["file"], u"C:\\Scores\\F\u00fcr Elise & more.pmr");
    EXPECT_EQ(address.values["log"], report);
}

TEST(OnlineReport, LocalNetNamesTheHostOfThePage) {
    test::LocalProgram os("online_local_net", u"");
    os.MakeMainWindow();
    os->SetScriptedBoxAnswer(1);
    // The value carries a port, which has to reach the address along with the host; the page name
    // stays the same.
    os->Settings().SetValue(u"LocalNet", u"192.168.1.20:8080");
    RaiseError(&kStaffErrors, 0 | ERR_REPORT);
    sAddress address = ParseAddress(os->LastShellOpen());
    EXPECT_EQ(address.start, "http://192.168.1.20:8080/crashreport.php");
    EXPECT_EQ(address.keys, (std::vector<std::string>{"msg", "file", "log"}));
}

TEST(OnlineReport, CancelOpensNothing) {
    test::LocalProgram os("online_cancel", u"");
    os.MakeMainWindow();
    // 2 is IDCANCEL, where the tests above answer 1, IDOK.
    os->SetScriptedBoxAnswer(2);
    RaiseError(&kStaffErrors, 0 | ERR_REPORT);
    EXPECT_EQ(test::Occurrences(os.LogText(), "Box: Warning: Error in StaffObj: No staff"), 1u);
    EXPECT_TRUE(os->LastShellOpen().empty());
}

TEST(OnlineReport, OnlyTheFirstReportedErrorIsOfferedButEveryOneIsCopied) {
    test::LocalProgram os("online_twice", u"");
    os.MakeMainWindow();
    RaiseError(&kStaffErrors, 0 | ERR_REPORT);
    RaiseError(&kStaffErrors, 1 | ERR_REPORT);
    std::string log = os.LogText();
    EXPECT_EQ(test::Occurrences(log, "Box: "), 1u);
    EXPECT_EQ(test::Occurrences(log, "Box: Warning: Error in StaffObj: No staff"), 1u);
    // The second copy holds the whole log, the first box included.
    EXPECT_EQ(os.ReportText(), log);
    EXPECT_NE(log.find("Error in StaffObj: Bad clef\r\n"), std::string::npos);
}

TEST(OnlineReport, FirstErrorWithoutReportFlagRulesTheOfferOut) {
    test::LocalProgram os("online_ruled_out", u"");
    os.MakeMainWindow();
    // Raised without ERR_REPORT, this error shows no box, yet it counts as the first one, so the
    // flagged error after it is copied to the report but not offered.
    RaiseError(&kMidiErrors, 0);
    RaiseError(&kStaffErrors, 0 | ERR_REPORT);
    std::string log = os.LogText();
    EXPECT_EQ(log, "Error in MidiFile: Bad header\r\nError in StaffObj: No staff\r\n");
    EXPECT_EQ(os.ReportText(), log);
}

TEST(OnlineReport, WithoutMainWindowThereIsNoBox) {
    // MakeMainWindow is left out on purpose: the error is still logged and copied to the report,
    // only the box and the page are missing.
    test::LocalProgram os("online_no_window", u"");
    RaiseError(&kStaffErrors, 0 | ERR_REPORT);
    EXPECT_EQ(os.LogText(), "Error in StaffObj: No staff\r\n");
    EXPECT_EQ(os.ReportText(), os.LogText());
    EXPECT_TRUE(os->LastShellOpen().empty());
}

}  // namespace
