// The "Set Tempo" dialog (ScoreObject::TempoDialog): the score's tempo and
// play-repeats switch, set while a metronome beats at the tempo under the
// slider.  Its event handler, TempoDialogEvent, is the one every tempo
// dialog shares.
#pragma once

#include "notation/metronome_marks.h"
