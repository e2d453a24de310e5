// The binary score file: the bytes of an empty document, the round trip of a
// tree of every class built so far, files of older versions built byte by
// byte, the header checks, malformed files and saves that fail.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/commands.h"
#include "document/file_class_map.h"
#include "document/score_file.h"
#include "foundation/text_util.h"
#include "platform/op_sys.h"
#include "platform/version_word.h"
#include "tests/document/score_file_support.h"
#include "tests/test_support.h"

namespace {

using test::Add;
using test::AddBasicClasses;
using test::AddScaled;
using test::BuildStoredClasses;
using test::cScoreBytes;
using test::DescribeTree;
using test::RaisedErrors;
using test::ScoreFileTest;

// The version word that a save puts into the file, whatever gFileVersion held before, and thus the
// one found there after loading it again.
constexpr uint32_t kProgram = 0x020C0500;

const std::string kNotValid = "Box: File Error!: This is not a valid Pelmora file.";
const std::string kNewer =
    "Box: File version alert!: This file was created with a newer version of the program and may not load properly.";

// The file of an empty document names exactly the classes whose records are
// complete.
TEST_F(ScoreFileTest, AnEmptyDocumentIsTheFileWrittenByHand) {
    // Replaces the fixture's registry, since the dictionary in the file lists the registered
    // classes and the expected file knows just these.
    cPObjBase::BuildRegistry(BuildStoredClasses);
    gCurrentDocument = doc;
    // A session that has read no file writes every position in 4 bytes.
    gFileVersion = 0x1000000;
    const std::string expected = test::ReadFileBytes(test::SourcePath("tests/data/document/empty_document.pmr"));
    // The size is checked first, so that a missing or altered expected file is told apart from a
    // difference in what was written.
    ASSERT_EQ(expected.size(), 599u);
    EXPECT_EQ(SaveBytes("empty.pmr"), expected);
}

TEST_F(ScoreFileTest, SaveLoadAndSaveAgainGiveTheSameBytes) {
    // Both versions use variable-length positions, so the first save, made under either one, and
    // the second, made under the program's own version, have to agree byte for byte.
    for (uint32_t version : {kProgram, 0x1060000u}) {
        SCOPED_TRACE(version);
        doc->Clear(0);
        gFileVersion = version;
        AddBasicClasses(doc);
        const std::string tree = DescribeTree(doc);
        const std::string first = SaveBytes("first.pmr");
        // Marks the document as changed, so that the check below shows the load clearing the flag.
        gDocumentFlags = 1;
        ASSERT_EQ(doc->LoadFile((folder + u"first.pmr").c_str()), 0);
        EXPECT_EQ(gFileVersion, kProgram);
        EXPECT_EQ(gDocumentFlags, 0u);
        EXPECT_EQ(DescribeTree(doc), tree);
        EXPECT_EQ(std::u16string(doc->GetFileName()), folder + u"first.pmr");
        EXPECT_EQ(SaveBytes("second.pmr"), first);
    }
    EXPECT_EQ(log->Text(), "");
}

// A save clears the change flags and, without a path, writes the document's
// own file.
TEST_F(ScoreFileTest, ASaveWithoutAPathWritesTheDocumentsFile) {
    Add<cPObjPoint>(doc, 1, 2);
    doc->SetFileName((folder + u"named.pmr").c_str());
    gDocumentFlags = 0x7;
    EXPECT_EQ(cPObjPoint::SaveFile(doc, nullptr, nullptr), 0);
    EXPECT_EQ(gDocumentFlags, 0u);
    EXPECT_TRUE(test::FileExists(folder + u"named.pmr"));
    // The folder holds the saved file and nothing else, so no working file is left behind by the
    // save.
    EXPECT_EQ(test::FolderEntries(folder), std::vector<std::u16string>{u"named.pmr"});
}

// Files of older versions, each built as that version wrote it.
TEST_F(ScoreFileTest, OlderVersionsLoadToTheirTrees) {
    struct sCase {
        const char *what;
        uint32_t version;
        std::function<void(cScoreBytes &)> build;
        std::string tree;
        std::u16string fileName;  // empty: the path loaded
    };
    // Each case appends its file in the layout of its version and gives the tree expected from it.
    // In 1.0.0 the point at 5,6 inside a group at 100,200 ends up at 105,206; in 1.4.0 the child
    // stored at 51,61 inside a group at 50,60 stays there, since positions are absolute by then.
    const sCase cases[] = {
        {"1.0.0: children relative to their owner, a file name after the tree", 0x1000000,
         [](cScoreBytes &b) {
             // Before 1.5.0 the size passed to Root and Child is not written, so the zeros here
             // have no effect.
             b.Header().Dictionary().Root(0).OwnerRecord(0, 0, 0, 0, 2);
             b.Child(1, 0).PointRecord(7, 8);
             b.Child(11, 0).OwnerRecord(100, 200, 10, 10, 1).Child(1, 0).PointRecord(5, 6);
             b.Str("old.pmr");
         },
         "Window@0,0 0x0[Point@7,8 Group@100,200 10x10[Point@105,206]]", u"old.pmr"},
        {"1.4.0: 16-bit positions, no record sizes", 0x1040000,
         [](cScoreBytes &b) {
             b.Header().Dictionary().Root(0).OwnerRecord(0, 0, 0, 0, 2);
             // The byte after the scaled fields is the line width, which the tree shows as "lw3".
             b.Child(8, 0).ScaledRecord(10, -20, 30, 40).U8(3);
             b.Child(11, 0).OwnerRecord(50, 60, 5, 5, 1).Child(7, 0).ScaledRecord(51, 61, 2, 2);
             b.NoFonts();
         },
         "Window@0,0 0x0[Line@10,-20 30x40 lw3 Group@50,60 5x5[Scaled@51,61 2x2]]", u""},
        {"1.5.0: 32-bit positions and record sizes", 0x1050000,
         [](cScoreBytes &b) {
             b.Header().Dictionary().Root(b.OwnerSize(0, 0, 0, 0)).OwnerRecord(0, 0, 0, 0, 2);
             // -100000 and 70000 do not fit into 16 bits, so reading them with the older width
             // would give other places. The size has one byte more than a scaled record, for the
             // line width.
             b.Child(8, uint16_t(b.ScaledSize(0, 0, 0, 0) + 1)).ScaledRecord(-100000, 20, 30, 40).U8(2);
             b.Child(9, b.OwnerSize(0, 0, 0, 0)).OwnerRecord(70000, 5, 1, 1, 1);
             b.Child(1, b.PointSize(0, 0)).PointRecord(70001, 6);
             b.NoFonts();
         },
         "Window@0,0 0x0[Line@-100000,20 30x40 lw2 Owner@70000,5 1x1[Point@70001,6]]", u""},
        {"1.6.0: variable-length positions, \"Rhythm...Object\" names", 0x1060000,
         [](cScoreBytes &b) {
             b.Header().Dictionary().Root(b.OwnerSize(0, 0, 0, 0)).OwnerRecord(0, 0, 0, 0, 1);
             // With variable-length positions the size depends on the values: 300 takes two bytes,
             // 9000 three, the extents one each, and the flag and count three more, 10 in all. The
             // size functions must therefore get the same numbers as the record.
             b.Child(10, b.OwnerSize(300, 9000, 2, 2)).OwnerRecord(300, 9000, 2, 2, 2);
             b.Child(1, b.PointSize(301, 9001)).PointRecord(301, 9001);
             b.Child(2, b.PointSize(-5, 9002)).PointRecord(-5, 9002);
             b.NoFonts();
         },
         "Window@0,0 0x0[Pair@300,9000 2x2[Point@301,9001 Shape@-5,9002]]", u""},
        {"2.10.1: 8-bit header and strings", 0x20A0100,
         [](cScoreBytes &b) {
             // The header is 8-bit because of the argument, but the strings are so because of the
             // version: 2.10.1 lies just below the change to wide strings.
             b.Header(true).Dictionary().Root(b.OwnerSize(0, 0, 0, 0)).OwnerRecord(0, 0, 0, 0, 2);
             b.Child(17, b.PointSize(1, 1)).PointRecord(1, 1);
             b.Child(1, b.PointSize(2, 2)).PointRecord(2, 2);
             b.NoFonts();
         },
         "Window@0,0 0x0[Music17@1,1 Point@2,2]", u""},
        {"a leaf of a class this program lacks is skipped by its size", kProgram,
         [](cScoreBytes &b) {
             // "Comet" follows the 17 standard ids and so gets id 18. The root announces three
             // children, of which one can be created; the others are passed over by their stated
             // sizes of 5 and 0. If the 5 bytes were not skipped exactly, the point after them
             // would be misread.
             b.Header().Dictionary({"Comet"}).Root(b.OwnerSize(0, 0, 0, 0)).OwnerRecord(0, 0, 0, 0, 3);
             b.Child(18, 5).Raw("\x01\x02\x03\x04\x05");
             b.Child(1, b.PointSize(3, 4)).PointRecord(3, 4);
             b.Child(18, 0);
             b.NoFonts();
         },
         "Window@0,0 0x0[Point@3,4]", u""},
    };
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.what);
        cScoreBytes bytes(c.version);
        c.build(bytes);
        // The index of the case goes into the name, so each file has its own path and the check of
        // the document's file name cannot succeed on the name left by the case before.
        const std::u16string path = folder + u"old" + FormatInt(&c - cases) + u".pmr";
        test::WriteFileBytes(path, bytes.Bytes());
        RaisedErrors errors;
        // The document is not cleared between the cases: a load has to replace the tree that the
        // one before it left.
        EXPECT_EQ(doc->LoadFile(path.c_str()), 0);
        EXPECT_EQ(errors.Count(), 0) << test::Narrow(errors.LastText());
        EXPECT_EQ(DescribeTree(doc), c.tree);
        // After a load the global version is that of the file, not the program's.
        EXPECT_EQ(gFileVersion, c.version);
        // The 1.0.0 file carries a name of its own, which wins over the path it was loaded from.
        EXPECT_EQ(std::u16string(doc->GetFileName()), c.fileName.empty() ? path : c.fileName);
    }
    EXPECT_EQ(log->Text(), "");
}

TEST_F(ScoreFileTest, ANewerFileIsLoadedAfterAnAlert) {
    // The major version is above the program's own, but the layout is the current one, so the
    // content can still be read. The alert does not turn the result into a failure.
    cScoreBytes bytes(0x03010000);
    bytes.Header().Dictionary().Root(bytes.OwnerSize(0, 0, 0, 0)).OwnerRecord(0, 0, 0, 0, 1);
    bytes.Child(1, bytes.PointSize(4, 5)).PointRecord(4, 5).NoFonts();
    EXPECT_EQ(LoadBytes(bytes.Bytes()), 0);
    EXPECT_EQ(DescribeTree(doc), "Window@0,0 0x0[Point@4,5]");
    // The alert is the window's to show.
    EXPECT_EQ(test::NoticeLines(*doc), kNewer + "\r\n");
    EXPECT_EQ(log->Text(), "");
}

TEST_F(ScoreFileTest, AWrongHeaderIsNotAPelmoraFile) {
    // A complete file from which most cases are derived by a single change or cut, so that a
    // refusal can be traced to that one spot.
    cScoreBytes good(kProgram);
    good.Header().Dictionary().Root(good.OwnerSize(0, 0, 0, 0)).OwnerRecord(0, 0, 0, 0, 0).NoFonts();
    std::string wrongWord = good.Bytes();
    // Byte 2 is the low half of the second UTF-16 character.
    wrongWord[2] = 'E';  // "PElmora"
    std::string noMark = good.Bytes();
    // The 30 characters of the header text take 60 bytes, so this is the place of the 0x1A mark.
    noMark[60] = 0x1B;
    std::string ansiNoMark = "Pelmora Music File Oct 12 2013";
    // After the text come a zero byte and the version word 0x020C0500, low byte first, but the
    // 0x1A that belongs before them is left out.
    ansiNoMark += std::string("\0\x00\x05\x0C\x02", 5);
    const struct {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"another file", "MThd\0\0\0\x06\0\x01\0\x02\x01\xE0"},
        {"another product word", wrongWord},
        {"no end-of-text mark", noMark},
        {"8-bit without the mark", ansiNoMark},
        {"cut inside the header text", good.Bytes().substr(0, 40)},
        {"cut before the version word", good.Bytes().substr(0, 65)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Captures what is logged during the load, to show that the message goes to the document's
        // window and not into the log.
        test::LogCapture boxes("score_file_header_boxes");
        RaisedErrors errors;
        // Set to something other than the version in the damaged files, so that taking over their
        // version too early would show.
        gFileVersion = 0x1060000;
        EXPECT_EQ(LoadBytes(c.bytes), kFailed);
        EXPECT_EQ(test::NoticeLines(*doc), kNotValid + "\r\n");
        EXPECT_EQ(boxes.Text(), "");
        EXPECT_EQ(errors.Count(), 0);
        // A file that is not ours changes nothing of how the next file is written.
        EXPECT_EQ(gFileVersion, 0x1060000u);
        EXPECT_EQ(DescribeTree(doc), "Window@0,0 0x0[]");
    }
}

TEST_F(ScoreFileTest, PathsEndingInTxtAreTheTextForm) {
    // The ending counts in lower case and only when the file name has no other dot: "a.b.txt" is
    // binary. Dots in a folder's name do not matter, so "a.dir\x.txt" is text, while a folder
    // called "scores.txt" does not make "x.pmr" text. A null path is not text.
    const struct {
        const char16_t *path;
        bool text;
    } cases[] = {
        {u"x.txt", true},          {u"c:\\scores\\x.txt", true}, {u"a.dir\\x.txt", true},
        {u"X.TXT", false},         {u"a.b.txt", false},          {u"x.txt.pmr", false},
        {u"x.txtx", false},        {u"txt", false},              {u"c:\\scores.txt\\x.pmr", false},
        {u"x.pmr", false},         {nullptr, false},
    };
    for (const auto &c : cases) EXPECT_EQ(IsTextFormPath(c.path), c.text) << (c.path ? test::Narrow(c.path) : "null");

    // The same binary file loads under a binary name and goes to the text
    // reader (which does not read binary files) under a text name.
    cScoreBytes bytes(kProgram);
    bytes.Header().Dictionary().Root(bytes.OwnerSize(0, 0, 0, 0)).OwnerRecord(0, 0, 0, 0, 1);
    bytes.Child(1, bytes.PointSize(1, 2)).PointRecord(1, 2).NoFonts();
    for (const char *name : {"X.TXT", "a.b.txt"}) {
        EXPECT_EQ(LoadBytes(bytes.Bytes(), name), 0) << name;
        EXPECT_EQ(DescribeTree(doc), "Window@0,0 0x0[Point@1,2]") << name;
    }
    // The same bytes now fail. The point from the load before is gone too, so a failed load leaves
    // the document empty and not with its former content.
    EXPECT_EQ(LoadBytes(bytes.Bytes(), "x.txt"), kFailed);
    EXPECT_EQ(DescribeTree(doc), "Window@0,0 0x0[]");
    EXPECT_EQ(gDocumentFlags, 0u);
}

// The class map lives until the next header or the document's FreeClassData.
TEST_F(ScoreFileTest, TheClassMapOutlivesTheLoad) {
    cScoreBytes bytes(kProgram);
    bytes.Header().Dictionary({"Comet"}).Root(bytes.OwnerSize(0, 0, 0, 0)).OwnerRecord(0, 0, 0, 0, 0).NoFonts();
    ASSERT_EQ(LoadBytes(bytes.Bytes()), 0);
    ASSERT_NE(gFileClassMap, nullptr);
    EXPECT_EQ(gFileClassMap->lowest, 1);
    // The 17 standard ids plus "Comet", which makes 18 the highest.
    EXPECT_EQ(gFileClassMap->highest, 18);
    EXPECT_EQ(cPObjBase::MapFileClassId(12), 12);
    // Id 4 is inside the range but has an empty entry, and id 18 has a name that no class here
    // answers to. Both map to 0, the answer for no class.
    EXPECT_EQ(cPObjBase::MapFileClassId(4), 0);
    EXPECT_EQ(cPObjBase::MapFileClassId(18), 0);
    // The entries start at the lowest id, so index 17 belongs to id 18. Its record size is that of
    // a point at 0,0, two positions of one byte each.
    EXPECT_EQ(gFileClassMap->entries[17].recordSize, 2);
    doc->FreeClassData();
    EXPECT_EQ(gFileClassMap, nullptr);
    // Id 12 was known a moment ago. Without a map it gives 0 as well, so the mapping may be used
    // only while the map lives.
    EXPECT_EQ(cPObjBase::MapFileClassId(12), 0);
}

}  // namespace

namespace {

// A document worth keeping, saved once: what every failed save must leave.
void SaveTheFirstVersion(PointWindowObject *doc, const std::u16string &path) {
    Add<cPObjPoint>(doc, 1, 2);
    ASSERT_EQ(cPObjPoint::SaveFile(doc, path.c_str(), nullptr), 0);
    // Added after the save, so that the document differs from its file. If a save that should fail
    // did write something, the file's bytes would change and the comparison would notice.
    for (int32_t i = 0; i < 50; ++i) AddScaled<ScaledObject>(doc, i, i, 3, 3);
}

TEST_F(ScoreFileTest, ASaveThatCannotOpenOrCloseItsFileFailsAndKeepsEverything) {
    SaveTheFirstVersion(doc, folder + u"kept.pmr");
    const std::string previous = test::ReadFileBytes(folder + u"kept.pmr");
    // A folder where the file should go: it opens (the new file is made
    // beside it) but cannot take the folder's place at the close.
    const std::u16string taken = folder + u"taken.pmr";
    ASSERT_EQ(test::OpSys().CreateFolder(taken), RC_OK);
    // A file inside shows afterwards that the folder was neither replaced nor emptied.
    test::WriteFileBytes(taken + u"\\inside.txt", "kept");
    const struct {
        const char *what;
        std::u16string path;
    } cases[] = {
        {"a missing folder", folder + u"missing\\kept.pmr"},
        {"a folder in the file's place", taken},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        test::LogCapture reports("score_file_save_reports");
        // The flags must come through a failed save unchanged, since otherwise the unsaved changes
        // would count as saved.
        gDocumentFlags = 0x5;
        EXPECT_EQ(cPObjPoint::SaveFile(doc, c.path.c_str(), nullptr), kFailed);
        EXPECT_EQ(gDocumentFlags, 0x5u);
        EXPECT_NE(reports.Text().find("Error"), std::string::npos) << reports.Text();
        EXPECT_EQ(test::ReadFileBytes(folder + u"kept.pmr"), previous);
        EXPECT_EQ(test::ReadFileBytes(taken + u"\\inside.txt"), "kept");
        // The complete listing also proves that the new file made beside the target has been
        // removed again.
        EXPECT_EQ(test::FolderEntries(folder), (std::vector<std::u16string>{u"kept.pmr", u"taken.pmr"}));
    }
}

TEST_F(ScoreFileTest, ASaveWithoutAFileNameOrObjectFailsAndIsReported) {
    // Takes away the fallback: without a path a save uses the document's own name, which is now
    // empty.
    doc->SetFileName(u"");
    gDocumentFlags = 0x2;
    RaisedErrors errors;
    EXPECT_EQ(cPObjPoint::SaveFile(doc, nullptr, nullptr), kFailed);
    EXPECT_EQ(cPObjPoint::SaveFile(nullptr, (folder + u"x.pmr").c_str(), nullptr), kFailed);
    EXPECT_EQ(errors.Count(), 2);
    EXPECT_EQ(gDocumentFlags, 0x2u);
    EXPECT_TRUE(test::FolderEntries(folder).empty());
}

}  // namespace

namespace {

// A sound file and the places where its parts end.
struct sSoundFile {
    std::string bytes;
    size_t dictionaryEnd = 0;  // the root entry starts here
    size_t scaledStart = 0;    // the scaled child's record
    size_t fontsStart = 0;
};

sSoundFile MakeSoundFile() {
    sSoundFile f;
    cScoreBytes b(kProgram);
    b.Header().Dictionary();
    f.dictionaryEnd = b.Size();
    b.Root(b.OwnerSize(0, 0, 0, 0)).OwnerRecord(0, 0, 0, 0, 2);
    b.Child(11, b.OwnerSize(10, 10, 5, 5)).OwnerRecord(10, 10, 5, 5, 1);
    b.Child(1, b.PointSize(11, 12)).PointRecord(11, 12);
    b.Child(7, b.ScaledSize(20, 30, 4, 4));
    // A child header ends with its 2-byte record size, so scaledStart - 2 is where the cases below
    // replace that size.
    f.scaledStart = b.Size();
    b.ScaledRecord(20, 30, 4, 4);
    f.fontsStart = b.Size();
    // The block holds a font, so it ends in a string. Cutting off the last 3 bytes then breaks it
    // inside the name.
    b.U16(0).U16(1).U16(uint16_t(-13)).U16(0).Str("Arial");
    f.bytes = b.Bytes();
    return f;
}

// The sound file with the bytes from `at` on replaced.
std::string Spliced(const std::string &bytes, size_t at, const std::string &tail) { return bytes.substr(0, at) + tail; }

// Owners inside owners, each the only child of the one before.
std::string NestedOwnerBytes(int32_t depth) {
    cScoreBytes b(kProgram);
    b.Header().Dictionary().Root(b.OwnerSize(0, 0, 0, 0)).OwnerRecord(0, 0, 0, 0, 1);
    // Each owner states one child, which is the next owner; the point appended after the loop is
    // the child of the innermost.
    for (int32_t i = 0; i < depth; ++i) b.Child(11, b.OwnerSize(0, 0, 1, 1)).OwnerRecord(0, 0, 1, 1, 1);
    return b.Child(1, 2).PointRecord(0, 0).NoFonts().Bytes();
}

TEST_F(ScoreFileTest, MalformedFilesAreRefused) {
    const sSoundFile sound = MakeSoundFile();
    // The undamaged file has to load first. Otherwise the refusals below could have a cause other
    // than the damage.
    ASSERT_EQ(LoadBytes(sound.bytes), 0);
    ASSERT_EQ(DescribeTree(doc), "Window@0,0 0x0[Group@10,10 5x5[Point@11,12] Scaled@20,30 4x4]");

    // Puts a given dictionary between a good header and a good, empty root, so that the dictionary
    // is the sole thing wrong.
    auto withDictionary = [](const std::function<void(cScoreBytes &)> &dictionary) {
        cScoreBytes b(kProgram);
        b.Header();
        dictionary(b);
        return b.Root(b.OwnerSize(0, 0, 0, 0)).OwnerRecord(0, 0, 0, 0, 0).NoFonts().Bytes();
    };
    const std::string rootAt = sound.bytes.substr(0, sound.dictionaryEnd);
    // Sizes and counts are chosen to promise more than the file holds: the two bytes 00 70 state a
    // record of 0x7000 bytes, and the root that claims 60000 children has nothing after it. The
    // ids 0x8000 to 0x7FFF are the whole range of a signed 16-bit number, -32768 to 32767. The
    // opposite case states 2 bytes for a record that has four positions. The 100,000 owners are
    // refused by the limit on nesting; recursing that deep could exhaust the stack.
    const struct {
        const char *what;
        std::string bytes;
        bool notOurs;  // refused as "not a valid Pelmora file" rather than "Invalid stream"
    } cases[] = {
        {"cut inside the header", sound.bytes.substr(0, 30), true},
        {"cut inside the dictionary", sound.bytes.substr(0, 120), false},
        {"cut after the dictionary", sound.bytes.substr(0, sound.dictionaryEnd), false},
        {"cut inside a record", sound.bytes.substr(0, sound.scaledStart + 2), false},
        {"cut inside the font block", sound.bytes.substr(0, sound.bytes.size() - 3), false},
        {"no font block", sound.bytes.substr(0, sound.fontsStart), false},
        {"a record size past the end", Spliced(sound.bytes, sound.scaledStart - 2, std::string("\x00\x70", 2)), false},
        {"a root size past the end", Spliced(rootAt, sound.dictionaryEnd, std::string("\x0C\x00\xFF\x7F", 4)), false},
        {"highest below lowest", withDictionary([](cScoreBytes &b) { b.U16(17).U16(1); }), false},
        {"a dictionary as long as the id range",
         withDictionary([](cScoreBytes &b) { b.U16(0x8000).U16(0x7FFF).U16(0).U16(0); }), false},
        {"a class name past the end",
         withDictionary([](cScoreBytes &b) { b.U16(1).U16(1).U16(1).U16(0x7FFE).Raw("P\0o\0"); }), false},
        {"class defaults past the end",
         withDictionary([](cScoreBytes &b) { b.U16(1).U16(1).U16(1).Str("Point").U16(2).U16(0x7FFF); }), false},
        {"no class known", withDictionary([](cScoreBytes &b) { b.U16(1).U16(2).Entry(1, "Comet", 2).U16(0); }), false},
        {"a var-int that never ends", Spliced(sound.bytes, sound.scaledStart, std::string(40, '\x80')), false},
        {"a record size smaller than its fields",
         Spliced(sound.bytes, sound.scaledStart - 2, std::string("\x02\x00", 2) + sound.bytes.substr(sound.scaledStart)),
         false},
        {"more children than bytes",
         Spliced(rootAt, sound.dictionaryEnd, cScoreBytes(kProgram).Root(7).OwnerRecord(0, 0, 0, 0, 60000).Bytes()),
         false},
        {"100,000 nested owners", NestedOwnerBytes(100000), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        test::LogCapture boxes("score_file_malformed_boxes");
        RaisedErrors errors;
        EXPECT_EQ(LoadBytes(c.bytes), kFailed);
        if (c.notOurs) {
            EXPECT_EQ(test::NoticeLines(*doc), kNotValid + "\r\n");
            EXPECT_EQ(boxes.Text(), "");
        } else {
            // More than one error may be raised on the way out, so the number has just a lower
            // bound, and the last text is what counts.
            EXPECT_GE(errors.Count(), 1);
            EXPECT_EQ(errors.LastText(), u"Error in PointObj: Invalid stream");
        }
        // What was read before the fault stays; the document is whole.
        EXPECT_EQ(DescribeTree(doc).rfind("Window@0,0 0x0[", 0), 0u);
        EXPECT_EQ(gDocumentFlags, 0u);
    }
    // Nesting as deep as the limit is still read.
    ASSERT_EQ(LoadBytes(NestedOwnerBytes(255)), 0);
    // 255 owners and the point inside the innermost one make 256.
    EXPECT_EQ(doc->CountDescendants(), 256u);
}

}  // namespace

namespace {

// An owner of 65,535 children cannot be written: the save fails as a whole.
TEST_F(ScoreFileTest, ASaveWithARefusedRecordKeepsThePreviousFile) {
    const std::u16string path = folder + u"kept.pmr";
    SaveTheFirstVersion(doc, path);
    const std::string previous = test::ReadFileBytes(path);
    auto *big = new test::cListOwner(11);
    // The children are put into the list directly, which is why each one's owner is set by hand;
    // InsertChild is not involved until the full owner goes into the document.
    for (int32_t i = 0; i < 0xFFFF; ++i) {
        auto *child = new cPObjPoint;
        child->SetOwner(big);
        big->children.push_back(child);
    }
    doc->InsertChild(big);
    gDocumentFlags = 0x1;
    RaisedErrors errors;
    EXPECT_EQ(cPObjPoint::SaveFile(doc, path.c_str(), nullptr), kFailed);
    // The refused record is reported once, and the save that fails because of it adds no error of
    // its own.
    EXPECT_EQ(errors.Count(), 1);
    EXPECT_EQ(errors.LastText(), u"Error in PointObj: Data size");
    EXPECT_EQ(gDocumentFlags, 0x1u);
    EXPECT_EQ(test::ReadFileBytes(path), previous);
    EXPECT_EQ(test::FolderEntries(folder), std::vector<std::u16string>{u"kept.pmr"});
}

}  // namespace
