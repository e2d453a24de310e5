// Dynamics and slurs: the dynamic marks and the pedal, octave and simile
// marks drawn as glyphs, and the slur and hairpins drawn between two points.
#pragma once

#include "document/base_classes.h"
#include "notation/glyph_symbols.h"
#include "notation/symbol_class_template.h"

PELMORA_SYMBOL_CLASS(ArticSlur, 37, ScaledObject);
PELMORA_SYMBOL_CLASS(DynamicCres, 149, ScaledObject);
PELMORA_SYMBOL_CLASS(DynamicDim, 150, DynamicCres);

PELMORA_SYMBOL_CLASS(DynamicF, 140, MusicBitMap);
PELMORA_SYMBOL_CLASS(DynamicMF, 139, DynamicF);
PELMORA_SYMBOL_CLASS(DynamicFF, 141, DynamicF);
PELMORA_SYMBOL_CLASS(DynamicFFF, 142, DynamicF);
PELMORA_SYMBOL_CLASS(DynamicMP, 143, DynamicF);
PELMORA_SYMBOL_CLASS(DynamicP, 144, DynamicF);
PELMORA_SYMBOL_CLASS(DynamicPP, 145, DynamicF);
PELMORA_SYMBOL_CLASS(DynamicPPP, 146, DynamicF);
PELMORA_SYMBOL_CLASS(DynamicSf, 147, DynamicF);
PELMORA_SYMBOL_CLASS(DynamicFz, 148, DynamicF);
PELMORA_SYMBOL_CLASS(Simile1, 161, DynamicF);
PELMORA_SYMBOL_CLASS(TextPedal, 162, DynamicF);
PELMORA_SYMBOL_CLASS(TextPedalUp, 163, DynamicF);
PELMORA_SYMBOL_CLASS(Text8va, 164, DynamicF);
PELMORA_SYMBOL_CLASS(Text8vb, 165, DynamicF);
