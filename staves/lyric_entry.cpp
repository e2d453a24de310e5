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

cPObjPoint *ScoreObject::EnterLyricLine(cPObjOwnBase &staff, const char16_t *text, size_t length, size_t &pos) {
    cPObjPoint *note = staff.FirstChildOfKind(0, kTypeNote);
    int32_t x = note ? SyllableXFor(*note) : staff.GetContentLeft();
    const int32_t y = LyricLineY(staff);
    cPObjPoint *last = nullptr;
    while (pos < length && !IsLineBreak(text[pos])) {
        if (text[pos] <= 32) {
            ++pos;
            continue;
        }
        // A hyphen ends its syllable and stays with it.
        const size_t start = pos;
        while (pos < length && text[pos] > 32) {
            if (text[pos++] == u'-') break;
        }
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
        if (note) {
            // Under notes closer together than the syllables are wide, the
            // next syllable still starts an average character's width after
            // this one: the words stay apart ("hear the", not "hearthe").
            const int64_t clear = int64_t(right) + width / int32_t(pos - start);
            x = int32_t(std::clamp<int64_t>(std::max<int64_t>(SyllableXFor(*note), clear), INT32_MIN, INT32_MAX));
        } else {
            x = right + 2 * width / int32_t(pos - start);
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
        if (cPObjPoint *made = EnterLyricLine(*staff, text, length, pos)) lastSyllable = made;
        while (pos < length && IsLineBreak(text[pos])) ++pos;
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
