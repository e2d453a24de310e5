// Texts and lyrics: the music character, chord names, lines, free and
// static texts and the sung text under a staff.  The metronome mark, a
// static text in the music font, is a family of its own
// (metronome_marks.h).
#pragma once

#include "document/base_classes.h"
#include "notation/symbol_class_template.h"

PELMORA_SYMBOL_CLASS(MusicChar, 175, CharObject);
PELMORA_SYMBOL_CLASS(ChordText, 176, TextObject);
PELMORA_SYMBOL_CLASS(MusicLine, 177, cLineObject);
PELMORA_SYMBOL_CLASS(MusicText, 178, TextFontObject);
PELMORA_SYMBOL_CLASS(MusicSing, 179, TextObject);
PELMORA_SYMBOL_CLASS(MusicStaticText, 180, StaticTextObject);
