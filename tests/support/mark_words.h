// The words that write a line of measures and the marks of its bar lines,
// as the tests of repeats, endings and jumps spell a piece: "M" a measure,
// "|", "|:", ":|" and "||" bar lines, and the marks that stand at the bar
// line before them.  Each word names the class of the symbol (or the tool)
// that makes it.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "notation/symbol_classes.h"

namespace test {

// The words of a line, blank separated.
inline std::vector<std::string> MarkWords(const char *line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The class of a bar line's word; 0 for every other word.
inline int16_t BarWordClass(const std::string &w) {
    if (w == "|") return Bar::kClassId;
    if (w == "|:") return BarLeftRepeat::kClassId;
    if (w == ":|") return BarRightRepeat::kClassId;
    if (w == "||") return BarDouble::kClassId;
    return 0;
}

// The class of a mark's word that is no bar line (an ending, a sign, a
// navigation text); 0 for every other word.
inline int16_t MarkWordClass(const std::string &w) {
    if (w == "1.") return RepeatEnding12::kClassId;
    if (w == "Segno") return Sign1::kClassId;
    if (w == "Coda") return Coda::kClassId;
    if (w == "Fine") return TextFine::kClassId;
    if (w == "DCFine") return TextDCFine::kClassId;
    if (w == "DSCoda") return TextDSCoda::kClassId;
    return 0;
}

}  // namespace test
