// Beam and tuplet groups of older files: hand-made text files
// (tests/staves/data/old_groups.txt, old_beam_with_whole.txt) load with the
// groups turned into the two-ended beam and tuplet holding the same notes,
// a member the beam cannot take stays loose in the staff, the score saved
// and loaded again writes only the two-ended forms, and the class
// dictionary still carries the groups' class data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/ascii_file.h"
#include "foundation/memory_binary_file.h"
#include "foundation/text_util.h"
#include "platform/version_word.h"
#include "tests/staves/staff_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/test_support.h"

namespace {

using test::Le16Bytes;

std::string FloatBytes(float f) {
    uint32_t b = 0;
    std::memcpy(&b, &f, sizeof b);
    return Le16Bytes(uint16_t(b)) + Le16Bytes(uint16_t(b >> 16));
}

class OldGroups : public test::StaffTest {
protected:
    void SetUp() override {
        StaffTest::SetUp();
        gProgramStatus.word = InitProgramStatus().GetVersion();
        gFileVersion = InitProgramStatus().GetVersion();
        Build();
        cStaffBase::MakeDefaultTemplates();
        folder = test::MakeTempFolder("old_groups");
        doc = root.get();
    }
    void TearDown() override {
        test::RemoveTree(folder);
        for (int16_t id : {NoteBeamObject::kClassId, cTuplet::kClassId, TieSlur::kClassId})
            if (cPObjPoint *prototype = cPObjBase::PrototypeById(id)) prototype->ResetClassData();
        gProgramStatus = InitProgramStatus();
        gFileVersion = 0;
        StaffTest::TearDown();
    }

    // Loads the hand-made text file of the source tree.
    void LoadSource(const char *name) {
        const std::string relative = std::string("tests/staves/data/") + name;
        const std::string text = test::ReadFileBytes(test::SourcePath(relative.c_str()));
        ASSERT_FALSE(text.empty()) << name;
        const std::u16string path = folder + WidenAscii(name);
        test::WriteFileBytes(path, text);
        ASSERT_EQ(doc->LoadFile(path.c_str()), 0);
    }
    std::string Save(const char *name) {
        const std::u16string path = folder + WidenAscii(name);
        EXPECT_EQ(cPObjPoint::SaveFile(doc, path.c_str(), nullptr), 0);
        return test::ReadFileBytes(path);
    }
    std::string Export(const char *name) {
        const std::u16string path = folder + WidenAscii(name);
        EXPECT_EQ(doc->ExportTextFile(path.c_str(), nullptr), RC_OK);
        return test::ReadFileBytes(path);
    }

    cPObjOwnBase *Staff() {
        return doc->GetChildCount() == 1 ? dynamic_cast<cPObjOwnBase *>(doc->GetChild(0)) : nullptr;
    }
    // "Class@x" of each child of the staff, with the notes a two-ended
    // begin or link holds in braces.
    std::vector<std::string> Children() {
        std::vector<std::string> out;
        cPObjOwnBase *staff = Staff();
        if (!staff) return out;
        for (uint16_t i = 0; i < staff->GetChildSlots(); ++i) {
            cPObjPoint *child = staff->GetChild(i);
            if (!child) continue;
            std::string line = test::Narrow(child->GetTypeName()) + "@" + std::to_string(child->GetX());
            if (auto *held = dynamic_cast<AttachedMusicBitMap *>(child))
                if (cPObjPoint *note = held->GetAttached())
                    line += "{" + test::Narrow(note->GetTypeName()) + "@" + std::to_string(note->GetX()) + "}";
            out.push_back(line);
        }
        return out;
    }
    template <class T>
    T *First() {
        cPObjOwnBase *staff = Staff();
        for (uint16_t i = 0; staff && i < staff->GetChildSlots(); ++i)
            if (auto *found = dynamic_cast<T *>(staff->GetChild(i))) return found;
        return nullptr;
    }
    // The object lines of a text form (behind "[file]").
    static std::string Objects(const std::string &text) {
        const size_t at = text.find("[file]");
        return at == std::string::npos ? std::string() : text.substr(at);
    }

    std::u16string folder;
    ScoreObject *doc = nullptr;
};

// The hand-made file is a seed of the score fuzz target: the older
// groups' records in the text form.
TEST_F(OldGroups, ABeamGroupAndATupletGroupLoadAsTheTwoEndedForms) {
    LoadSource("old_groups.txt");
    test::KeepAsScoreSeed("old_group_records.txt.bin", 1,
                          test::ReadFileBytes(test::SourcePath("tests/staves/data/old_groups.txt")));
    EXPECT_EQ(Children(), (std::vector<std::string>{
                              "NoteBeam@100{Note18Up@100}", "Beamed@130{Note18Up@130}", "Beamed@160{Note18Up@160}",
                              "Beamed@190{Note18Up@190}", "Tuplet1@240{Note18Up@240}", "Tuplet2@270{Note18Up@270}",
                              "Tuplet2@300{Note18Up@300}", "GraceNote1@350{GraceNoteHead@350}",
                              "GraceNote2@350{Note14Up@350}", "Note14Up@380"}));
    auto *beam = First<cBeam>();
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(beam->GetTypeId(), cBeam::kClassId);
    EXPECT_EQ(beam->FindOwner(0, 0), Staff());
    ASSERT_EQ(beam->GetLinkCount(), 3);
    for (int16_t i = 0; i < 3; ++i) {
        cDblEndLink *link = beam->GetLink(i);
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->GetBegin(), beam);
        EXPECT_EQ(link->FindOwner(0, 0), Staff());
        ASSERT_NE(link->Note(), nullptr);
        EXPECT_EQ(link->Note()->FindOwner(0, 0), link);
        EXPECT_EQ(link->Note()->GetX(), 130 + 30 * i);
    }
    // The beam took the group's height; its notes stayed where they stood.
    EXPECT_EQ(beam->GetY(), 94);
    EXPECT_EQ(beam->GetChild(0)->GetY(), 118);
    EXPECT_EQ(beam->GetLink(1)->Note()->GetY(), 112);

    cPObjOwnBase *staff = Staff();
    cTupletBeg *tuplet = nullptr;
    for (uint16_t i = 0; staff && i < staff->GetChildSlots(); ++i)
        if (staff->GetChild(i) && staff->GetChild(i)->GetTypeId() == cTupletBeg::kClassId)
            tuplet = dynamic_cast<cTupletBeg *>(staff->GetChild(i));
    ASSERT_NE(tuplet, nullptr);
    EXPECT_EQ(tuplet->GetX(), 240);
    EXPECT_EQ(tuplet->GetY(), 94);
    ASSERT_EQ(tuplet->GetLinkCount(), 2);
    EXPECT_EQ(tuplet->GetLink(1)->GetTypeId(), cTupletEnd::kClassId);
    EXPECT_EQ(First<NoteBeamObject>(), nullptr);
}

TEST_F(OldGroups, SavedAndLoadedAgainTheScoreWritesTheTwoEndedForms) {
    LoadSource("old_groups.txt");
    const std::vector<std::string> loaded = Children();
    const std::string binary = Save("again.pmr");
    ASSERT_FALSE(binary.empty());
    ASSERT_EQ(doc->LoadFile((folder + u"again.pmr").c_str()), 0);
    EXPECT_EQ(Children(), loaded);
    const std::string objects = Objects(Export("again.txt"));
    EXPECT_NE(objects.find("\tNoteBeam "), std::string::npos) << objects;
    EXPECT_NE(objects.find("\tBeamed "), std::string::npos) << objects;
    EXPECT_NE(objects.find("\tTuplet1 "), std::string::npos) << objects;
    EXPECT_EQ(objects.find("\tBeam "), std::string::npos) << objects;
    EXPECT_EQ(objects.find("\tTuplet "), std::string::npos) << objects;
    // Loaded from its own text form it stays the same.
    ASSERT_EQ(doc->LoadFile((folder + u"again.txt").c_str()), 0);
    EXPECT_EQ(Children(), loaded);
    EXPECT_EQ(Save("third.pmr"), binary);
}

TEST_F(OldGroups, TheClassDictionaryCarriesTheGroupsClassData) {
    LoadSource("old_groups.txt");
    const std::string binary = Save("dictionary.pmr");
    // The size of the class data, then the data: three 16-bit values of the
    // beam group, the tuplet group's factor.
    EXPECT_NE(binary.find(Le16Bytes(6) + Le16Bytes(3) + Le16Bytes(3) + Le16Bytes(4)), std::string::npos);
    EXPECT_NE(binary.find(Le16Bytes(4) + FloatBytes(0.65f)), std::string::npos);
    const std::string text = Export("dictionary.txt");
    EXPECT_NE(text.find("\"Beam\", 41, vector = 3, 3, 4\r\n"), std::string::npos);
    EXPECT_NE(text.find("\"Tuplet\", 69, vector = 0.649999976\r\n"), std::string::npos);
    EXPECT_NE(text.find("\"Tie\", 38, vector = 1.25\r\n"), std::string::npos);
}

TEST_F(OldGroups, TheClassDataReadIsKeptAndWrittenAgain) {
    NoteBeamObject beam;
    EXPECT_EQ(beam.GetClassDataSize(), 6);
    cMemoryBinaryFile in(u"class", Le16Bytes(5) + Le16Bytes(uint16_t(-7)) + Le16Bytes(9));
    EXPECT_EQ(beam.LoadClassData(&in, 6), 0);
    cMemoryBinaryFile out(u"out", "", cMemoryBinaryFile::kWrite);
    beam.SaveClassData(&out);
    EXPECT_EQ(out.Bytes(), Le16Bytes(5) + Le16Bytes(uint16_t(-7)) + Le16Bytes(9));
    // A new group is shaped by them.
    NoteBeamObject shaped;
    EXPECT_EQ(shaped.GetY(), 5);
    EXPECT_EQ(shaped.GetSizeWidth(), 14);
    EXPECT_EQ(shaped.GetSizeHeight(), 1);
    EXPECT_EQ(shaped.GetBeamOffset(0), 5);
    EXPECT_EQ(shaped.GetBeamOffset(1), -5);
    // Too few bytes change nothing; the text form refuses values past 16 bits.
    cMemoryBinaryFile shortIn(u"class", Le16Bytes(1) + Le16Bytes(2));
    beam.LoadClassData(&shortIn, 6);
    std::ostringstream text;
    beam.ExportClassData(text);
    EXPECT_EQ(text.str(), " = 5, -7, 9");
    const char wide[] = " = 1, 70000, 2\n";
    cAsciiFile reader(wide, std::strlen(wide));
    EXPECT_LT(beam.ImportClassData(reader, sClassLineNumbers()), 0);
    std::ostringstream unchanged;
    beam.ExportClassData(unchanged);
    EXPECT_EQ(unchanged.str(), " = 5, -7, 9");

    cTuplet tuplet;
    EXPECT_EQ(tuplet.GetClassDataSize(), 4);
    EXPECT_EQ(tuplet.GetArcFactor(), 0.65f);
    cMemoryBinaryFile factor(u"class", FloatBytes(0.8f));
    tuplet.LoadClassData(&factor, 4);
    EXPECT_EQ(cTuplet::GetClassArcFactor(), 0.8f);
    EXPECT_EQ(cTuplet().GetArcFactor(), 0.8f);
}

// A whole note cannot stand under a beam: the conversion leaves it loose
// in the staff where it stood and beams the four eighths around it; each
// link made receives the loaded command, and no step reads a link that was
// never made.
TEST_F(OldGroups, AWholeNoteInABeamGroupStaysLooseAndTheEighthsAreBeamed) {
    LoadSource("old_beam_with_whole.txt");
    EXPECT_EQ(Children(), (std::vector<std::string>{"NoteBeam@100{Note18Up@100}", "Beamed@130{Note18Up@130}",
                                                    "Note11@160", "Beamed@190{Note18Up@190}",
                                                    "Beamed@220{Note18Up@220}"}));
    auto *beam = First<cBeam>();
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(beam->GetLinkCount(), 3);
    cPObjOwnBase *staff = Staff();
    ASSERT_NE(staff, nullptr);
    cPObjPoint *whole = staff->GetChild(2);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->FindOwner(0, 0), staff);
    EXPECT_EQ(staff->CountMember(whole, 0), 1);
    // Saved and loaded, the file is what it was.
    const std::string binary = Save("whole.pmr");
    ASSERT_EQ(doc->LoadFile((folder + u"whole.pmr").c_str()), 0);
    EXPECT_EQ(Save("whole2.pmr"), binary);
}

// The binary form converts as the text form does: a staff holding a beam
// group and a tuplet group as an older program stored them, saved and
// loaded.  The saved file is a seed of the score fuzz target, the one that
// carries the groups' own records.
TEST_F(OldGroups, GroupsReadFromABinaryFileAreConvertedToo) {
    auto *staff = AddTrebleStaffAt(100);
    auto group = [&](int16_t id, int32_t from, int count) {
        cPObjOwnBase *opened = nullptr;
        for (int i = 0; i < count; ++i) {
            cPObjPoint *note = PutOn(staff, Note18Up::kClassId, from + 30 * i, 118);
            if (i == 0) {
                EXPECT_EQ(group_building::OpenGroup(id, note, &opened), group_building::eMoved::kIntoGroup);
            } else if (opened) {
                EXPECT_EQ(group_building::MoveInto(note, opened, true), group_building::eMoved::kIntoGroup);
            }
        }
        return opened;
    };
    ASSERT_NE(group(NoteBeamObject::kClassId, 100, 4), nullptr);
    auto *tuplet = dynamic_cast<cTuplet *>(group(cTuplet::kClassId, 240, 3));
    ASSERT_NE(tuplet, nullptr);
    EXPECT_EQ(Children(), (std::vector<std::string>{"Beam@100", "Tuplet@240"}));
    const std::string stored = Save("groups.pmr");
    ASSERT_FALSE(stored.empty());
    test::KeepAsScoreSeed("old_group_records.pmr.bin", 0, stored);

    ASSERT_EQ(doc->LoadFile((folder + u"groups.pmr").c_str()), 0);
    EXPECT_EQ(Children(), (std::vector<std::string>{
                              "NoteBeam@100{Note18Up@100}", "Beamed@130{Note18Up@130}", "Beamed@160{Note18Up@160}",
                              "Beamed@190{Note18Up@190}", "Tuplet1@240{Note18Up@240}", "Tuplet2@270{Note18Up@270}",
                              "Tuplet2@300{Note18Up@300}"}));
}

// A tuplet takes at most nine equal members: the tenth of an older tuplet
// group stays loose in the staff after the nine.
TEST_F(OldGroups, TheTenthEqualMemberOfATupletGroupStaysLoose) {
    LoadSource("old_tuplet_of_ten.txt");
    std::vector<std::string> expected = {"Tuplet1@100{Note18Up@100}"};
    for (int i = 1; i < 9; ++i) {
        const std::string at = std::to_string(100 + 30 * i);
        expected.push_back("Tuplet2@" + at + "{Note18Up@" + at + "}");
    }
    expected.push_back("Note18Up@370");
    EXPECT_EQ(Children(), expected);
    auto *tuplet = First<cTupletBeg>();
    ASSERT_NE(tuplet, nullptr);
    EXPECT_EQ(tuplet->GetLinkCount(), 8);
    EXPECT_EQ(tuplet->GetX(), 100);
}

// Groups whose notes the beam refuses all but one make no beam: the notes
// stay loose where they stood.
TEST_F(OldGroups, AGroupThatLeavesTheBeamOneNoteLeavesItsNotesLoose) {
    const std::string text = test::ReadFileBytes(test::SourcePath("tests/staves/data/old_beam_with_whole.txt"));
    ASSERT_FALSE(text.empty());
    // Only the first eighth and the whole note.
    std::string cut;
    std::istringstream lines(text);
    int n = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("Note18Up") != std::string::npos && ++n > 1) continue;
        if (line.find("owns 5") != std::string::npos) line.replace(line.find("owns 5"), 6, "owns 2");
        cut += line + "\n";
    }
    test::WriteFileBytes(folder + u"cut.txt", cut);
    ASSERT_EQ(doc->LoadFile((folder + u"cut.txt").c_str()), 0);
    EXPECT_EQ(Children(), (std::vector<std::string>{"Note18Up@100", "Note11@160"}));
}

// A line of the text that cannot be read costs only itself: the groups
// under it are still turned into the two-ended forms, wherever they land,
// and the score saves and loads again with every symbol it had.
TEST_F(OldGroups, GroupsUnderALineThatCannotBeReadAreConvertedToo) {
    const std::string text = test::ReadFileBytes(test::SourcePath("tests/staves/data/old_groups.txt"));
    ASSERT_FALSE(text.empty());
    const struct {
        const char *line, *damaged;
    } cases[] = {
        {"\tStaff ", "\tSta/f "},
        {"\t\tBeam ", "\t\tBe/m "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.damaged);
        std::string damaged = text;
        const size_t at = damaged.find(c.line);
        ASSERT_NE(at, std::string::npos);
        damaged.replace(at, std::strlen(c.line), c.damaged);
        test::WriteFileBytes(folder + u"damaged.txt", damaged);
        ASSERT_EQ(doc->LoadFile((folder + u"damaged.txt").c_str()), 0);
        const auto counts = [this] {
            std::map<int16_t, int32_t> out;
            const std::function<void(cPObjPoint *)> walk = [&](cPObjPoint *p) {
                ++out[p->GetTypeId()];
                if (auto *owner = dynamic_cast<cPObjOwnBase *>(p))
                    for (uint16_t i = 0; i < owner->GetChildSlots(); ++i)
                        if (cPObjPoint *child = owner->GetChild(i)) walk(child);
            };
            walk(doc);
            return out;
        };
        const std::map<int16_t, int32_t> loaded = counts();
        EXPECT_EQ(loaded.count(NoteBeamObject::kClassId), 0u) << "a beam group stayed";
        EXPECT_EQ(loaded.count(cTuplet::kClassId), 0u) << "a tuplet group stayed";
        const std::string first = Save("damaged.pmr");
        ASSERT_EQ(doc->LoadFile((folder + u"damaged.pmr").c_str()), 0);
        EXPECT_EQ(counts(), loaded);
        EXPECT_TRUE(Save("damaged.pmr") == first) << "the second save differs";
    }
}

// The older files' classes together: the converted beam and tuplet, and a
// tie group of two notes chained into one of three (which a loaded score
// keeps), in both forms: saved, loaded and saved again the same bytes, and
// the same text from the second export on.  The first files are seeds of
// the score fuzz target.
TEST_F(OldGroups, AScoreWithTheOlderClassesSurvivesBothForms) {
    LoadSource("old_groups.txt");
    cPObjOwnBase *staff = Staff();
    ASSERT_NE(staff, nullptr);
    const int32_t top = staff->GetY();
    auto note = [&](int32_t px) { return PutOn(static_cast<StaffObject *>(staff), Note14::kClassId, px, top + 21); };
    cPObjPoint *a = note(420), *b = note(450), *c = note(490);
    cPObjOwnBase *inner = nullptr, *outer = nullptr;
    ASSERT_EQ(group_building::OpenGroup(TieSlur::kClassId, a, &inner), group_building::eMoved::kIntoGroup);
    ASSERT_EQ(group_building::MoveInto(b, inner, true), group_building::eMoved::kIntoGroup);
    ASSERT_EQ(group_building::OpenGroup(TieSlur::kClassId, inner, &outer), group_building::eMoved::kIntoGroup);
    ASSERT_EQ(group_building::MoveInto(c, outer, true), group_building::eMoved::kIntoGroup);
    TieSlur::SetArcFactor(1.5f);

    const std::string first = Save("every.pmr");
    ASSERT_FALSE(first.empty());
    test::KeepAsScoreSeed("old_groups.pmr.bin", 0, first);
    ASSERT_EQ(doc->LoadFile((folder + u"every.pmr").c_str()), 0);
    EXPECT_EQ(TieSlur::GetArcFactor(), 1.5f);
    auto *loadedOuter = First<TieSlur>();
    ASSERT_NE(loadedOuter, nullptr);
    ASSERT_EQ(loadedOuter->GetChildCount(), 2);
    auto *loadedInner = dynamic_cast<TieSlur *>(loadedOuter->GetChild(0));
    ASSERT_NE(loadedInner, nullptr);
    EXPECT_EQ(loadedInner->GetChildCount(), 2);
    const std::string second = Save("every2.pmr");
    ASSERT_EQ(doc->LoadFile((folder + u"every2.pmr").c_str()), 0);
    EXPECT_EQ(Save("every3.pmr"), second);

    const std::string text = Export("every.txt");
    test::KeepAsScoreSeed("old_groups.txt.bin", 1, text);
    ASSERT_EQ(doc->LoadFile((folder + u"every.txt").c_str()), 0);
    const std::string again = Export("every2.txt");
    ASSERT_EQ(doc->LoadFile((folder + u"every2.txt").c_str()), 0);
    // The configuration names the file loaded last.
    const std::string third = Export("every3.txt");
    EXPECT_EQ(third.substr(third.find("[symbols]")), again.substr(again.find("[symbols]")));
    EXPECT_EQ(First<TieSlur>()->GetChildCount(), 2);
}

// A tuplet line whose arc factor does not read costs only that line, in an
// older file's group as in the two-ended begin: the rest of the score loads,
// the tuplet's notes stay in the staff as plain notes, and the load says
// which line it passed over.
TEST_F(OldGroups, ATupletLineThatDoesNotReadCostsOnlyItself) {
    const std::string old = test::ReadFileBytes(test::SourcePath("tests/staves/data/old_groups.txt"));
    ASSERT_FALSE(old.empty());
    LoadSource("old_groups.txt");
    const std::string twoEnded = Export("two_ended.txt");
    // The factor (the last field before the children's count) of the first
    // line that starts with `line` made unreadable; the text and the line's
    // number.
    auto damaged = [](std::string text, const std::string &line) {
        const size_t at = text.find(line);
        const size_t owns = at == std::string::npos ? at : text.find(" owns ", at);
        EXPECT_LT(owns, text.find('\n', at)) << line;
        if (owns >= text.find('\n', at)) return std::make_pair(text, std::string());
        const size_t factor = text.find_last_of(" ,", owns - 1) + 1;
        const std::string number =
            std::to_string(std::count(text.begin(), text.begin() + std::ptrdiff_t(at), '\n') + 1);
        return std::make_pair(text.replace(factor, owns - factor, "0.6five"), number);
    };
    const struct {
        const char *what;
        std::pair<std::string, std::string> text;
        std::vector<std::string> children;
    } cases[] = {
        {"an older file's tuplet group", damaged(old, "\t\tTuplet "),
         {"NoteBeam@100{Note18Up@100}", "Beamed@130{Note18Up@130}", "Beamed@160{Note18Up@160}",
          "Beamed@190{Note18Up@190}", "Note18Up@240", "Note18Up@270", "Note18Up@300",
          "GraceNote1@350{GraceNoteHead@350}", "GraceNote2@350{Note14Up@350}", "Note14Up@380"}},
        {"a two-ended tuplet's begin", damaged(twoEnded, "\t\tTuplet1 "),
         {"NoteBeam@100{Note18Up@100}", "Beamed@130{Note18Up@130}", "Beamed@160{Note18Up@160}",
          "Beamed@190{Note18Up@190}", "Note18Up@240", "Note18Up@270", "Note18Up@300",
          "GraceNote1@350{GraceNoteHead@350}", "GraceNote2@350{Note14Up@350}", "Note14Up@380"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.text.second.empty());
        const std::u16string path = folder + u"damaged.txt";
        test::WriteFileBytes(path, c.text.first);
        test::LogCapture log("old_groups_damaged");
        ASSERT_EQ(doc->LoadFile(path.c_str()), 0);
        EXPECT_NE(log.Text().find("1 line could not be read and was skipped; it is line " + c.text.second + "."),
                  std::string::npos)
            << log.Text();
        EXPECT_EQ(Children(), c.children);
        EXPECT_EQ(First<cTupletBeg>(), nullptr);
    }
}

}  // namespace
