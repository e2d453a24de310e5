/*
 * Checks how a translation file goes to disk and back: three header texts, then the translated
 * texts as key and value lines. Save first hands the header texts to an installed dialog, which
 * may change them, and then writes them under a prefix made from the file name, followed by the
 * keys. Load takes header lines only from the top of the file and treats what follows as keys. The
 * dialog is set for the class and not for one object, so the tests install theirs through a scope
 * object that puts the earlier one back.
 */
#include "platform/translate_file.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/test_support.h"

namespace {

using test::Utf16LeBytes;
using test::Keys;
using cTranslateFile = cOpSysBase::cTranslateFile;

// Installs a dialog for one test and puts the previous one back.
class DialogScope {
public:
    // SetHeaderDialog returns the dialog it replaces, so one call both installs the new one and
    // saves the old. Scopes that overlap must end in reverse order, as locals do, or an outdated
    // dialog would be left installed.
    explicit DialogScope(cTranslateFile::tHeaderDialog dialog) : previous(cTranslateFile::SetHeaderDialog(std::move(dialog))) {}
    ~DialogScope() { cTranslateFile::SetHeaderDialog(previous); }

private:
    cTranslateFile::tHeaderDialog previous;
};

// Agrees without touching the three texts, so that Save writes exactly what SetHeader was given.
tStatus AnswerOk(std::u16string &, std::u16string &, std::u16string &) { return RC_OK; }

// Bundles the three texts so that one comparison covers the whole header.
struct LanguageHeader {
    std::u16string language, comment, translator;
    bool operator==(const LanguageHeader &) const = default;
};
LanguageHeader HeaderOf(const cTranslateFile &f) { return {f.GetLanguage(), f.GetComment(), f.GetTranslator()}; }

TEST(TranslateFile, SaveWritesTheHeaderForTheFilesExtension) {
    DialogScope ok(AnswerOk);
    cTranslateFile lang;
    lang.SetHeader(u"Deutsch", u"", u"Team");
    lang.SetValue(u"Menu_File/Open_Text", u"&\u00d6ffnen");
    lang.SetValue(u"Dialog_28621_text", u"Sprache");
    struct Case {
        const char16_t *name;
        std::u16string prefix;
    } cases[] = {{u"Deutsch.PmrLang", u"PmrLangFile_"}, {u"Deutsch.txt", u"txtFile_"},
                 {u"Deutsch.alt.PmrLang", u"alt.PmrLangFile_"}, {u"Deutsch", u"File_"}};
    for (const Case &c : cases) {
        std::u16string path = test::TempFolderOnce("translate_file") + c.name;
        ASSERT_EQ(lang.Save(path.c_str()), RC_OK);
        EXPECT_EQ(test::ReadFileBytes(path),
                  Utf16LeBytes(c.prefix + u"language=Deutsch\n" + c.prefix + u"comment=\n" + c.prefix +
                        u"translator=Team\nDialog_28621_text=Sprache\nMenu_File/Open_Text=&\u00d6ffnen\n"));
    }
}

// Cancel does not stop the save. The dialog works on the object's own texts, so an edit made
// before Cancel is written and also stays in the object.
TEST(TranslateFile, CancelStillWritesTheTextsAsTheyStand) {
    std::u16string path = test::TempFolderOnce("translate_file") + u"cancelled.PmrLang";
    cTranslateFile lang;
    lang.SetHeader(u"Deutsch", u"c", u"t");
    lang.SetValue(u"Symbol_Note14_Hint", u"Viertelnote");
    // Counts the calls of the cancelling dialog alone; the check for 1 further down proves that
    // the save with a null name never reached it.
    int asked = 0;
    cTranslateFile back;
    {
        // The default dialog answers Cancel and leaves the texts alone.
        EXPECT_EQ(lang.Save(path.c_str()), RC_OK);
        ASSERT_EQ(back.Load(path.c_str()), RC_OK);
        EXPECT_EQ(HeaderOf(back), (LanguageHeader{u"Deutsch", u"c", u"t"}));
        EXPECT_EQ(back.Keys(), (Keys{{u"Symbol_Note14_Hint", u"Viertelnote"}}));
        // Closed with Cancel after an edit: the edited text is written.
        DialogScope cancel([&](std::u16string &l, std::u16string &, std::u16string &) {
            ++asked;
            l = u"changed";
            return RC_FAIL;
        });
        std::u16string other = test::TempFolderOnce("translate_file") + u"cancelled_edit.PmrLang";
        EXPECT_EQ(lang.Save(other.c_str()), RC_OK);
        // A successful save also makes the given path the object's own file name.
        EXPECT_EQ(lang.GetFileName(), other);
        ASSERT_EQ(back.Load(other.c_str()), RC_OK);
        EXPECT_EQ(HeaderOf(back), (LanguageHeader{u"changed", u"c", u"t"}));
        // A null name asks nothing and writes nothing.
        EXPECT_EQ(lang.Save(nullptr), RC_FAIL);
    }
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(HeaderOf(lang), (LanguageHeader{u"changed", u"c", u"t"}));

    // Appending to t shows that the dialog is given the current texts: "t" becomes "t!". The line
    // break in the comment turns into a space, since each header text has to fit on one line of
    // the file, and the object keeps that cleaned form too.
    DialogScope edit([](std::u16string &l, std::u16string &c, std::u16string &t) {
        l = u"Fran\u00e7ais";
        c = u"two\nlines";
        t += u"!";
        return RC_OK;
    });
    EXPECT_EQ(lang.Save(path.c_str()), RC_OK);
    EXPECT_EQ(HeaderOf(lang), (LanguageHeader{u"Fran\u00e7ais", u"two lines", u"t!"}));
    ASSERT_EQ(back.Load(path.c_str()), RC_OK);
    EXPECT_EQ(HeaderOf(back), HeaderOf(lang));

    // The edit scope is still alive below this one. At the end this one goes first and restores
    // it, then edit restores the default dialog.
    DialogScope none(nullptr);  // no window to ask: written as it stands
    lang.SetHeader(u"x", u"y", u"z");
    EXPECT_EQ(lang.Save(path.c_str()), RC_OK);
    back.Load(path.c_str());
    EXPECT_EQ(HeaderOf(back), (LanguageHeader{u"x", u"y", u"z"}));
}

// Header lines may come in any order, but at most three are taken, and the first line of another
// kind ends the header for good: a later comment= line becomes an ordinary key. In the near-miss
// case "languages" still sets the language to X, "Language=Y" ends up neither in the header nor
// among the keys, and the prefix in other letter case is a plain key.
TEST(TranslateFile, HeaderPhaseTable) {
    // Set before each load, so a header text that the file does not mention is seen to keep its
    // old value.
    LanguageHeader before{u"old language", u"old comment", u"old translator"};
    struct Case {
        const char *what;
        // Most cases are 16-bit text with a mark. The last one is plain 8-bit text with spaces
        // around the equals sign and CR LF line ends, and none of these may show up in the values.
        std::string bytes;
        LanguageHeader header;
        Keys keys;
    } cases[] = {
        {"example",
         Utf16LeBytes(u"PmrLangFile_language=Deutsch\nPmrLangFile_comment=Version 2\nPmrLangFile_translator=Volunteer team\n"
               u"Dialog_ALL/CANCEL_text=Abbrechen\nSymbol_Note14_Hint=Viertelnote\n"),
         {u"Deutsch", u"Version 2", u"Volunteer team"},
         {{u"Dialog_ALL/CANCEL_text", u"Abbrechen"}, {u"Symbol_Note14_Hint", u"Viertelnote"}}},
        {"no header", Utf16LeBytes(u"Menu_File/Open_Text=&\u00d6ffnen\nA=1\n"), before,
         {{u"Menu_File/Open_Text", u"&\u00d6ffnen"}, {u"A", u"1"}}},
        {"two header lines, then a key",
         Utf16LeBytes(u"PmrLangFile_translator=Team\nPmrLangFile_language=Deutsch\nKey=v\nPmrLangFile_comment=late\n"),
         {u"Deutsch", u"old comment", u"Team"},
         {{u"Key", u"v"}, {u"PmrLangFile_comment", u"late"}}},
        {"fourth header line is a key",
         Utf16LeBytes(u"PmrLangFile_language=a\nPmrLangFile_comment=b\nPmrLangFile_translator=c\nPmrLangFile_language=d\n"),
         {u"a", u"b", u"c"},
         {{u"PmrLangFile_language", u"d"}}},
        {"near-miss header keys",
         Utf16LeBytes(u"PmrLangFile_languages=X\nPmrLangFile_Language=Y\npmrlangFile_language=Z\n"),
         {u"X", u"old comment", u"old translator"},
         {{u"pmrlangFile_language", u"Z"}}},
        {"a line without = ends the header and is lost", Utf16LeBytes(u"PmrLangFile_comment=c\njunk\nPmrLangFile_language=l\n"),
         {u"old language", u"c", u"old translator"},
         {{u"PmrLangFile_language", u"l"}}},
        {"only the mark", Utf16LeBytes(u""), before, {}},
        {"nothing", "", before, {}},
        {"8-bit header", "PmrLangFile_language = Deutsch\r\nA = 1\r\n", {u"Deutsch", u"old comment", u"old translator"},
         {{u"A", u"1"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::u16string path = test::TempFolderOnce("translate_file") + u"Deutsch.PmrLang";
        test::WriteFileBytes(path, c.bytes);
        cTranslateFile lang;
        lang.SetHeader(before.language, before.comment, before.translator);
        // Keys are treated differently from the header: a load drops all earlier ones, even when
        // the file is empty.
        lang.SetValue(u"Stale", u"gone after the load");
        // Loading succeeds in each case, including the file of no bytes and the one with a junk
        // line.
        EXPECT_EQ(lang.Load(path.c_str()), RC_OK);
        EXPECT_EQ(HeaderOf(lang), c.header);
        EXPECT_EQ(lang.Keys(), c.keys);
    }
}

// Since the surplus line is kept as a key, saving puts it right after the three header lines and
// the file comes out byte for byte as it was.
TEST(TranslateFile, FourthHeaderLineIsWrittenBackAsAKey) {
    DialogScope ok(AnswerOk);
    std::u16string path = test::TempFolderOnce("translate_file") + u"four.PmrLang";
    test::WriteFileBytes(path, Utf16LeBytes(u"PmrLangFile_language=a\nPmrLangFile_comment=b\nPmrLangFile_translator=c\nPmrLangFile_language=d\n"));
    cTranslateFile lang;
    ASSERT_EQ(lang.Load(path.c_str()), RC_OK);
    ASSERT_EQ(lang.Save(path.c_str()), RC_OK);
    EXPECT_EQ(test::ReadFileBytes(path), Utf16LeBytes(u"PmrLangFile_language=a\nPmrLangFile_comment=b\nPmrLangFile_translator=c\n"
                                               u"PmrLangFile_language=d\n"));
    std::u16string text;
    // WriteSection gives the keys without the header, and with spaces around the equals sign,
    // which Save leaves out.
    lang.WriteSection(text);
    EXPECT_EQ(text, u"PmrLangFile_language = d\n");
}

}  // namespace
