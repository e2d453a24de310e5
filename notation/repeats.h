// Repeats and endings: the navigation marks (signs, coda, da capo and dal
// segno texts, fine) and the ending brackets.  A bar line holds those of its
// measure (bar_lines.h).
#pragma once

#include "document/base_classes.h"
#include "notation/glyph_symbols.h"
#include "notation/symbol_class_template.h"

PELMORA_SYMBOL_CLASS(Sign1, 151, MusicBitMap);
PELMORA_SYMBOL_CLASS(Sign2, 152, Sign1);
PELMORA_SYMBOL_CLASS(Coda, 153, Sign1);
PELMORA_SYMBOL_CLASS(TextDS, 154, Sign1);
PELMORA_SYMBOL_CLASS(TextDC, 155, Sign1);
PELMORA_SYMBOL_CLASS(TextFine, 156, Sign1);
PELMORA_SYMBOL_CLASS(TextDSFine, 157, Sign1);
PELMORA_SYMBOL_CLASS(TextDCFine, 158, Sign1);
PELMORA_SYMBOL_CLASS(TextDSCoda, 159, Sign1);
PELMORA_SYMBOL_CLASS(TextDCCoda, 160, Sign1);
PELMORA_SYMBOL_CLASS(RepeatEnding12, 173, cLineObject);
PELMORA_SYMBOL_CLASS(RepeatDrawEnding, 174, RepeatEnding12);
