// Page-break and block marks: where a block mark stands in what it marks.
#include "notation/page_marks.h"

bool cMusicBlock::OnInsert() {
    if (cPObjOwnBase *marked = FindOwner(0, 0)) {
        y = marked->GetTop() - 1;
        SetSize(width, marked->GetSizeHeight() + 2);
    }
    return cPObjBlockMark::OnInsert();
}
