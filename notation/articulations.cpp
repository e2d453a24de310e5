// Articulations and dots: everything they answer today comes from the
// attachment base and the catalogue; what they do on the score goes here.
#include "notation/articulations.h"
