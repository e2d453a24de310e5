// Rests: everything but their spelling of a duration comes from the glyph
// base and the catalogue (rests.cpp).
#pragma once

#include "notation/glyph_symbols.h"
#include "notation/symbol_class_template.h"

PELMORA_SYMBOL_CLASS(Rest116, 74, MusicBitMap);
PELMORA_SYMBOL_CLASS(Rest164, 72, Rest116);
PELMORA_SYMBOL_CLASS(Rest132, 73, Rest116);
PELMORA_SYMBOL_CLASS(Rest18, 75, Rest116);
PELMORA_SYMBOL_CLASS(Rest14, 76, Rest116);
PELMORA_SYMBOL_CLASS(Rest12, 77, Rest116);
PELMORA_SYMBOL_CLASS(Rest11, 78, Rest116);
