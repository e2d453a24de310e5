// Staff storage through whole score files: the part templates with their
// percussion sets come back from a saved score, files whose dictionary
// states the older size of the staff class data still load, a staff starts
// in the time the staff before it ended in, and the text form reads the
// staff lines it writes, each staff's own start among them.
#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <memory>
#include <string>

#include "staves/score_object.h"
#include "foundation/memory_binary_file.h"
#include "foundation/text_util.h"
#include "notation/bar_lines.h"
#include "platform/version_word.h"
#include "tests/staves/percussion_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/test_support.h"

namespace {

constexpr char16_t kHeaderText[] = u"Pelmora Music File Oct 12 2013";

// The binary record of a template, to compare every field at once.
std::string TemplateRecord(const cStaffBase::sTemplate &t) {
    cMemoryBinaryFile file(u"record", std::string(), cBinaryFileBase::kWrite);
    cStaffBase::sTemplate::SaveBinary(t, &file);
    return file.Bytes();
}

uint16_t U16At(const std::string &bytes, size_t at) {
    return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
}

// Where the stated class-data size of each dictionary entry stands and how
// many bytes of class data follow it, for the given class id.
struct sEntry {
    size_t sizeAt = 0;
    uint16_t size = 0;
};

bool FindEntry(const std::string &bytes, int16_t wanted, sEntry &found) {
    size_t at = 2 * (std::char_traits<char16_t>::length(kHeaderText) + 2) + 4;
    if (bytes.size() < at + 4) return false;
    const int16_t lowest = int16_t(U16At(bytes, at)), highest = int16_t(U16At(bytes, at + 2));
    at += 4;
    for (int32_t id = lowest; id <= highest; ++id) {
        if (at + 2 > bytes.size()) return false;
        const int16_t stored = int16_t(U16At(bytes, at));
        at += 2;
        if (stored == 0) continue;
        at += 2 + U16At(bytes, at);  // the name
        at += 2;                     // the record size
        if (at + 2 > bytes.size()) return false;
        const uint16_t size = U16At(bytes, at);
        if (stored == wanted) {
            found = {at, size};
            return true;
        }
        at += 2 + size;
    }
    return false;
}

// Where two files part, or "" when they are the same.
std::string FirstDifference(const std::string &a, const std::string &b) {
    if (a == b) return "";
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    return "byte " + std::to_string(at) + " of " + std::to_string(a.size()) + " and " + std::to_string(b.size());
}

void PutU16(std::string &bytes, size_t at, uint16_t value) {
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char(value >> 8);
}

class StaffStorageFile : public test::PercussionTest {
protected:
    void SetUp() override {
        PercussionTest::SetUp();
        gProgramStatus.word = InitProgramStatus().GetVersion();
        gFileVersion = InitProgramStatus().GetVersion();
        Build();
        // The text font a score window starts with, which a file read in
        // takes: the text forms written before and after a reading list
        // the same fonts, whatever ran before.
        window->SetDefaultTextFont();
        cStaffBase::MakeDefaultTemplates();
        log = std::make_unique<test::LogCapture>("staff_storage_file_log");
        doc = root.get();
    }
    void TearDown() override {
        log.reset();
        gProgramStatus = InitProgramStatus();
        PercussionTest::TearDown();
    }

    StaffObject *AddStaff(int32_t top) { return AddStaffAt(top); }

    cPObjPoint *Put(StaffObject *staff, int16_t id, int32_t px) {
        return PutOn(staff, id, px, staff->y + 12);
    }

    StaffObject *StaffAt(uint16_t index) {
        return index < doc->GetChildCount() ? dynamic_cast<StaffObject *>(doc->GetChild(index)) : nullptr;
    }

    static void UseTemplates(std::initializer_list<cStaffBase::sTemplate> list) {
        delete gStaffTemplates;
        gStaffTemplates = new cStaffBase::StaffTemplate;
        for (const cStaffBase::sTemplate &t : list) gStaffTemplates->Append(new cStaffBase::sTemplate(t));
        gCurrentTemplateIndex = 0;
    }

    std::string Save(const char *name) {
        const std::u16string path = folder + WidenAscii(name);
        EXPECT_EQ(cPObjPoint::SaveFile(doc, path.c_str(), nullptr), 0);
        return test::ReadFileBytes(path);
    }

    tStatus Load(const char *name) { return doc->LoadFile((folder + WidenAscii(name)).c_str()); }

    tStatus LoadBytes(const char *name, const std::string &bytes) {
        test::WriteFileBytes(folder + WidenAscii(name), bytes);
        return Load(name);
    }

    std::unique_ptr<test::LogCapture> log;
    ScoreObject *doc = nullptr;  // the fixture's score
};

// Two parts, one of them on the percussion channel with a set of the
// settings: after the settings and the list are gone, loading the score
// brings back every template field and the set.
TEST_F(StaffStorageFile, TemplatesAndTheirPercussionSetsComeBackFromAScore) {
    cStaffBase::sTemplate violin(u"Violin \u00e9 \"1\"");
    violin.program = 40, violin.visible = 0, violin.channel = 3, violin.lines = 4, violin.reserved1 = -7;
    violin.nameOffsetX = 11, violin.nameOffsetY = -13, violin.reserved2 = 99, violin.height = 300;
    violin.heightUnits = 31, violin.width = 6500, violin.margin = 800, violin.ledgerWidth = 17;
    violin.transposition = -2;
    cStaffBase::sTemplate drums(u"Drums");
    drums.channel = 9, drums.percussionSet = u"Rock";
    Store(u"Rock", kHeadKindCross, 0, u"HighTom");
    Store(u"Rock", kHeadKindOval, -3, u"Cowbell");
    Store(u"Jazz", kHeadKindOval, 1, u"RideBell");  // named by no template: stays out of the file
    UseTemplates({violin, drums});
    gCurrentTemplateIndex = 1;
    AddStaff(40)->SetTemplateIndex(1);
    AddStaff(140);
    ASSERT_FALSE(Save("parts.pmr").empty());

    // What the set makes of a cross head on the middle line.
    constexpr int16_t kCrossHead = 48;
    cStaffBase::RebuildPercussionSets(gStaffTemplates);
    const int32_t mapped = cPercussionSetup::MapPosition(0, kCrossHead, u"Rock");

    ClearSets();
    cStaffBase::MakeDefaultTemplates();
    ASSERT_NE(cPercussionSetup::MapPosition(0, kCrossHead, u"Rock"), mapped);
    ASSERT_EQ(Load("parts.pmr"), 0);
    ASSERT_EQ(gStaffTemplates->Count(), 2);
    EXPECT_EQ(gCurrentTemplateIndex, 1);
    const cStaffBase::sTemplate *got[] = {gStaffTemplates->At(0), gStaffTemplates->At(1)};
    EXPECT_EQ(TemplateRecord(*got[0]), TemplateRecord(violin));
    EXPECT_EQ(TemplateRecord(*got[1]), TemplateRecord(drums));
    EXPECT_EQ(test::Narrow(got[0]->name), test::Narrow(violin.name));
    EXPECT_EQ(test::Narrow(got[1]->percussionSet), "Rock");
    EXPECT_EQ(Stored(u"Rock", kHeadKindCross, 0), u"HighTom");
    EXPECT_EQ(Stored(u"Rock", kHeadKindOval, -3), u"Cowbell");
    EXPECT_EQ(Stored(u"Jazz", kHeadKindOval, 1), u"");
    EXPECT_EQ(cPercussionSetup::MapPosition(0, kCrossHead, u"Rock"), mapped) << "the set is compiled again";
    ASSERT_NE(StaffAt(0), nullptr);
    EXPECT_EQ(StaffAt(0)->GetTemplateIndex(), 1);
    EXPECT_EQ(log->Text(), "");
}

// Writers before this one stated 12 + 112 bytes a template as the staff
// class data's size.  Such a file loads: the size may be more than the data
// (short names), less (a long name) or not fit 16 bits as a positive value.
TEST_F(StaffStorageFile, FilesStatingTheOlderClassDataSizeStillLoad) {
    const std::u16string longName(60, u'L');
    struct Case {
        const char *label;
        int32_t templates;
        const char16_t *name;
    } cases[] = {
        {"one short name: the size is too large", 1, u"Flute"},
        {"a long name: the size is too small", 1, longName.c_str()},
        {"300 templates: the size turns negative", 300, u"P"},
    };
    for (const Case &c : cases) {
        cStaffBase::sTemplate t(c.name);
        t.program = 71;
        delete gStaffTemplates;
        gStaffTemplates = new cStaffBase::StaffTemplate;
        for (int32_t i = 0; i < c.templates; ++i) gStaffTemplates->Append(new cStaffBase::sTemplate(t));
        gCurrentTemplateIndex = 0;
        doc->Clear(0);
        StaffObject *staff = AddStaff(60);
        Put(staff, 123, 300);  // 4/4
        gStaffDefaultClef = 102;
        std::string bytes = Save("old_size.pmr");
        // The staff base's data travels with every class of the staff family.
        int32_t patched = 0;
        for (int16_t id : {int16_t(181), int16_t(183)}) {
            sEntry entry;
            if (!FindEntry(bytes, id, entry)) continue;
            ASSERT_NE(entry.size, uint16_t(12 + 112 * c.templates)) << c.label;
            PutU16(bytes, entry.sizeAt, uint16_t(12 + 112 * c.templates));
            ++patched;
        }
        ASSERT_GT(patched, 0) << c.label;

        cStaffBase::MakeDefaultTemplates();
        gStaffDefaultClef = 101;
        ASSERT_EQ(LoadBytes("old_size_patched.pmr", bytes), 0) << c.label;
        ASSERT_EQ(gStaffTemplates->Count(), c.templates) << c.label;
        EXPECT_EQ(TemplateRecord(*gStaffTemplates->At(c.templates - 1)), TemplateRecord(t)) << c.label;
        EXPECT_EQ(gStaffDefaultClef, 102) << c.label << ": the staff's own class data after it";
        ASSERT_NE(StaffAt(0), nullptr) << c.label;
        ASSERT_EQ(StaffAt(0)->GetChildCount(), 1) << c.label;
        EXPECT_EQ(StaffAt(0)->GetChild(0)->GetTypeId(), 123) << c.label;
    }
    EXPECT_EQ(log->Text(), "");
}

// Staff class data that runs out (a template count beyond the records
// there) is not taken as read by content: the dictionary goes on after the
// size it states, so the classes after it and the score still load, with
// the templates that were there.
TEST_F(StaffStorageFile, AStaffClassDataThatRunsOutEndsAtItsStatedSize) {
    cStaffBase::sTemplate t(u"Horn");
    t.program = 60;
    UseTemplates({t});
    AddStaff(60);
    gStaffDefaultClef = 102;
    std::string bytes = Save("cut.pmr");
    sEntry entry;
    ASSERT_TRUE(FindEntry(bytes, 181, entry));
    // After the size: mode (4), font, grid and current index (2 each).
    const size_t countAt = entry.sizeAt + 2 + 4 + 2 + 2 + 2;
    ASSERT_EQ(U16At(bytes, countAt), 1);
    PutU16(bytes, countAt, 0x7000);
    cStaffBase::MakeDefaultTemplates();
    gStaffDefaultClef = 101;
    ASSERT_EQ(LoadBytes("cut_patched.pmr", bytes), 0);
    ASSERT_EQ(gStaffTemplates->Count(), 1);
    EXPECT_EQ(TemplateRecord(*gStaffTemplates->At(0)), TemplateRecord(t));
    EXPECT_EQ(gStaffDefaultClef, 102) << "the staff's class data after it";
    EXPECT_NE(StaffAt(0), nullptr);
    EXPECT_EQ(log->Text(), "");
}

// A staff's stored time word never wins over the time the staff before it
// ended in; the first staff keeps its own.
TEST_F(StaffStorageFile, AStaffStartsInTheTimeTheStaffBeforeItEndedIn) {
    StaffObject *first = AddStaff(40);
    first->SetStartTimeWord(0x302);
    Put(first, 25, 250);   // a quarter: a time signature first would be the staff's start
    Put(first, 123, 300);  // ends in 4/4
    StaffObject *second = AddStaff(140);
    second->SetStartTimeWord(0x302);
    ASSERT_EQ(first->GetStartTimeWord(), 0x302);
    ASSERT_EQ(second->GetStartTimeWord(), 0x302);
    ASSERT_FALSE(Save("times.pmr").empty());
    gStaffDefaultTime = 0x302;
    ASSERT_EQ(Load("times.pmr"), 0);
    ASSERT_NE(StaffAt(1), nullptr);
    EXPECT_EQ(StaffAt(0)->GetStartTimeWord(), 0x302);
    EXPECT_EQ(StaffAt(1)->GetStartTimeWord(), 0x402);
    EXPECT_EQ(log->Text(), "");
}

// Every staff of a score reopens in the meter it started in, from either
// form, and the score file saved after reopening is the one saved before.
// A line of one staff continues the line before it, so it starts where that
// one ended; the staffs of a system run side by side, each in its own
// part's meter, which the staff read before it (the one above in the same
// system) says nothing about.  Each line is a staff of its own or a system;
// each staff has its starting meter and, where given, another one in its
// last measure.
TEST_F(StaffStorageFile, EveryStaffReopensInTheMeterItStartedIn) {
    struct sStaff {
        uint16_t start;
        int16_t change;  // a time signature in the last measure, or 0
    };
    struct sLine {
        bool system;
        std::vector<sStaff> staffs;
    };
    constexpr int16_t k34 = Time34::kClassId, k68 = Time68::kClassId, k24 = Time24::kClassId, k44 = Time44::kClassId;
    const struct {
        const char *what;
        std::vector<sLine> lines;
    } kScores[] = {
        {"lines of one staff, each continuing the meter the one before ended in",
         {{false, {{0x402, k34}}}, {false, {{0x302, k68}}}, {false, {{0x603, 0}}}}},
        {"a piano system whose treble ends in 3/4 and whose bass starts in 4/4",
         {{true, {{0x402, k34}, {0x402, 0}}}, {true, {{0x302, 0}, {0x402, 0}}}}},
        {"a system of three staffs, each in its own meter",
         {{true, {{0x402, 0}, {0x302, k68}, {0x202, k44}}}, {true, {{0x402, 0}, {0x603, 0}, {0x402, 0}}}}},
        {"a meter change in the last measure of the bass only",
         {{true, {{0x402, 0}, {0x402, k34}}}, {true, {{0x402, 0}, {0x302, 0}}}}},
        {"a later system whose staffs start in other meters than each other",
         {{true, {{0x402, k34}, {0x402, k68}}}, {true, {{0x302, k24}, {0x603, 0}}}, {true, {{0x202, 0}, {0x603, 0}}}}},
        {"a staff of its own after a system, continuing its last staff",
         {{true, {{0x402, 0}, {0x302, k68}}}, {false, {{0x603, 0}}}}},
    };
    // Every staff's starting meter, line by line.
    auto starts = [&] {
        std::string all;
        for (uint16_t i = 0; i < doc->GetChildCount(); ++i) {
            cPObjPoint *line = doc->GetChild(i);
            if (auto *staff = dynamic_cast<StaffObject *>(line)) all += std::to_string(staff->GetStartTimeWord()) + " | ";
            auto *system = dynamic_cast<cMObjBrace *>(line);
            for (uint16_t k = 0; system && k < system->GetChildCount(); ++k)
                if (auto *staff = dynamic_cast<StaffObject *>(system->GetChild(k)))
                    all += std::to_string(staff->GetStartTimeWord()) + (k + 1 < system->GetChildCount() ? " " : " | ");
        }
        return all;
    };
    const std::u16string text = folder + u"meters.txt";
    for (const auto &c : kScores) {
        SCOPED_TRACE(c.what);
        doc->Clear(0);
        cPObjBase::ResetPrototypes();
        int32_t top = 40;
        std::string expected;
        for (const sLine &line : c.lines) {
            std::vector<StaffObject *> staffs;
            if (line.system) {
                auto *system = new cMObjBrace;
                system->SetPosition(0, top);
                ASSERT_TRUE(doc->InsertChild(system));
                while (system->CountStaffs() < int32_t(line.staffs.size())) {
                    auto staff = std::make_unique<StaffObject>();
                    staff->SetPosition(0, top + 100 * system->CountStaffs());
                    ASSERT_NE(system->Adopt(std::move(staff)), nullptr);
                }
                for (uint16_t k = 0; k < system->GetChildCount(); ++k)
                    if (auto *staff = dynamic_cast<StaffObject *>(system->GetChild(k))) staffs.push_back(staff);
            } else {
                staffs.push_back(AddStaff(top));
            }
            ASSERT_EQ(staffs.size(), line.staffs.size());
            for (size_t k = 0; k < staffs.size(); ++k) {
                StaffObject *staff = staffs[k];
                const sStaff &want = line.staffs[k];
                staff->SetStartTimeWord(want.start);
                const int32_t left = staff->GetContentLeft();
                Put(staff, Note14::kClassId, left + 30);
                Put(staff, Bar::kClassId, left + 60);
                if (want.change) Put(staff, want.change, left + 70);
                Put(staff, Note14::kClassId, left + 100);
                expected += std::to_string(want.start) + (k + 1 < staffs.size() ? " " : " | ");
            }
            top += 100 * int32_t(staffs.size()) + 60;
        }
        ASSERT_EQ(starts(), expected) << "as built";
        // The first reopening settles what the class data of a built score
        // leaves unset (the part-name font): the score file saved then is
        // the one every later reopening must save again.
        ASSERT_FALSE(Save("meters.pmr").empty());
        ASSERT_EQ(Load("meters.pmr"), 0);
        EXPECT_EQ(starts(), expected) << "reopened from the score file";
        const std::string saved = Save("meters.pmr");
        ASSERT_EQ(doc->ExportTextFile(text.c_str(), nullptr), RC_OK);
        ASSERT_EQ(Load("meters.pmr"), 0);
        EXPECT_EQ(starts(), expected) << "reopened from the score file again";
        EXPECT_EQ(FirstDifference(Save("meters.pmr"), saved), "") << "the score file saved after reopening it";
        ASSERT_EQ(doc->LoadFile(text.c_str()), 0);
        EXPECT_EQ(starts(), expected) << "reopened from the text form";
        EXPECT_EQ(FirstDifference(Save("meters.pmr"), saved), "") << "the score file saved after reopening the text form";
        if (&c == &kScores[std::size(kScores) - 2]) {
            test::KeepAsScoreSeed("systems_whose_staffs_start_in_their_own_meters.pmr.bin", 0, saved);
            test::KeepAsScoreSeed("systems_whose_staffs_start_in_their_own_meters.txt.bin", 1,
                                  test::ReadFileBytes(text));
        }
    }
    EXPECT_EQ(log->Text(), "");
}

// The text form reads its staff lines back: a staff without a stored y
// ("NoStore"), the template index, a part name with quotes, a backslash and
// a character beyond 8 bits, and the starting clef and key by name.
TEST_F(StaffStorageFile, TheTextFormReadsTheStaffLinesItWrites) {
    UseTemplates({cStaffBase::sTemplate(u"First"), cStaffBase::sTemplate(u"Vl \"2\" \\ \u00e9\u0161")});
    StaffObject *a = AddStaff(40);
    a->SetStartClef(102);
    a->SetStartKey(112);
    StaffObject *b = AddStaff(140);
    b->SetTemplateIndex(1);
    doc->SetFileName((folder + u"staffs.pmr").c_str());
    const std::u16string path = folder + u"staffs.txt";
    ASSERT_EQ(doc->ExportTextFile(path.c_str(), nullptr), RC_OK);
    const std::string text = test::ReadFileBytes(path);
    EXPECT_NE(text.find(" = NoStore, 1, "), std::string::npos) << text;

    ASSERT_EQ(doc->LoadFile(path.c_str()), 0);
    ASSERT_EQ(doc->GetChildCount(), 2);
    const StaffObject *readA = StaffAt(0), *readB = StaffAt(1);
    ASSERT_NE(readA, nullptr);
    ASSERT_NE(readB, nullptr);
    EXPECT_EQ(readA->GetStoredY(), cStaffBase::kNoStoredY);
    EXPECT_EQ(readA->GetStartClef(), 102);
    EXPECT_EQ(readA->GetStartKey(), 112);
    EXPECT_EQ(readA->y, 40);
    EXPECT_EQ(readB->GetTemplateIndex(), 1);
    EXPECT_EQ(readB->GetStartClef(), 101);
    EXPECT_EQ(readB->y, 140);
    // The object lines are the same; the class defaults are written for the
    // reader of a report and a load resets some of them.
    auto objects = [](const std::string &all) {
        const size_t at = all.find("[file]\r\n");
        return at == std::string::npos ? all : all.substr(at);
    };
    const std::u16string again = folder + u"again.txt";
    ASSERT_EQ(doc->ExportTextFile(again.c_str(), nullptr), RC_OK);
    EXPECT_EQ(objects(test::ReadFileBytes(again)), objects(text));
    EXPECT_EQ(log->Text(), "");
}

// A staff's own start, where it differs from what the class line gives new
// staffs, comes back from the text form: the score reopened from it starts
// every staff as the score reopened from its score file does, and saves the
// same score file.  A text form written without the starting time still
// reads, its first staff in the class line's time.
TEST_F(StaffStorageFile, AStaffsOwnStartComesBackFromTheTextForm) {
    struct sStart {
        int16_t clef, key;
        uint16_t timeWord;
        bool endsInFourFour;
    };
    const struct {
        const char *what;
        sStart first, second;
    } cases[] = {
        {"every start the class default", {101, 103, 0x402, false}, {101, 103, 0x402, false}},
        {"the first staff in 3/4", {101, 103, 0x302, false}, {101, 103, 0x402, false}},
        {"the first staff in 6/8, the second in 2/2", {101, 103, 0x603, false}, {101, 103, 0x201, false}},
        {"both in 3/4, the first ending in 4/4", {101, 103, 0x302, true}, {101, 103, 0x302, false}},
        {"the first staff in a bass clef", {102, 103, 0x402, false}, {101, 103, 0x402, false}},
        {"the first staff in two flats", {101, 112, 0x402, false}, {101, 103, 0x402, false}},
        {"the second in an alto clef and three sharps", {101, 103, 0x402, false}, {98, 106, 0x402, false}},
        {"every start its own", {102, 115, 0x503, true}, {99, 105, 0x302, true}},
    };
    auto starts = [&] {
        std::string all;
        for (uint16_t i = 0; i < doc->GetChildCount(); ++i)
            if (const StaffObject *s = StaffAt(i))
                all += std::to_string(s->GetStartClef()) + "/" + std::to_string(s->GetStartKey()) + "/" +
                       std::to_string(s->GetStartTimeWord()) + " ";
        return all;
    };
    const std::u16string text = folder + u"start.txt";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        doc->Clear(0);
        cPObjBase::ResetPrototypes();
        int32_t top = 40;
        for (const sStart &start : {c.first, c.second}) {
            StaffObject *staff = AddStaff(top);
            staff->SetStartClef(start.clef);
            staff->SetStartKey(start.key);
            staff->SetStartTimeWord(start.timeWord);
            Put(staff, 25, 250);  // a quarter
            if (start.endsInFourFour) Put(staff, 123, 300);
            top += 100;
        }
        ASSERT_FALSE(Save("start.pmr").empty());
        ASSERT_EQ(doc->ExportTextFile(text.c_str(), nullptr), RC_OK);
        const std::string form = test::ReadFileBytes(text);
        // Reopened from the score file: what the text form must give too.
        ASSERT_EQ(Load("start.pmr"), 0);
        const std::string fromScore = starts();
        const std::string score = Save("start.pmr");
        ASSERT_EQ(doc->LoadFile(text.c_str()), 0);
        EXPECT_EQ(starts(), fromScore) << "the staffs reopened from the text form";
        const std::string again = Save("start.pmr");
        size_t at = 0;
        while (at < again.size() && at < score.size() && again[at] == score[at]) ++at;
        EXPECT_TRUE(again == score) << "the score file saved after reopening the text form differs at byte " << at
                                    << " of " << score.size() << " from the one saved after reopening the score file";

        // The same text without the starting times on its staff lines.
        std::string older;
        for (size_t begin = 0; begin < form.size();) {
            size_t end = form.find('\n', begin);
            end = end == std::string::npos ? form.size() : end + 1;
            std::string line = form.substr(begin, end - begin);
            // The number after the key's name, before the members.
            const size_t owns = line.find(" owns ");
            size_t digits = owns;
            while (digits != std::string::npos && digits > 0 && std::isdigit(uint8_t(line[digits - 1]))) --digits;
            if (line.find("\tStaff ") == 0 && owns != std::string::npos && digits < owns && digits >= 3 &&
                line.compare(digits - 3, 3, "\", ") == 0)
                line.erase(digits - 2, owns - (digits - 2));
            older += line;
            begin = end;
        }
        EXPECT_NE(older, form) << "no staff line carried a starting time";
        test::WriteFileBytes(text, older);
        ASSERT_EQ(doc->LoadFile(text.c_str()), 0);
        ASSERT_EQ(doc->GetChildCount(), 2);
        EXPECT_EQ(StaffAt(0)->GetStartClef(), c.first.clef);
        EXPECT_EQ(StaffAt(0)->GetStartKey(), c.first.key);
        const size_t classLine = form.find("\"Staff\", "), classEnd = form.find('\r', classLine);
        ASSERT_NE(classEnd, std::string::npos);
        const std::string classTime = form.substr(form.rfind(", ", classEnd) + 2, classEnd - form.rfind(", ", classEnd) - 2);
        EXPECT_EQ(std::to_string(StaffAt(0)->GetStartTimeWord()), classTime) << older;
        if (&c == &cases[std::size(cases) - 1]) {
            test::KeepAsScoreSeed("staffs_with_their_own_starts.txt.bin", 1, form);
            test::KeepAsScoreSeed("staffs_with_their_own_starts_in_an_older_text.txt.bin", 1, older);
        }
    }
    EXPECT_EQ(log->Text(), "");
}

}  // namespace
