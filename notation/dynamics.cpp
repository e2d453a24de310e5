// Dynamics and slurs: everything they answer today comes from the glyph
// and scaled bases and the catalogue; what they do on the score goes here.
#include "notation/dynamics.h"
