// Page-break and block marks: where a block mark stands in what it marks.
#include "notation/page_marks.h"

#include "notation/bar_lines.h"

cMusicBlock::~cMusicBlock() { BaseBar::ForgetMeasureBlock(this); }

bool cMusicBlock::OnInsert() {
    if (cPObjOwnBase *marked = FindOwner(0, 0)) {
        // The edges, not the height field: a staff's header clef reaches
        // above and below its five lines.
        const int32_t top = marked->GetTop();
        y = top - 1;
        SetSize(width, marked->GetBottom() - top + 3);
    }
    return cPObjBlockMark::OnInsert();
}
