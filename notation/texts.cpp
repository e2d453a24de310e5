// Texts and lyrics: everything they answer today comes from the text bases
// of the document layer and the catalogue; what they do on the score goes
// here.
#include "notation/texts.h"
