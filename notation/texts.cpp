// Texts and lyrics on the score: the stepping of characters and syllables
// from note to note, aligned text lines, the songbook, the playback marks of
// sung syllables and the chord names' spelling, drawing and transposition.
#include "notation/texts.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "document/music_commands.h"
#include "document/shape_images.h"
#include "document/symbol_tags.h"
#include "foundation/text_util.h"
#include "midi/music_track.h"
#include "midi/pitch.h"
#include "notation/attachments.h"
#include "notation/staff_services.h"
#include "ui/font_table.h"
#include "ui/graph_dvc.h"

namespace {

// The chord names' font.
const char16_t kChordFace[] = u"Arial";
constexpr int16_t kChordFontHeight = -19;
// The fixed texts' music font.
constexpr int16_t kStaticTextFontHeight = -24;
// The room a text takes in the re-spacing pass, whatever its length.
constexpr int32_t kSpacingWidth = 3;
// Tab in a syllable: the next one this far right of the next note's left
// edge, or this far right of the syllable when no note follows.
constexpr int32_t kSyllableIntoNote = 2;
constexpr int32_t kSyllableWithoutNote = 20;

cRectangl *WithSpacingWidth(cRectangl *bounds) {
    if (bounds) bounds->SetWidth(kSpacingWidth);
    return bounds;
}

// The first note after the symbol in its owner whose edge (left edge or
// time x, by the getter) is not left of the limit; null when none is.
template <class tEdge>
cPObjPoint *NextNoteFrom(cPObjPoint &symbol, int32_t limit, tEdge edge) {
    for (cPObjPoint *note = symbol.NextSibling(&symbol, 0, kTypeNote, 0); note;
         note = note->NextSibling(note, 0, kTypeNote, 0))
        if (edge(*note) >= limit) return note;
    return nullptr;
}

}  // namespace

// ---- Characters --------------------------------------------------------------

int32_t MusicChar::GetNextCharX() {
    cPObjPoint *note = NextNoteFrom(*this, GetRight(), [](cPObjPoint &n) { return n.GetTimeX(); });
    if (!note) return CharObject::GetNextCharX();
    return note->GetTimeX() - GetWidth() / 2;
}

// ---- Chord names ----------------------------------------------------------------

int16_t ChordText::gChordFont = -1;

int32_t ChordText::ResetClassData() {
    gChordFont = -1;
    return TextObject::ResetClassData();
}

tStatus ChordText::OnLoaded(sCmdLoaded *record) {
    if (gChordFont != -1 && gCurrentScoreWindow) gChordFont = int16_t(gCurrentScoreWindow->GetUsableFont(uint16_t(gChordFont)));
    return TextObject::OnLoaded(record);
}

int32_t ChordText::LoadClassData(cBinaryFileBase *file, int32_t size) {
    // The chord font follows the plain texts' values, where the file has them.
    const uint32_t start = file->GetPosition();
    const int32_t result = TextObject::LoadClassData(file, size);
    if (size >= 6 && file->GetPosition() == start + 4) ReadClassFont(file, gChordFont);
    return result;
}

// A chord font not looked up yet is stored as none: the file that reads it
// looks it up as a new score does.
void ChordText::SaveClassData(cBinaryFileBase *file) {
    TextObject::SaveClassData(file);
    const bool known = gChordFont >= 0 && cFontTable::CheckIndex(uint16_t(gChordFont)) >= 0;
    if (known)
        WriteClassFont(file, gChordFont);
    else
        file->WriteU16(uint16_t(kFontNone));
}

tStatus ChordText::AcceptsObject(cPObjBase *obj) { return obj && obj->GetTypeId() == kClassId ? 0 : kFailed; }

int16_t ChordText::GetFontIndex() {
    if (!gCurrentScoreWindow) return gChordFont;
    if (gChordFont == -1 || cFontTable::CheckIndex(uint16_t(gChordFont)) < 0) {
        const uint16_t found = gCurrentScoreWindow->FindFont(kChordFace, kChordFontHeight, 0);
        gChordFont = int16_t(found == kFontNone ? gCurrentScoreWindow->GetDefaultFont() : found);
    }
    return gChordFont;
}

int16_t ChordText::SetFontIndex(int16_t index) { return std::exchange(gChordFont, index); }

sCommandPrm *ChordText::GetClassSetup(sCommandPrm *record) { return FillRecord(record, GetFontIndex()); }

tStatus ChordText::SetClassSetup(sCommandPrm *record) {
    auto *setup = dynamic_cast<sCmdSetupText *>(record);
    if (!setup || setup->commandId != kCmdSetupText) return kFailed;
    gChordFont = setup->fontIndex;
    return 0;
}

// A root letter followed by 'b' or '#' is drawn with the music font's flat
// or sharp, halfway up the letter's cell: "F#m" shows F, the sharp glyph
// and m.
cPObjPoint *ChordText::Draw() {
    const char16_t *chars = GetText();
    if (!chars || !*chars) return this;
    if (!gCurrentScoreWindow) {
        ErrorInvalidDevice();
        return this;
    }
    if (gDrawBudget == 0) return this;
    --gDrawBudget;
    cGraphDvc &window = *gCurrentScoreWindow;
    const int32_t background = window.SetBackgroundMode(2);
    const uint16_t font = uint16_t(GetFontIndex());
    int32_t restX = x;
    const char16_t second = chars[1];
    const int16_t accidental =
        second == u'b' ? AccidFlatObject::kClassId : second == u'#' ? AccidSharpObject::kClassId : 0;
    if (cShapeImg *glyph = accidental ? cShapeImg::FindForClass(accidental) : nullptr) {
        window.DrawChar(chars[0], x, y, font);
        const int32_t w = window.GetTextWidthN(chars, 1, font);
        // The cell's top lies above the baseline (negative).
        const int32_t cellTop = cFontTable::GetCharBox(font)->y;
        glyph->DrawAt(x + w + 2, y + cellTop / 2 + 2, &window);
        restX = x + w + glyph->RightAt(0) + 4;
        chars += 2;
    }
    if (*chars) window.DrawTextAt(chars, restX, y, font);
    window.SetBackgroundMode(background);
    return this;
}

std::u16string ChordText::Transposed(const char16_t *name, int32_t semitones) {
    if (!name) return u"";
    sKeySignature root;
    const int32_t used = root.Parse(name);
    // Blanks followed by anything but a root letter are no chord to move.
    if (used == 0 || root.key == sKeySignature::kNone) return name;
    const char16_t *letter = name;
    while (IsWhiteSpace(*letter)) ++letter;
    root.Transpose(semitones);
    // The new root keeps the case of the old one.
    const bool upper = *letter >= u'A' && *letter <= u'G';
    return std::u16string(root.GetKeyName(upper)) + (name + used);
}

tStatus ChordText::OnTranspose(sCmdTranspose *record) {
    if (!record) return 0;
    SetRunningKey(record->key);
    SetRunningClef(record->clef);
    const std::u16string moved = Transposed(GetText(), record->semitones);
    if (moved != GetText()) SetText(moved.c_str());
    return 0;
}

// ---- Lines and fixed texts ---------------------------------------------------------

cRectangl *MusicLine::GetSpacingRect() { return WithSpacingWidth(GetBounds()); }

tStatus MusicStaticText::OnLoaded(sCmdLoaded *) {
    TakeFileFont();
    if (!gCurrentScoreWindow) return 0;
    const uint16_t found = gCurrentScoreWindow->FindFont(gMusicFontName.c_str(), kStaticTextFontHeight, 0);
    if (found != kFontNone) font = int16_t(found);
    return 0;
}

cRectangl *MusicStaticText::GetSpacingRect() { return WithSpacingWidth(GetBounds()); }

// ---- Text lines -----------------------------------------------------------------

cRectangl *MusicText::GetSpacingRect() { return WithSpacingWidth(GetBounds()); }

void MusicText::MoveBy(int32_t dx, int32_t dy) { TextFontObject::MoveBy(alignment == kFree ? dx : 0, dy); }

bool MusicText::OnInsert() {
    if (!TextFontObject::OnInsert()) return false;
    cPObjOwnBase *owningStaff = FindOwner(0, kTypeStaff);
    if (!owningStaff) return false;
    if (auto *staff = dynamic_cast<cStaffServices *>(owningStaff)) {
        if (alignment == kCentred) staff->CenterText(this);
        if (alignment == kFlushRight) staff->RightAlignText(this);
    }
    return true;
}

// After every line as high or higher: lines of one height keep the order
// the walk met them in.
tStatus MusicText::OnSongbook(sCmdSongbook *record) {
    if (!record) return 0;
    auto &texts = record->texts;
    const auto below = std::find_if(texts.begin(), texts.end(), [this](const cPObjBase *t) { return t->y > y; });
    texts.insert(below, this);
    return 0;
}

// ---- Lyrics ----------------------------------------------------------------------

void MusicSing::MoveBy(int32_t dx, int32_t dy) { TextObject::MoveBy(dx, (EditSession().editMode & 0xF) == 3 ? dy : 0); }

cRectangl *MusicSing::GetSpacingRect() {
    // Measured before the bounds are asked: a measure may use the rectangles
    // the bounds are handed out in.
    const int32_t blank = gCurrentScoreWindow ? gCurrentScoreWindow->GetTextWidthN(u" ", 1, uint16_t(GetFontIndex())) : 1;
    cRectangl *bounds = GetBounds();
    if (bounds) bounds->SetWidth(Saturate(int64_t(bounds->Width()) + std::max(blank, 1)));
    return bounds;
}

tStatus MusicSing::AcceptsObject(cPObjBase *obj) { return obj && obj->GetTypeId() == kClassId ? 0 : kFailed; }

void MusicSing::Hilight() {
    if (cMusicOwner *staff = FindMusicOwner(kStaffTypeId)) staff->Hilight();
    cPObjPoint::Hilight();
}

// A syllable under a note is sung when the note starts; one further away
// from the last note than the spacing tolerance, on either side, when the
// notes before it end.
tStatus MusicSing::OnExport(sCmdExport *record) {
    int32_t t = GetCurrentTime();
    const int64_t distance = std::llabs(int64_t(x) - GetLastX());
    if (distance > GetSpacingToleranceX()) t = GetNextEndTime();
    const char16_t *chars = GetText();
    if (chars && *chars && record && record->sink) record->sink->PutPositionMark(TagOfSymbol(this), uint32_t(t));
    return 0;
}

// The first syllable of a line gives the line its height; a syllable ending
// in '-' runs on into the next, any other is followed by a blank.
tStatus MusicSing::OnSongbook(sCmdSongbook *record) {
    if (!record) return 0;
    std::u16string &line = record->text;
    if (line.empty())
        record->lineY = y;
    else if (line.back() == u'-')
        line.pop_back();
    else
        line.push_back(u' ');
    if (const char16_t *chars = GetText()) line += chars;
    return 0;
}

int32_t MusicSing::GetNextSyllableX() {
    const int32_t right = GetRight();
    cPObjPoint *note = NextNoteFrom(*this, right, [](cPObjPoint &n) { return n.GetLeft(); });
    return note ? note->GetLeft() + kSyllableIntoNote : right + kSyllableWithoutNote;
}

tStatus MusicSing::OnKey(int16_t key, int32_t px, int32_t py) {
    if (key != kKeyTab || !gCurrentDocument) return TextObject::OnKey(key, px, py);
    return PlaceNextOfClass(*this, GetNextSyllableX(), y);
}
