// The two-ended groups of a score as a file keeps them: what an edit left
// of a group that opening the saved file would not give back (a link
// without its begin, a begin listing a link the score does not hold, a
// grace-note group without its main note).  Shared by the tests and the
// score window's fuzz target.
#pragma once

#include <functional>
#include <string>
#include <unordered_set>

#include "document/owner_base.h"
#include "notation/grace_notes.h"
#include "notation/two_ended.h"

namespace test {

// One line for each loose end of the tree under `score`; empty when every
// group holds together.
inline std::string LooseGroupEnds(cPObjPoint *score) {
    std::unordered_set<const cPObjPoint *> held;
    std::vector<cPObjPoint *> all;
    std::function<void(cPObjPoint *)> walk = [&](cPObjPoint *p) {
        if (!p || !held.insert(p).second) return;
        all.push_back(p);
        if (cPObjOwnBase *owner = AsOwner(p))
            for (uint16_t i = 0; i < owner->GetChildSlots(); ++i) walk(owner->GetChild(i));
    };
    walk(score);
    std::string out;
    auto tell = [&out](cPObjPoint *p, const char *what) {
        std::u16string name = p->GetTypeName() ? p->GetTypeName() : u"?";
        for (char16_t c : name) out += c < 0x80 ? char(c) : '?';
        out += " at " + std::to_string(p->GetX()) + "," + std::to_string(p->GetY()) + ": " + what + "\n";
    };
    for (cPObjPoint *p : all) {
        if (auto *link = dynamic_cast<cDblEndLink *>(p)) {
            cDblEnd *begin = link->GetBegin();
            if (!begin)
                tell(p, "a link without its begin");
            else if (!held.count(begin))
                tell(p, "a link whose begin is not in the score");
            else if (begin->IndexOfLink(link) == 0xFFFF)
                tell(p, "a link its begin does not list");
        } else if (auto *begin = dynamic_cast<cDblEnd *>(p)) {
            for (uint16_t i = 0; i < begin->GetLinkCount(); ++i) {
                cDblEndLink *link = begin->GetLink(int16_t(i));
                if (!link || !held.count(link))
                    tell(p, "a begin listing a link that is not in the score");
                else if (link->GetBegin() != begin)
                    tell(p, "a begin listing a link of another group");
            }
            if (dynamic_cast<cGraceNote *>(p) && begin->GetLinkCount() == 0) tell(p, "a grace group without its note");
        }
    }
    return out;
}

}  // namespace test
