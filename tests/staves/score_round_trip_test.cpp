// A staff holding one symbol of every class of notes, note heads and flags,
// attachments, a chord, rests, time signatures, bar lines, texts, dynamics, hairpins
// and slurs, with a clef and a key change in
// mid-staff, stored in both forms: the binary file saved, loaded and saved
// again is the same bytes, the text exported, imported and exported again
// is the same text, and the loaded staff holds the same classes at the same
// places with the same fields.  A score whose last staff crosses the page's
// end keeps its pages through every pagination and both forms.
//
// The files these tests save first are the score seeds of the fuzz
// corpora: run with PELMORA_FUZZ_SEEDS naming tests/fuzz/corpus (as
// scripts/make-fuzz-seeds does), they write them there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "document/base_classes.h"
#include "document/document_root.h"
#include "document/page_breaks.h"
#include "foundation/text_util.h"
#include "notation/chords.h"
#include "notation/page_marks.h"
#include "platform/version_word.h"
#include "tests/staves/staff_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/test_support.h"
#include "ui/font_table.h"

namespace {

// A word of a current version: every record carries its newest fields.

// "Name@x,y" and the fields a class stores: a note's head, flag and stem, a
// time signature's numbers and tempo, a bar line's size and number and its
// members in brackets, a hairpin's size, a slur's size and the class's arc
// factor.
std::string Describe(cPObjPoint *obj) {
    std::ostringstream out;
    out << test::Narrow(obj->GetTypeName()) << "@" << obj->x << "," << obj->y;
    if (auto *note = dynamic_cast<MusicBitMapNote *>(obj))
        out << " head " << note->GetHeadGlyph() << " flag " << note->GetFlagGlyph() << " stem " << note->GetStemLength();
    if (auto *time = dynamic_cast<TimeC *>(obj))
        out << " " << time->GetNumerator() << "/" << (1 << time->GetLog2Denominator()) << " tempo " << time->GetTempo();
    if (auto *unit = dynamic_cast<AttachedMusicBitMap *>(obj)) {
        out << " offset " << unit->OffsetX() << "," << unit->OffsetY() << " unit " << int(unit->GetUnitFlag()) << " {";
        if (cPObjPoint *held = unit->GetAttached()) out << Describe(held);
        out << "}";
    }
    if (auto *text = dynamic_cast<TextObject *>(obj))
        out << " \"" << ToUtf8(text->GetText()) << "\" room " << text->GetCapacity();
    if (auto *fontText = dynamic_cast<TextFontObject *>(obj)) out << " aligned " << int(fontText->GetAlignment());
    if (auto *pin = dynamic_cast<DynamicCres *>(obj)) out << " " << pin->GetSizeWidth() << "x" << pin->GetSizeHeight();
    if (auto *slur = dynamic_cast<ArticSlur *>(obj))
        out << " " << slur->GetSizeWidth() << "x" << slur->GetSizeHeight() << " factor " << ArticSlur::GetArcFactor();
    if (auto *mark = dynamic_cast<MMSym *>(obj)) {
        const cGraphDvcFontBase *font = cFontTable::GetFont(uint16_t(mark->GetFontIndex()));
        out << " " << mark->GetTempo() << " per " << mark->GetUnit() << " in " << test::Narrow(font ? font->GetFace() : u"?")
            << std::hex;
        for (const char16_t *c = mark->GetText(); c && *c; ++c) out << " " << uint32_t(*c);
        out << std::dec;
    }
    if (auto *chord = dynamic_cast<NoteChordObject *>(obj)) {
        out << " " << chord->GetSizeWidth() << "x" << chord->GetSizeHeight() << " {";
        for (uint16_t i = 0; i < chord->GetChildSlots(); ++i)
            if (cPObjPoint *member = chord->GetChild(i)) out << Describe(member) << ";";
        out << "}";
    }
    // A two-ended symbol by what it joins: its serials are numbered anew by
    // every load.
    if (auto *begin = dynamic_cast<cDblEnd *>(obj)) {
        out << " " << begin->GetSizeWidth() << "x" << begin->GetSizeHeight() << " links " << begin->GetLinkCount();
        for (int16_t i = 0; i < begin->GetLinkCount(); ++i)
            out << (begin->GetLink(i)->GetSerial() == begin->GetSerial() ? " same" : " other");
        if (cPObjPoint *held = begin->GetChild(0)) out << " {" << Describe(held) << "}";
    }
    if (auto *link = dynamic_cast<cDblEndLink *>(obj)) {
        out << " joined " << (link->GetBegin() != nullptr);
        if (cPObjPoint *held = link->GetChild(0)) out << " {" << Describe(held) << "}";
    }
    if (auto *bar = dynamic_cast<BaseBar *>(obj)) {
        out << " " << bar->GetSizeWidth() << "x" << bar->GetSizeHeight() << " #" << bar->GetBarNumber() << " [";
        for (uint16_t i = 0; i < bar->GetChildSlots(); ++i)
            if (cPObjPoint *member = bar->GetChild(i)) out << Describe(member) << ";";
        out << "]";
    }
    return out.str();
}

// The staff's own fields and its children, one a line.
std::string DescribeStaff(cPObjPoint *obj) {
    auto *staff = dynamic_cast<StaffObject *>(obj);
    if (!staff) return "no staff";
    std::ostringstream out;
    out << "StaffObject@" << staff->x << "," << staff->y << " " << staff->GetSizeWidth() << "x"
        << staff->GetSizeHeight() << "\n";
    for (uint16_t i = 0; i < staff->GetChildSlots(); ++i)
        if (cPObjPoint *child = staff->GetChild(i)) out << Describe(child) << "\n";
    return out.str();
}

// Writes the bytes as a seed into the fuzz corpora when PELMORA_FUZZ_SEEDS
// names their folder (a relative path such as "score_file/x.pmr" under it);
// the score target's seeds take a first byte that says which form follows.
void KeepAsSeed(const char *relative, const std::string &bytes) {
    const char *corpora = std::getenv("PELMORA_FUZZ_SEEDS");
    if (!corpora || !*corpora) return;
    std::u16string path = FromUtf8(std::string(corpora) + "/" + relative);
    for (char16_t &c : path)
        if (c == u'/') c = u'\\';
    test::WriteFileBytes(path, bytes);
}

class ScoreRoundTrip : public test::StaffTest {
protected:
    void SetUp() override {
        StaffTest::SetUp();
        gProgramStatus.word = InitProgramStatus().GetVersion();
        // Positions take the fewest bytes only in files of a current version.
        gFileVersion = InitProgramStatus().GetVersion();
        // The default text font is set as the program sets it when the score
        // window opens, before the classes are made; the class data start as
        // a load leaves them, not as another test did, so the text classes
        // take that font.
        auto scoreWindow = std::make_unique<test::cTestScoreWindow>();
        scoreWindow->SetDefaultTextFont();
        Build(std::move(scoreWindow));
        cPObjBase::ResetPrototypes();
        // As the program has it for a new score once its classes are made:
        // the two-ended symbols numbered from 0, in the order they are made.
        gDblEndSerial = 0;
        cStaffBase::MakeDefaultTemplates();
        folder = test::MakeTempFolder("score_round_trip");
        log = std::make_unique<test::LogCapture>("score_round_trip_log");
        doc = root.get();
    }
    void TearDown() override {
        log.reset();
        // The footer, the characters' class font and the slurs' arc factor
        // that a test set.
        for (int16_t id : {3, 15, 37})
            if (cPObjPoint *prototype = cPObjBase::PrototypeById(id)) prototype->ResetClassData();
        gBarClassWord = int16_t(0x8000);
        gProgramStatus = InitProgramStatus();
        StaffTest::TearDown();
    }

    cPObjPoint *Put(int16_t id, int32_t px, int32_t py) { return PutOn(staff, id, px, py); }

    // Every class of the round, left to right 30 apart, at heights that
    // vary; the glyph classes with heads and flags that differ from their
    // defaults, stems of both directions.
    void BuildStaff(int32_t top = kTop) {
        // A load numbers the two-ended begins from 0 in file order: so does
        // the score built here.
        gDblEndSerial = 0;
        staff = new StaffObject;
        staff->SetPosition(0, top);
        ASSERT_TRUE(doc->InsertChild(staff));
        const int32_t h = staff->LineSpacing() / 2;
        int32_t x = 200;
        auto next = [&x] { return x += 30; };
        Put(102, next(), top + 2 * h);  // a bass clef in mid-staff
        Put(112, next(), top + 2 * h);  // two flats
        std::vector<cPObjPoint *> notes;
        for (int16_t id = 17; id <= 29; ++id) notes.push_back(Put(id, next(), top + (id % 9) * h));
        // One attachment of every class around those notes, the later ones
        // around the earlier ones, and a grace-note group (whose begin joins
        // the staff).  The grace-note mark of older files becomes a group
        // when loaded: it has a round of its own (grace_notes_staff_test).
        const int16_t attachments[] = {30, 31, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 36};
        for (size_t i = 0; i < std::size(attachments); ++i) {
            auto *unit = dynamic_cast<cPObjOwnBase *>(cPObjBase::NewById(attachments[i]));
            ASSERT_NE(unit, nullptr);
            cPObjPoint *note = notes[i % notes.size()];
            unit->PlaceIn(doc, note->x, note->y);
            ASSERT_TRUE(unit->AttachChild(note)) << attachments[i];
        }
        // A chord of two voices: a stem-up quarter over a stem-down half.
        const int32_t chordX = next();
        auto *chord = dynamic_cast<cPObjOwnBase *>(Put(NoteChordObject::kClassId, chordX, top));
        ASSERT_NE(chord, nullptr);
        for (auto [id, step] : {std::pair<int16_t, int32_t>{26, 2}, {27, 6}})
            ASSERT_TRUE(chord->InsertChild(Put(id, chordX, top + step * h)->Detach(0)));
        // Three eighths under one beam and two quarters of one pitch tied.
        const auto span = [&](int16_t id, int16_t noteId, int count, int32_t step) {
            std::vector<cPObjPoint *> held;
            for (int i = 0; i < count; ++i) held.push_back(Put(noteId, next(), top + (step + i % 2) * h));
            auto *begin = dynamic_cast<cDblEnd *>(cPObjBase::NewById(id));
            ASSERT_NE(begin, nullptr);
            begin->PlaceIn(doc, held[0]->x, held[0]->y);
            ASSERT_TRUE(begin->AttachChild(held[0]));
            for (size_t i = 1; i < held.size(); ++i) ASSERT_TRUE(begin->InsertChild(held[i])) << i;
        };
        span(cBeam::kClassId, Note18::kClassId, 3, 5);
        span(cTieBeg::kClassId, Note14::kClassId, 2, 3);
        for (int16_t id = 43; id <= 68; ++id) {
            auto *note = dynamic_cast<MusicBitMapNote *>(Put(id, next(), top + (id % 7) * h));
            if (!note) continue;
            note->SetStemLength(id % 2 ? -(20 + id) : 20 + id);
            // Each storable head once, on the class of its own id.
            if (id <= 59 && id != 47) note->SetHeadGlyph(id);
            if (id >= 60 && id <= 67) note->SetFlagGlyph(int16_t(127 - id));
        }
        for (int16_t id = 72; id <= 78; ++id) Put(id, next(), top + 4 * h);
        for (int16_t id = 118; id <= 127; ++id) {
            auto *time = dynamic_cast<TimeC *>(Put(id, next(), top + 4 * h));
            if (time) time->SetTempo(uint16_t(60 + id));
        }
        if (auto *free = dynamic_cast<TimeAny *>(staff->GetChild(uint16_t(staff->GetChildSlots() - 1)))) {
            free->SetNumbers(7, 3);
            free->SetTempo(132);
        }
        ASSERT_NE(FindFirst(127), nullptr);
        // Dynamics, hairpins and marks below the staff, a slur above it
        // with a class factor other than the default.
        for (int16_t id = 139; id <= 150; ++id) Put(id, next(), top + (12 + id % 3) * h);
        for (int16_t id = 161; id <= 165; ++id) Put(id, next(), top + (12 + id % 2) * h);
        ArticSlur::SetArcFactor(1.5f);
        if (auto *slur = dynamic_cast<ArticSlur *>(Put(37, next(), top - 4 * h))) slur->SetSize(80, -12);
        for (int16_t id : {149, 150})
            if (auto *pin = dynamic_cast<DynamicCres *>(FindFirst(id))) pin->SetSize(40 + id % 7, 6 + id % 3);
        if (auto *mark = dynamic_cast<MMSym *>(Put(MMSym::kClassId, next(), top - 20))) mark->SetTempo(72, 720);
        for (int16_t id = 166; id <= 172; ++id) Put(id, next(), top);
        // The texts: a character, a chord name, a line, a centred text line,
        // a syllable and a fixed text, above and below the staff.
        TextObject unplaced;
        auto putText = [&](int16_t id, int32_t py, const char16_t *chars) {
            auto *text = dynamic_cast<TextObject *>(Put(id, next(), py));
            EXPECT_NE(text, nullptr) << id;
            if (!text) text = &unplaced;
            text->SetText(chars);
            return text;
        };
        // In a font that a load keeps: a load exchanges a bitmap font.
        CharObject::SetClassFont(int16_t(window->FindFont(u"arial", -13, 0)));
        Put(MusicChar::kClassId, next(), top - 20);
        putText(ChordText::kClassId, top - 20, u"F#m7");
        Put(MusicLine::kClassId, next(), top + 40);
        auto *centred = new MusicText;
        centred->SetAlignment(MusicText::kCentred);
        centred->SetText(u"Allegro \"vivace\"");
        centred->SetPosition(next(), top - 40);
        ASSERT_TRUE(staff->InsertChild(centred));
        putText(MusicSing::kClassId, top + 50, u"Hal-");
        // A fixed text is in the music font once loaded.
        putText(MusicStaticText::kClassId, top - 30, u"\uD15F = 96")
            ->SetFontIndex(int16_t(window->FindFont(gMusicFontName.c_str(), -24, 0)));
        // A segno above the measure after the first bar line is its member.
        auto *sign = new Sign1;
        sign->SetPosition(FindFirst(166)->x + 10, top - 30);
        ASSERT_TRUE(staff->InsertChild(sign));
        ASSERT_EQ(sign->FindOwner(0, 0), FindFirst(166));
    }

    cPObjPoint *FindFirst(int16_t id) {
        for (uint16_t i = 0; i < staff->GetChildSlots(); ++i)
            if (cPObjPoint *child = staff->GetChild(i); child && child->GetTypeId() == id) return child;
        return nullptr;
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

    cPObjPoint *LoadedStaff() { return doc->GetChildCount() == 1 ? doc->GetChild(0) : nullptr; }

    static constexpr int32_t kTop = 100;
    // A clef, a key, 13 notes, a grace-note group, a chord, a beam of three,
    // a tie of two, 26 head and flag classes, 7 rests, 10 time signatures,
    // 12 dynamics and hairpins, 5 marks, a slur, a metronome mark, 7 bar
    // lines and 6 texts.
    static constexpr uint16_t kChildren = 2 + 13 + 1 + 1 + 3 + 2 + 26 + 7 + 10 + 12 + 5 + 1 + 1 + 7 + 6;
    std::u16string folder;
    std::unique_ptr<test::LogCapture> log;
    ScoreObject *doc = nullptr;    // the fixture's score
    StaffObject *staff = nullptr;  // owned by doc
};

TEST_F(ScoreRoundTrip, BinaryFileSavedLoadedAndSavedAgainIsTheSame) {
    BuildStaff();
    // A loaded score has its bars numbered.
    cMusicBase::NumberBars(doc, nullptr);
    const std::string before = DescribeStaff(staff);
    ASSERT_EQ(staff->GetChildCount(), kChildren);
    EXPECT_NE(before.find("TimeAny@"), std::string::npos);
    EXPECT_NE(before.find(" 7/8 tempo 132\n"), std::string::npos);
    EXPECT_NE(before.find(" [Sign1@"), std::string::npos);
    EXPECT_NE(before.find("GraceNote1@"), std::string::npos) << before;
    EXPECT_NE(before.find("GraceNote2@"), std::string::npos) << before;
    EXPECT_NE(before.find("Chord@"), std::string::npos) << before;
    EXPECT_NE(before.find(" links 2 same same {Note18@"), std::string::npos) << before;
    EXPECT_NE(before.find(" links 1 same {Note14@"), std::string::npos) << before;
    EXPECT_NE(before.find("unit 1 {DoubleFlat@"), std::string::npos) << before;
    EXPECT_NE(before.find(" 80x-12 factor 1.5\n"), std::string::npos) << before;
    EXPECT_NE(before.find("Diminuendo@"), std::string::npos);
    EXPECT_NE(before.find("MMSym@"), std::string::npos);
    EXPECT_NE(before.find(" 72 per 720 in PelmoraMusic5a "), std::string::npos);
    // Loading leaves the defaults of new staffs at the clef, key and time
    // the staff ends in and the part-name font at the window's: a file
    // written after one load is the one that then stays the same.
    const int16_t clef = staff->GetStartClef(), key = staff->GetStartKey();
    const uint16_t time = staff->GetStartTimeWord(), templateIndex = staff->GetTemplateIndex();
    ASSERT_FALSE(Save("settle.pmr").empty());
    ASSERT_EQ(doc->LoadFile((folder + u"settle.pmr").c_str()), 0);
    ASSERT_EQ(DescribeStaff(LoadedStaff()), before);
    const auto *settled = dynamic_cast<StaffObject *>(LoadedStaff());
    ASSERT_NE(settled, nullptr);
    EXPECT_EQ(settled->GetStartClef(), clef);
    EXPECT_EQ(settled->GetStartKey(), key);
    EXPECT_EQ(settled->GetStartTimeWord(), time);
    EXPECT_EQ(settled->GetTemplateIndex(), templateIndex);
    const std::string first = Save("first.pmr");
    ASSERT_FALSE(first.empty());
    KeepAsSeed("music_score/staff_every_class.pmr.bin", std::string(1, '\0') + first);

    ASSERT_EQ(doc->LoadFile((folder + u"first.pmr").c_str()), 0);
    EXPECT_EQ(gFileVersion, InitProgramStatus().GetVersion());
    EXPECT_EQ(DescribeStaff(LoadedStaff()), before);
    EXPECT_EQ(Save("second.pmr"), first);
    EXPECT_EQ(log->Text(), "");
}

TEST_F(ScoreRoundTrip, TextExportedImportedAndExportedAgainIsTheSame) {
    BuildStaff();
    cMusicBase::NumberBars(doc, nullptr);
    const std::string before = DescribeStaff(staff);
    doc->SetFileName((folder + u"trip.pmr").c_str());
    const std::string first = Export("trip.txt");
    ASSERT_NE(first.find("TimeAny"), std::string::npos);

    ASSERT_EQ(doc->LoadFile((folder + u"trip.txt").c_str()), 0);
    EXPECT_EQ(DescribeStaff(LoadedStaff()), before);
    // A load settles the defaults of new staffs and the part-name font, as
    // a binary load does, so the class lines of a score never loaded may
    // differ; the symbols' lines are the same.  (The score of two parts
    // compares whole texts once a load has settled them.)
    auto withoutDefaults = [](const std::string &text) {
        const size_t from = text.find("[symbols] "), to = text.find("[file]\r\n");
        return from == std::string::npos || to == std::string::npos ? text : text.substr(0, from) + text.substr(to);
    };
    EXPECT_EQ(withoutDefaults(Export("again.txt")), withoutDefaults(first));
    EXPECT_EQ(log->Text(), "");
}

// The score of two parts, with a tempo and a repeat switch of its own: the
// first staff holds every class of the round above, the second, of another
// part, starts with another clef and key and holds every clef and key
// signature.  The binary file saved, loaded and
// saved again is the same bytes, and the text exported, imported and
// exported again the same text (after one load settles the defaults of new
// staffs, which follow the last clef, key and time placed).
//
// The files this test writes first are fuzz seeds (KeepAsSeed):
// tests/fuzz/corpus/text_form/two_staffs.txt, and both files with a first
// byte 0 or 1 in tests/fuzz/corpus/music_score/.
TEST_F(ScoreRoundTrip, TwoStaffsOfEveryClassSurviveBothForms) {
    cStaffBase::sTemplate violin(u"Violin \"1\" \u00e9");
    violin.program = 40, violin.channel = 2, violin.transposition = -2, violin.nameOffsetX = 3;
    cStaffBase::sTemplate cello(u"Cello");
    // All parts share one staff size: the sizes stay those of a new template.
    cello.program = 42, cello.channel = 5, cello.nameOffsetY = -8, cello.ledgerWidth = 12;
    delete gStaffTemplates;
    gStaffTemplates = new cStaffBase::StaffTemplate;
    gStaffTemplates->Append(new cStaffBase::sTemplate(violin));
    gStaffTemplates->Append(new cStaffBase::sTemplate(cello));
    gBarNumberMode = 1;
    gNoteGrid = 3;
    gBarClassWord = 0x1234;
    // A footer and a class font, which the class lines carry.
    cPObjBreak::SetFooterText(u"Duo page # of ##");
    // Offsets other than the defaults (25, -5): both forms keep them.
    cPObjBreak::SetFooterOffsets(40, -12);
    const uint16_t arial = window->FindFont(u"arial", -13, 0);
    ASSERT_NE(arial, kFontNone);
    // The face the system gave the font (a substitute where it has none).
    const std::u16string arialFace = cFontTable::GetFont(arial)->GetFace();
    CharObject::SetClassFont(int16_t(arial));
    doc->SetTempo(96);
    doc->SetPlayRepeats(0);

    BuildStaff(kTop);
    StaffObject *second = new StaffObject;
    second->SetTemplateIndex(1);
    second->SetPosition(0, kTop + 200);
    ASSERT_TRUE(doc->InsertChild(second));
    second->SetStartClef(97);  // alto
    second->SetStartKey(105);  // two sharps
    const int32_t h = second->LineSpacing() / 2;
    int32_t px = 200;
    for (int16_t id = 96; id <= 117; ++id) {
        cPObjPoint *obj = dynamic_cast<cPObjPoint *>(cPObjBase::NewById(id));
        ASSERT_NE(obj, nullptr) << id;
        obj->SetPosition(px += 40, second->y + (id % 5) * h);
        ASSERT_TRUE(second->InsertChild(obj)) << id;
    }
    ASSERT_EQ(doc->GetChildCount(), 2);
    cMusicBase::NumberBars(doc, nullptr);
    const std::string before = DescribeStaff(doc->GetChild(0)) + DescribeStaff(doc->GetChild(1));
    EXPECT_NE(before.find("KeySig7Flat@"), std::string::npos) << before;
    EXPECT_NE(before.find("ClefPercussion1@"), std::string::npos) << before;

    // Binary.
    ASSERT_FALSE(Save("settle.pmr").empty());
    ASSERT_EQ(doc->LoadFile((folder + u"settle.pmr").c_str()), 0);
    const std::string first = Save("first.pmr");
    ASSERT_FALSE(first.empty());
    KeepAsSeed("music_score/two_staffs.pmr.bin", std::string(1, '\0') + first);
    ASSERT_EQ(doc->LoadFile((folder + u"first.pmr").c_str()), 0);
    ASSERT_EQ(doc->GetChildCount(), 2);
    EXPECT_EQ(DescribeStaff(doc->GetChild(0)) + DescribeStaff(doc->GetChild(1)), before);
    auto *loaded = dynamic_cast<StaffObject *>(doc->GetChild(1));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetTemplateIndex(), 1);
    EXPECT_EQ(loaded->GetStartClef(), 97);
    EXPECT_EQ(loaded->GetStartKey(), 105);
    ASSERT_EQ(gStaffTemplates->Count(), 2);
    EXPECT_TRUE(gStaffTemplates->At(0)->name == violin.name);
    EXPECT_EQ(gStaffTemplates->At(1)->ledgerWidth, 12);
    EXPECT_EQ(doc->GetTempo(), 96);
    EXPECT_EQ(doc->GetPlayRepeats(), 0);
    EXPECT_EQ(cPObjBreak::GetFooterOffsetX(), 40);
    EXPECT_EQ(cPObjBreak::GetFooterOffsetY(), -12);
    EXPECT_EQ(Save("second.pmr"), first);

    // Text.
    // The configuration names the document: the same name for every export.
    auto exportAs = [this](const char *name) {
        doc->SetFileName((folder + u"trip.pmr").c_str());
        return Export(name);
    };
    const std::string exported = exportAs("settle.txt");
    gBarClassWord = int16_t(0x8000);
    // A text load starts from the default parts, footer and fonts: what it
    // ends with comes from the class lines.
    ASSERT_EQ(doc->LoadFile((folder + u"settle.txt").c_str()), 0);
    ASSERT_EQ(gStaffTemplates->Count(), 2);
    EXPECT_TRUE(gStaffTemplates->At(0)->name == violin.name);
    EXPECT_EQ(gStaffTemplates->At(0)->program, 40);
    EXPECT_EQ(gStaffTemplates->At(0)->channel, 2);
    EXPECT_EQ(gStaffTemplates->At(0)->transposition, -2);
    EXPECT_TRUE(gStaffTemplates->At(1)->name == cello.name);
    EXPECT_EQ(gStaffTemplates->At(1)->program, 42);
    EXPECT_EQ(gBarNumberMode, 1);
    EXPECT_EQ(gNoteGrid, 3);
    EXPECT_EQ(gBarClassWord, 0x1234);
    ASSERT_NE(cPObjBreak::GetFooterText(), nullptr);
    EXPECT_EQ(std::u16string(cPObjBreak::GetFooterText()), u"Duo page # of ##");
    EXPECT_EQ(cPObjBreak::GetFooterOffsetX(), 40);
    EXPECT_EQ(cPObjBreak::GetFooterOffsetY(), -12);
    // The binary load renumbered the fonts in the order the file holds
    // them: the class font is the same font, not the same index.
    const cGraphDvcFontBase *classFont = cFontTable::GetFont(uint16_t(CharObject::GetClassFont()));
    ASSERT_NE(classFont, nullptr);
    EXPECT_EQ(std::u16string(classFont->GetFace()), arialFace);
    EXPECT_EQ(classFont->GetHeight(), -13);
    const std::string text = exportAs("first.txt");
    ASSERT_NE(text.find("Violin"), std::string::npos);
    KeepAsSeed("text_form/two_staffs.txt", text);
    KeepAsSeed("music_score/two_staffs.txt.bin", std::string(1, '\1') + text);
    doc->SetTempo(120);
    doc->SetPlayRepeats(1);
    ASSERT_EQ(doc->LoadFile((folder + u"first.txt").c_str()), 0);
    EXPECT_EQ(doc->GetTempo(), 96);
    EXPECT_EQ(doc->GetPlayRepeats(), 0);
    ASSERT_EQ(doc->GetChildCount(), 2);
    EXPECT_EQ(DescribeStaff(doc->GetChild(0)) + DescribeStaff(doc->GetChild(1)), before);
    EXPECT_EQ(exportAs("again.txt"), text);
    const size_t objects = exported.find("[file]\r\n");
    ASSERT_NE(objects, std::string::npos);
    EXPECT_EQ(text.substr(text.find("[file]\r\n")), exported.substr(objects)) << "the object lines from the start";
    EXPECT_EQ(log->Text(), "");
}

// Adds the class ids of an object and of everything it holds.
void CollectClassIds(cPObjPoint *obj, std::set<int16_t> &ids) {
    if (!obj) return;
    ids.insert(obj->GetTypeId());
    if (auto *owner = dynamic_cast<cPObjOwnBase *>(obj))
        for (uint16_t i = 0; i < owner->GetChildSlots(); ++i) CollectClassIds(owner->GetChild(i), ids);
}
std::set<int16_t> ClassIdsIn(cPObjPoint *obj) {
    std::set<int16_t> ids;
    CollectClassIds(obj, ids);
    return ids;
}

// The music classes that never stand in a loaded score, each with why.
struct sAbsentClass {
    int16_t id;
    const char *why;
};
const sAbsentClass kNeverInALoadedScore[] = {
    {NoteBeamObject::kClassId, "the older beam group becomes a two-ended beam when loaded"},
    {cNoteGrace::kClassId,
     "the older grace-note mark becomes a grace-note group when loaded in a staff, and only a file puts one elsewhere"},
    {cTuplet::kClassId, "the older tuplet group becomes a two-ended tuplet when loaded"},
    {Time0Dig::kClassId, "a digit of the free time signature's picture, never an object"},
    {Time1Dig::kClassId, "a digit of the free time signature's picture, never an object"},
    {Time2Dig::kClassId, "a digit of the free time signature's picture, never an object"},
    {Time3Dig::kClassId, "a digit of the free time signature's picture, never an object"},
    {Time4Dig::kClassId, "a digit of the free time signature's picture, never an object"},
    {Time5Dig::kClassId, "a digit of the free time signature's picture, never an object"},
    {Time6Dig::kClassId, "a digit of the free time signature's picture, never an object"},
    {Time7Dig::kClassId, "a digit of the free time signature's picture, never an object"},
    {Time8Dig::kClassId, "a digit of the free time signature's picture, never an object"},
    {Time9Dig::kClassId, "a digit of the free time signature's picture, never an object"},
    {cStaffBase::kClassId, "the base of staffs and systems, a prototype only"},
    {cMusicBlock::kClassId, "a block mark lives only while it has the focus: no file keeps one"},
};

// The classes 17 to 186 not among the ids but for those listed, and those
// listed that are among them, by id and persistent name.
std::string ClassesAmiss(const std::set<int16_t> &ids) {
    std::string missing;
    for (int16_t id = kFirstSymbolClassId; id <= kLastSymbolClassId; ++id) {
        bool absent = false;
        for (const sAbsentClass &a : kNeverInALoadedScore) absent = absent || a.id == id;
        if (absent == (ids.count(id) != 0))
            missing += (absent ? " unexpected " : " ") + std::to_string(id) + " " +
                       test::Narrow(SymbolClassInfo(id).name);
    }
    return missing;
}

// A score of every class that can stand in one: the staff of the round
// above, then a system whose first staff holds a tuplet, a tie group,
// first and second endings and every repeat and navigation sign, behind a
// page break the user placed.  Loaded, it holds every class 17 to 186 but
// those listed above; the binary file is the same bytes from the second
// save on and the text the same from the second export on.  The first
// files of each form are seeds of the score fuzz target.
TEST_F(ScoreRoundTrip, AScoreOfEveryClassIsStableFromTheSecondSaveInBothForms) {
    BuildStaff(kTop);
    auto *pageBreak = new cMusicPageBreak;
    pageBreak->SetPosition(0, kTop + 150);
    ASSERT_TRUE(doc->InsertChild(pageBreak));
    auto *system = new cMObjBrace;
    system->SetPosition(0, kTop + 250);
    ASSERT_TRUE(doc->InsertChild(system));
    StaffObject *upper = nullptr;
    for (uint16_t i = 0; i < system->GetChildSlots() && !upper; ++i)
        upper = dynamic_cast<StaffObject *>(system->GetChild(i));
    ASSERT_NE(upper, nullptr);
    // Every clef and key signature on the system's lower staff.
    auto *lower = dynamic_cast<StaffObject *>(upper->NextOfKind());
    ASSERT_NE(lower, nullptr);
    for (int16_t id = kFirstClefId; id <= kLastKeyId; ++id)
        ASSERT_NE(PutOn(lower, id, 200 + 40 * (id - kFirstClefId), lower->GetY() + (id % 5) * 3), nullptr) << id;
    const int32_t top = upper->GetY(), h = upper->LineSpacing() / 2;
    int32_t x = 200;
    auto note = [&] { return PutOn(upper, Note14::kClassId, x += 30, top + 6 * h); };
    auto bar = [&](int16_t id) { return PutOn(upper, id, x += 30, top); };
    // |: A | 1. B :| C, then a measure for each sign.
    bar(BarLeftRepeat::kClassId);
    note();
    const int32_t endingBar = bar(Bar::kClassId)->GetX();
    ASSERT_NE(PutOn(upper, RepeatEnding12::kClassId, endingBar, top - 20), nullptr);
    note();
    bar(BarRightRepeat::kClassId);
    note();
    for (int16_t id = Sign2::kClassId; id <= TextDCCoda::kClassId; ++id) {
        const int32_t at = bar(Bar::kClassId)->GetX();
        ASSERT_NE(PutOn(upper, id, at + 10, top - 30), nullptr) << id;
        note();
    }
    // A triplet of eighths.
    std::vector<cPObjPoint *> held;
    for (int i = 0; i < 3; ++i) held.push_back(PutOn(upper, Note18::kClassId, x += 30, top + (5 + i) * h));
    auto *tuplet = dynamic_cast<cDblEnd *>(cPObjBase::NewById(cTupletBeg::kClassId));
    ASSERT_NE(tuplet, nullptr);
    tuplet->PlaceIn(doc, held[0]->x, held[0]->y);
    ASSERT_TRUE(tuplet->AttachChild(held[0]));
    for (size_t i = 1; i < held.size(); ++i) ASSERT_TRUE(tuplet->InsertChild(held[i])) << i;
    // A tie group of two notes.
    cPObjPoint *tied = note();
    cPObjOwnBase *tie = nullptr;
    ASSERT_EQ(group_building::OpenGroup(TieSlur::kClassId, tied, &tie), group_building::eMoved::kIntoGroup);
    ASSERT_EQ(group_building::MoveInto(note(), tie, true), group_building::eMoved::kIntoGroup);
    cMusicBase::NumberBars(doc, nullptr);

    // Binary: saved, loaded and saved again, from the second save on.
    ASSERT_FALSE(Save("every_settle.pmr").empty());
    ASSERT_EQ(doc->LoadFile((folder + u"every_settle.pmr").c_str()), 0);
    EXPECT_EQ(ClassesAmiss(ClassIdsIn(doc)), "");
    const std::string second = Save("every_second.pmr");
    ASSERT_FALSE(second.empty());
    KeepAsSeed("music_score/every_class.pmr.bin", std::string(1, '\0') + second);
    ASSERT_EQ(doc->LoadFile((folder + u"every_second.pmr").c_str()), 0);
    EXPECT_EQ(Save("every_third.pmr"), second);

    // Text: exported, imported and exported again, from the second export
    // on; one file name throughout, which the configuration carries.
    auto exportAs = [this](const char *name) {
        doc->SetFileName((folder + u"every.pmr").c_str());
        return Export(name);
    };
    ASSERT_FALSE(exportAs("every_settle.txt").empty());
    ASSERT_EQ(doc->LoadFile((folder + u"every_settle.txt").c_str()), 0);
    EXPECT_EQ(ClassesAmiss(ClassIdsIn(doc)), "");
    const std::string text = exportAs("every_second.txt");
    ASSERT_FALSE(text.empty());
    KeepAsSeed("music_score/every_class.txt.bin", std::string(1, '\1') + text);
    ASSERT_EQ(doc->LoadFile((folder + u"every_second.txt").c_str()), 0);
    EXPECT_EQ(exportAs("every_third.txt"), text);
    EXPECT_EQ(log->Text(), "");
}

// Fonts reach the table by many roads, and the table holds fonts no score
// uses (a dialog's).  A score whose texts use a font of every kind, opened
// from its text form, saved and opened again: the text form and the file
// stay the same bytes, each text keeps its font, and the fonts no score
// uses keep their entries.
TEST_F(ScoreRoundTrip, FontsOfEveryKindKeepTheTextFormAndTheOtherFontsThroughSaveAndOpen) {
    // A font of the dialogs, which no score uses, held by its number.
    const uint16_t dialogFont = window->FindFont(u"MS Sans Serif", -11, 0);
    ASSERT_NE(dialogFont, kFontNone);
    // The face the device gave it (a system without the face substitutes one).
    const std::u16string dialogFace = cFontTable::GetFont(dialogFont)->GetFace();
    BuildStaff();
    auto *own = new MusicText;
    own->SetText(u"dolce");
    own->SetFontIndex(int16_t(window->FindFont(u"times", -15, kFontBold | kFontItalic)));
    own->SetPosition(1200, kTop - 40);
    ASSERT_TRUE(staff->InsertChild(own));
    cPObjBreak::SetFooterFont(int16_t(window->FindFont(u"courier", -10, kFontUnderline)));
    cPObjBreak::SetFooterText(u"Page %p");
    cMusicBase::NumberBars(doc, nullptr);
    auto firstOf = [this](int16_t id) -> cPObjPoint * {
        auto *loaded = dynamic_cast<cPObjOwnBase *>(LoadedStaff());
        for (uint16_t i = 0; loaded && i < loaded->GetChildSlots(); ++i)
            if (cPObjPoint *child = loaded->GetChild(i); child && child->GetTypeId() == id) return child;
        return nullptr;
    };
    auto textFont = [&firstOf](int16_t id) -> int32_t {
        auto *text = dynamic_cast<TextObject *>(firstOf(id));
        return text ? text->GetFontIndex() : -2;
    };
    const struct {
        const char *kind;
        std::function<int32_t()> font;
    } kinds[] = {
        {"a class font", [] { return CharObject::GetClassFont(); }},
        {"a metronome mark's", [&] { return textFont(MMSym::kClassId); }},
        {"a fixed text's", [&] { return textFont(MusicStaticText::kClassId); }},
        {"a text's own", [&] { return textFont(MusicText::kClassId); }},
        {"the footer's", [] { return cPObjBreak::GetFooterFont(); }},
        {"a dialog's", [dialogFont] { return int32_t(dialogFont); }},
    };
    auto describe = [&kinds] {
        std::string fonts;
        for (const auto &kind : kinds) {
            std::ostringstream line;
            cFontTable::Dump(uint16_t(kind.font()), line);
            fonts += std::string(kind.kind) + ": " + line.str() + "\n";
        }
        return fonts;
    };
    auto exportAs = [this](const char *name) {
        doc->SetFileName((folder + u"fonts.pmr").c_str());
        return Export(name);
    };
    ASSERT_FALSE(exportAs("fonts_written.txt").empty());
    ASSERT_EQ(doc->LoadFile((folder + u"fonts_written.txt").c_str()), 0);
    const std::string fonts = describe();
    for (const auto &kind : kinds) EXPECT_GE(kind.font(), 0) << kind.kind;
    const std::string text = exportAs("fonts_opened.txt");
    // The dialog's entry, under the face the device gave it: a system
    // without the face (Wine without its own fonts) names another, and the
    // table, which lives as long as the program, may hold an entry of that
    // name from a file opened before.
    std::ostringstream dialogEntry;
    cFontTable::Dump(dialogFont, dialogEntry);
    bool dialogLine = false;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line) && !dialogLine;)
        dialogLine = line == dialogEntry.str() || line == dialogEntry.str() + "\r";
    EXPECT_TRUE(dialogLine) << "the dialog's font " << dialogEntry.str() << " is a line of the text form";
    const std::string file = Save("fonts_first.pmr");
    ASSERT_FALSE(file.empty());

    ASSERT_EQ(doc->LoadFile((folder + u"fonts_first.pmr").c_str()), 0);
    EXPECT_EQ(describe(), fonts);
    EXPECT_EQ(exportAs("fonts_reopened.txt"), text);
    EXPECT_EQ(Save("fonts_second.pmr"), file);
    ASSERT_EQ(doc->LoadFile((folder + u"fonts_reopened.txt").c_str()), 0);
    EXPECT_EQ(describe(), fonts);
    EXPECT_EQ(exportAs("fonts_third.txt"), text);
    ASSERT_NE(cFontTable::GetFont(dialogFont), nullptr);
    EXPECT_EQ(std::u16string(cFontTable::GetFont(dialogFont)->GetFace()), dialogFace);
    EXPECT_EQ(log->Text(), "");
}

// The face, height and style bits of a table font: "face ttf|font height
// flags", or "none" for an index the table lacks.
std::string FontOf(int32_t index) {
    sFontInfo info;
    if (index < 0 || cFontTable::GetInfo(uint16_t(index), info) == kFontNone) return "none";
    return test::Narrow(info.face) + (info.height < 0 ? " ttf " : " font ") + std::to_string(std::abs(info.height)) +
           " style " + std::to_string(info.flags);
}

// The symbols of a text form, each text's line with its font: what
// stands between the class lines (whose font numbers are the writing
// session's) and the session's table of fonts.
std::string SymbolLines(const std::string &text) {
    const size_t from = text.find("[file]"), to = text.find("[fonts]");
    EXPECT_NE(from, std::string::npos);
    EXPECT_NE(to, std::string::npos);
    return from < to && to != std::string::npos ? text.substr(from, to - from) : text;
}

// Every kind of symbol or setting that holds a font, in a face this
// machine has or lacks, at a character height with every style bit, kept
// through a save and an open in either form and through a file opened,
// exported as text, opened and saved again: the same face (as written, not
// the one drawn in its stead), height and style, and the text form written
// the second time is the first.  A font of cell height (the fixed-pitch
// stock font, which new texts take where neither Arial nor Times is there)
// is exchanged on opening for the text font of the machine, where it has
// one, and kept where it has none.
TEST_F(ScoreRoundTrip, EveryFontHolderKeepsItsFaceHeightAndStyleThroughBothForms) {
    auto firstOf = [this](int16_t id) -> TextObject * {
        auto *held = dynamic_cast<cPObjOwnBase *>(doc->FirstChildOfKind(0, kTypeStaff));
        for (uint16_t i = 0; held && i < held->GetChildSlots(); ++i)
            if (cPObjPoint *c = held->GetChild(i); c && c->GetTypeId() == id) return dynamic_cast<TextObject *>(c);
        return nullptr;
    };
    auto fontOfFirst = [&firstOf](int16_t id) -> int32_t {
        TextObject *text = firstOf(id);
        return text ? text->GetFontIndex() : -1;
    };
    const struct {
        const char *kind;
        std::function<void(int16_t)> set;
        std::function<int32_t()> get;
    } holders[] = {
        {"a lyric syllable", [&](int16_t f) { firstOf(MusicSing::kClassId)->SetFontIndex(f); },
         [&] { return fontOfFirst(MusicSing::kClassId); }},
        {"a character", [](int16_t f) { CharObject::SetClassFont(f); }, [] { return CharObject::GetClassFont(); }},
        {"a text line's own", [&](int16_t f) { firstOf(MusicText::kClassId)->SetFontIndex(f); },
         [&] { return fontOfFirst(MusicText::kClassId); }},
        {"new text lines'", [](int16_t f) { TextFontObject::SetDefaultFont(f); },
         [] { return TextFontObject::GetDefaultFont(); }},
        {"a chord name", [&](int16_t f) { firstOf(ChordText::kClassId)->SetFontIndex(f); },
         [&] { return fontOfFirst(ChordText::kClassId); }},
        {"the page footer", [](int16_t f) { cPObjBreak::SetFooterFont(f); }, [] { return cPObjBreak::GetFooterFont(); }},
    };
    const struct {
        const char16_t *face;
        int16_t height, flags;
    } faces[] = {
        {u"arial", -13, 0},
        {u"Times New Roman", -20, kFontBold | kFontItalic},
        {u"Pelmora Lacking Face", -17, kFontUnderline | kFontStyleC},
        {u"Courier", 12, 0},
    };
    // What a font of cell height becomes on opening.
    uint16_t textFont = kFontNone;
    for (const char16_t *face : {u"arial", u"times"})
        if (textFont == kFontNone && window->IsFontInstalled(face)) textFont = window->FindFont(face, -13, 0);
    for (const auto &holder : holders) {
        for (const auto &face : faces) {
            SCOPED_TRACE(std::string(holder.kind) + " in " + test::Narrow(face.face));
            doc->Clear(0);
            cPObjBase::ResetPrototypes();
            staff = new StaffObject;
            staff->SetPosition(0, kTop);
            ASSERT_TRUE(doc->InsertChild(staff));
            const int32_t h = staff->LineSpacing() / 2;
            Put(Note14::kClassId, 240, kTop + 4 * h);
            Put(MusicChar::kClassId, 240, kTop - 20);
            auto *pageBreak = new cMusicPageBreak;
            pageBreak->SetPosition(0, kTop + 150);
            ASSERT_TRUE(doc->InsertChild(pageBreak));
            for (const auto &[id, py, chars] : {std::tuple<int16_t, int32_t, const char16_t *>{MusicSing::kClassId, kTop + 50, u"la"},
                                               {ChordText::kClassId, kTop - 20, u"Am"},
                                               {MusicText::kClassId, kTop - 40, u"dolce"}}) {
                auto *text = dynamic_cast<TextObject *>(Put(id, 240, py));
                ASSERT_NE(text, nullptr) << id;
                text->SetText(chars);
            }
            auto *font = gStockFont->CreateInstance();
            font->SetFace(face.face, face.height, face.flags);
            uint16_t index = cFontTable::Find(*font);
            if (index == kFontNone)
                index = window->AddFont(font);
            else
                delete font;
            ASSERT_NE(index, kFontNone);
            holder.set(int16_t(index));
            ASSERT_EQ(holder.get(), index);
            const std::string wanted = face.height > 0 && textFont != kFontNone ? FontOf(textFont) : FontOf(index);
            // The part names and bar numbers are drawn in the window's
            // default font whatever the file held: their font is no
            // setting of the score.
            gPartNameFont = int16_t(index);
            const std::string partNames = FontOf(window->GetDefaultFont());

            // Each road's font, then whether the text form came back the same.
            ASSERT_FALSE(Save("holder.pmr").empty());
            const std::string text = SymbolLines(Export("holder.txt"));
            std::string roads, same;
            auto road = [&](const char *name) {
                roads += std::string(name) + ": " + FontOf(holder.get()) + "\n";
                same += FontOf(gPartNameFont) == partNames ? "" : std::string(name) + ": part names in " + FontOf(gPartNameFont) + "\n";
            };
            ASSERT_EQ(doc->LoadFile((folder + u"holder.pmr").c_str()), 0);
            road("file");
            const std::string opened = Save("opened.pmr");
            const std::string fromFile = SymbolLines(Export("from_file.txt"));
            ASSERT_EQ(doc->LoadFile((folder + u"from_file.txt").c_str()), 0);
            road("file, text form");
            same += SymbolLines(Export("from_file_again.txt")) == fromFile ? "" : "file, text form written twice differ\n";
            const std::string again = Save("again.pmr");
            ASSERT_EQ(doc->LoadFile((folder + u"again.pmr").c_str()), 0);
            road("file, text form, file");
            ASSERT_EQ(doc->LoadFile((folder + u"holder.txt").c_str()), 0);
            road("text form");
            same += SymbolLines(Export("from_text.txt")) == fromFile ? "" : "text form opened and written differs\n";
            if (face.height < 0) {
                same += again == opened ? "" : "file, text form, file differs from the file opened and saved\n";
                same += fromFile == text ? "" : "the file's text form differs from the score's\n";
            }
            EXPECT_EQ(roads, "file: " + wanted + "\nfile, text form: " + wanted + "\nfile, text form, file: " + wanted +
                                 "\ntext form: " + wanted + "\n");
            EXPECT_EQ(same, "");
        }
    }
    EXPECT_EQ(log->Text(), "");
}

// "Name@y" for each child of the score, breaks with "#" and the number of
// the page they end.
std::string DescribePages(ScoreObject *score) {
    std::ostringstream out;
    for (uint16_t i = 0; i < score->GetChildSlots(); ++i) {
        cPObjPoint *c = score->GetChild(i);
        if (!c) continue;
        out << test::Narrow(c->GetTypeName()) << "@" << c->y;
        if (auto *b = dynamic_cast<cPObjBreak *>(c)) out << "#" << b->GetPageNumber();
        out << "\n";
    }
    return out.str();
}

// Nineteen staffs placed one below the other, the last at 1090 on a page
// 1100 high: the last staff crosses the page's end and a break follows it.
// Every pagination finds the same pages, and a file saved, opened (which
// paginates) and saved again is the same, in both forms.

// A text form may name a document (the score's own class, or the plain
// document's) as a symbol inside the score or inside a staff, with a tenor
// clef in it.  No document stands inside another: the line is read as a
// line of no class, the clef under it goes to the owner above, and the
// score file saved from what was read opens again with the same symbols.
TEST_F(ScoreRoundTrip, ADocumentNamedInsideTheScoreIsReadAsALineOfNoClassInTheTextForm) {
    const auto countOf = [](auto &self, cPObjPoint *o, int16_t id) -> int32_t {
        int32_t n = o->GetTypeId() == id ? 1 : 0;
        if (cPObjOwnBase *owner = AsOwner(o))
            for (uint16_t i = 0; i < owner->GetChildSlots(); ++i)
                if (cPObjPoint *c = owner->GetChild(i)) n += self(self, c, id);
        return n;
    };
    const struct {
        const char *name;
        int16_t id;
        const char *fields;
        bool inStaff;
    } kCases[] = {
        {"Score", cMusicBase::kScoreTypeId, " = 120, 1", false},
        {"Score", cMusicBase::kScoreTypeId, " = 120, 1", true},
        {"Window", 12, "", false},
        {"Window", 12, "", true},
    };
    BuildStaff();
    const std::string plain = Export("plain.txt");
    const int32_t clefs = countOf(countOf, doc, ClefTenor::kClassId);
    for (const auto &c : kCases) {
        SCOPED_TRACE(std::string(c.name) + (c.inStaff ? " in the staff" : " in the score"));
        // The owner's line: its count one more, the document's lines after it.
        std::string text = plain;
        const size_t owner = c.inStaff ? text.find("\tStaff ") : text.find("\nScore ", text.find("[file]")) + 1;
        ASSERT_NE(owner, std::string::npos);
        const size_t end = text.find("\r\n", owner);
        const size_t owns = text.rfind(" owns ", end);
        const int32_t count = std::stoi(text.substr(owns + 6, end - owns - 6));
        text.replace(owns + 6, end - owns - 6, std::to_string(count + 1));
        const std::string tabs(c.inStaff ? 2 : 1, '\t');
        text.insert(text.find("\r\n", owner) + 2, tabs + c.name + "         @ 100,  110 size   0,   0" + c.fields +
                                                      " owns 1\r\n" + tabs + "\tClefTenor       @ 120,  110\r\n");
        test::WriteFileBytes(folder + u"nested.txt", text);
        ASSERT_EQ(doc->LoadFile((folder + u"nested.txt").c_str()), 0);
        EXPECT_EQ(countOf(countOf, doc, c.id), c.id == doc->GetTypeId() ? 1 : 0) << "only the score itself";
        EXPECT_EQ(countOf(countOf, doc, ClefTenor::kClassId), clefs + 1) << "the clef under the line";
        Save("nested.pmr");
        ASSERT_EQ(doc->LoadFile((folder + u"nested.pmr").c_str()), 0);
        EXPECT_EQ(countOf(countOf, doc, c.id), c.id == doc->GetTypeId() ? 1 : 0);
        EXPECT_EQ(countOf(countOf, doc, ClefTenor::kClassId), clefs + 1) << "the score file keeps what was read";
    }
}

class ScorePagesRoundTrip : public ScoreRoundTrip {
protected:
    static constexpr int32_t kPage = 1100;
    void SetUp() override {
        // The stand-in printer first: a window made after the score window
        // would be a child without a parent, which Windows refuses.
        printer = std::make_unique<test::cTestScoreWindow>();
        ScoreRoundTrip::SetUp();
        test::PrintOn(*printer, kPage);
        ASSERT_EQ(cPObjBreak::PageHeight(), kPage);
        for (int32_t k = 0; k < 19; ++k) AddStaffAt(100 + 55 * k);
        ASSERT_EQ(doc->GetChildCount(), 19);
        ASSERT_EQ(doc->GetChild(18)->GetY(), 1090);
        ASSERT_GE(doc->GetChild(18)->GetBounds()->Bottom(), kPage);
    }
    void TearDown() override {
        gOutputWindow = nullptr;
        ScoreRoundTrip::TearDown();
        printer.reset();
    }
    std::unique_ptr<test::cTestScoreWindow> printer;
};

TEST_F(ScorePagesRoundTrip, EveryPaginationFindsTheSamePages) {
    doc->Paginate();
    const std::string first = DescribePages(doc);
    EXPECT_NE(first.find("Staff@1090\nPageBreak@1100#1\n"), std::string::npos) << first;
    EXPECT_EQ(cPObjBreak::GetPageTotal(), 2);
    for (int pass = 2; pass <= 4; ++pass) {
        SCOPED_TRACE(pass);
        doc->Paginate();
        EXPECT_EQ(DescribePages(doc), first);
        EXPECT_EQ(cPObjBreak::GetPageTotal(), 2);
    }
}

TEST_F(ScorePagesRoundTrip, SavedOpenedAndSavedAgainIsTheSameInBothForms) {
    doc->Paginate();
    const std::string pages = DescribePages(doc);
    // One load settles the defaults of new staffs (see above).
    ASSERT_FALSE(Save("settle.pmr").empty());
    ASSERT_EQ(doc->LoadFile((folder + u"settle.pmr").c_str()), 0);
    doc->Paginate();
    const std::string first = Save("first.pmr");
    ASSERT_FALSE(first.empty());
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_EQ(doc->LoadFile((folder + u"first.pmr").c_str()), 0);
        doc->Paginate();
        EXPECT_EQ(DescribePages(doc), pages);
        EXPECT_EQ(Save("again.pmr"), first);
    }

    // One file name throughout: the configuration and the breaks' default
    // footer name the document.
    auto exportText = [this] {
        doc->SetFileName((folder + u"pages.pmr").c_str());
        return Export("pages.txt");
    };
    ASSERT_FALSE(exportText().empty());
    ASSERT_EQ(doc->LoadFile((folder + u"pages.txt").c_str()), 0);
    doc->Paginate();
    const std::string text = exportText();
    ASSERT_NE(text.find("PageBreak"), std::string::npos);
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_EQ(doc->LoadFile((folder + u"pages.txt").c_str()), 0);
        doc->Paginate();
        EXPECT_EQ(DescribePages(doc), pages);
        EXPECT_EQ(exportText(), text);
    }
    EXPECT_EQ(log->Text(), "");
}

}  // namespace

