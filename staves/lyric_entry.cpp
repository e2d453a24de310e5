// Lyrics entered as a whole text: cut into syllables and laid under the
// notes of each system's first staff, one text line per system, and lined
// up again after the user dragged one syllable.
#include <algorithm>
#include <vector>

#include "document/text_symbols.h"
#include "staves/score_object.h"
#include "staves/staff.h"
#include "ui/graph_dvc.h"

namespace {

constexpr char16_t kLineFeed = 10;
constexpr char16_t kCarriageReturn = 13;
// The gap between a system and the one a further text line makes.
constexpr int32_t kNewSystemGap = 20;

bool IsLineBreak(char16_t c) { return c == kLineFeed || c == kCarriageReturn; }

// The staff that takes a line: a system of one staff is that staff.
cPObjOwnBase *LyricStaffOf(cPObjPoint *system) {
    auto *staffs = dynamic_cast<cStaffBase *>(system);
    if (!staffs) return nullptr;
    if (staffs->CountStaffs(false) <= 1) return staffs;
    return dynamic_cast<cPObjOwnBase *>(staffs->FirstChildOfKind(0, kTypeStaff));
}

// Where a syllable under the note starts: half a head left of its time.
int32_t SyllableXFor(cPObjPoint &note) { return note.GetTimeX() - note.GetHeadWidth() / 2; }

// The end of the syllable that starts at pos: a hyphen ends its syllable
// and stays with it.
size_t SyllableEnd(const char16_t *text, size_t length, size_t pos) {
    while (pos < length && text[pos] > 32)
        if (text[pos++] == u'-') break;
    return pos;
}

}  // namespace

int32_t ScoreObject::LyricLineY(cPObjOwnBase &staff) {
    int32_t height = 0;
    cGraphDvc *window = Window();
    auto *prototype = dynamic_cast<TextObject *>(PrototypeById(kLyricSyllableId));
    if (window && prototype) {
        const uint16_t font = uint16_t(prototype->GetFontIndex());
        if (const cRectangl *box = window->GetCharBox(u'M', font)) height = box->Height();
    }
    return staff.GetBounds()->Bottom() + height;
}

cPObjPoint *ScoreObject::EnterLyricLine(cPObjOwnBase &staff, const char16_t *text, size_t length, size_t &pos,
                                        bool systemAfter, bool &goesOn) {
    goesOn = false;
    cPObjPoint *note = staff.FirstChildOfKind(0, kTypeNote);
    const bool underNotes = note != nullptr;
    int32_t x = note ? SyllableXFor(*note) : staff.GetContentLeft();
    const int32_t y = LyricLineY(staff);
    const int64_t edge = staff.GetRight();
    // The last syllable's average character width: how wide the next one
    // will come out, on a staff without notes.
    int64_t charWidth = 0;
    cPObjPoint *last = nullptr;
    while (pos < length && !IsLineBreak(text[pos])) {
        if (text[pos] <= 32) {
            ++pos;
            continue;
        }
        const size_t start = pos, end = SyllableEnd(text, length, pos);
        // Once the staff's notes are all taken the line goes on under the
        // notes of the system after it, and where the next syllable would
        // run past the staff's end, in a system of its own: a syllable past
        // the edge runs off the page.  Each staff takes one syllable at
        // least, so a word wider than a whole staff still ends.
        const bool notesTaken = underNotes && !note && systemAfter;
        if (last && (notesTaken || (!note && x + charWidth * int64_t(end - start) > edge))) {
            goesOn = true;
            return last;
        }
        pos = end;
        auto *syllable = dynamic_cast<TextObject *>(NewById(kLyricSyllableId));
        if (!syllable) return last;
        syllable->PlaceIn(&staff, x, y);
        if (!staff.Adopt(std::unique_ptr<TextObject>(syllable))) return last;
        syllable->SetTextN(text + start, uint32_t(pos - start));
        gDocumentFlags |= kDocumentModified;
        last = syllable;
        const int32_t right = syllable->GetRight();
        // A long syllable covers the notes under it; the next one goes to
        // the first note it leaves free.
        if (note) {
            do {
                note = note->NextSibling(note, 0, kTypeNote, 0);
            } while (note && note->GetTimeX() < right);
        }
        const int32_t width = right - syllable->GetLeft();
        charWidth = width / int32_t(pos - start);
        if (note) {
            // Under notes closer together than the syllables are wide, the
            // next syllable still starts an average character's width after
            // this one: the words stay apart ("hear the", not "hearthe").
            const int64_t clear = int64_t(right) + charWidth;
            x = int32_t(std::clamp<int64_t>(std::max<int64_t>(SyllableXFor(*note), clear), INT32_MIN, INT32_MAX));
        } else {
            x = Saturate(int64_t(right) + 2 * int64_t(width) / int32_t(pos - start));
        }
    }
    return last;
}

void ScoreObject::EnterLyrics(const char16_t *text) {
    if (!text) return;
    size_t length = 0;
    while (text[length]) ++length;
    size_t pos = 0;
    cPObjPoint *system = FirstChildOfKind(0, kTypeStaff);
    cPObjPoint *lastSyllable = nullptr;
    while (system && pos < length) {
        cPObjOwnBase *staff = LyricStaffOf(system);
        if (!staff) {
            // A system without staffs takes no line; the next one does.
            system = system->NextOfSameKind(0);
            continue;
        }
        bool goesOn = false;
        if (cPObjPoint *made = EnterLyricLine(*staff, text, length, pos, system->NextOfSameKind(0) != nullptr, goesOn))
            lastSyllable = made;
        // A line that goes on takes the next system's notes before the next
        // line of the text does.
        while (!goesOn && pos < length && IsLineBreak(text[pos])) ++pos;
        // Leading blank lines do not use up a system.
        if (pos >= length || !lastSyllable) continue;
        cPObjPoint *next = system->NextOfSameKind(0);
        if (!next) next = AppendSystemBelow(*system, *lastSyllable);
        system = next;
    }
}

cPObjPoint *ScoreObject::AppendSystemBelow(cPObjPoint &system, cPObjPoint &lastSyllable) {
    cPObjPoint *made = cPObjPoint::NewSameClassNamed(&system);
    if (!made) return nullptr;
    const int32_t bottom = std::max(system.GetBounds()->Bottom(), lastSyllable.GetBounds()->Bottom());
    made->PlaceIn(this, system.GetX(), bottom + kNewSystemGap);
    if (!Adopt(std::unique_ptr<cPObjPoint>(made))) return nullptr;
    gDocumentFlags |= kDocumentModified | kDocumentNeedsPagination;
    return made;
}

void ScoreObject::AlignLyricLine() {
    cPObjPoint *selected = EditSession().selected;
    if (!selected || selected->GetTypeId() != kLyricSyllableId) return;
    const uint16_t index = selected->GetOrdinalOfKind(0, 0);
    if (index == kNoChildIndex) return;
    const int32_t y = selected->GetY();
    // Collected first: a moved child may change its place among its siblings.
    std::vector<cPObjPoint *> later;
    cPObjPoint *found = nullptr;
    for (uint16_t at = selected->FindSiblingFrom(uint16_t(index + 1), kLyricSyllableId, 0, &found);
         at != kNoChildIndex && found; at = selected->FindSiblingFrom(uint16_t(at + 1), kLyricSyllableId, 0, &found))
        later.push_back(found);
    for (cPObjPoint *syllable : later) {
        syllable->InvalidateBefore();
        syllable->SetY(y);
        syllable->InvalidateAfter();
    }
    if (!later.empty()) gDocumentFlags |= kDocumentModified;
}
