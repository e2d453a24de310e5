// Page-break and block marks: the page break a score is paginated by and the
// block mark of staffs and systems.  The staff family (181 cStaffBase, 183
// cMObjBrace, 184 StaffObject) and the score (186 ScoreObject) stand a layer
// above, in staves/: their classes plug their makers into the catalogue
// (SetSymbolMaker).
#pragma once

#include "document/base_classes.h"
#include "notation/symbol_class_template.h"

PELMORA_SYMBOL_CLASS(cMusicPageBreak, 182, cPObjFmtBreak);
// The block mark of staffs and systems: it always spans the whole height of
// the staff or system it marks, so moves follow it horizontally only.
PELMORA_SYMBOL_CLASS_BODY(cMusicBlock, 185, cPObjBlockMark) {
public:
    cMusicBlock() { followY = 0; }
    // A bar line's measure mark that goes is forgotten by the bar lines.
    ~cMusicBlock() override;
    // From one line above its owner's top edge to one line below its bottom.
    bool OnInsert() override;
};
