// Repeats and endings: everything the navigation marks and ending brackets
// answer today comes from their bases and the catalogue, and the bar line
// that holds them (bar_lines.cpp); what they do on the score goes here.
#include "notation/repeats.h"
