// Texts and lyrics: the music character, chord names, lines, free and
// static texts, the sung text under a staff and the metronome mark.
#pragma once

#include "document/base_classes.h"
#include "notation/symbol_class_template.h"

PELMORA_SYMBOL_CLASS(MusicChar, 175, CharObject);
PELMORA_SYMBOL_CLASS(ChordText, 176, TextObject);
PELMORA_SYMBOL_CLASS(MusicLine, 177, cLineObject);
PELMORA_SYMBOL_CLASS(MusicText, 178, TextFontObject);
PELMORA_SYMBOL_CLASS(MusicSing, 179, TextObject);
PELMORA_SYMBOL_CLASS(MusicStaticText, 180, StaticTextObject);
PELMORA_SYMBOL_CLASS(MMSym, 128, MusicStaticText);
