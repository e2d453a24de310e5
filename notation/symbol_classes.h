// The music classes, ids 17 to 186, family by family: one header per family
// holds its bases and its classes, one line each by the naming template
// (symbol_class_template.h), and its .cpp what the family does on the
// score.  This header gathers them for the code that walks every family.
#pragma once

#include "notation/articulations.h"
#include "notation/attachments.h"
#include "notation/bar_lines.h"
#include "notation/beams.h"
#include "notation/chords.h"
#include "notation/clefs.h"
#include "notation/dynamics.h"
#include "notation/glyph_symbols.h"
#include "notation/grace_notes.h"
#include "notation/key_signatures.h"
#include "notation/metronome_marks.h"
#include "notation/notes.h"
#include "notation/old_groups.h"
#include "notation/page_marks.h"
#include "notation/repeats.h"
#include "notation/rests.h"
#include "notation/symbol_class_template.h"
#include "notation/texts.h"
#include "notation/tie_groups.h"
#include "notation/ties.h"
#include "notation/time_signatures.h"
#include "notation/tuplets.h"
#include "notation/two_ended.h"
