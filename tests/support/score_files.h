// A score saved and opened again in both of its file forms, the score file
// and the text form, in a folder of the test's: the save's bytes, the
// opening, and the check that a score reopens as it was saved.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "document/point_symbol.h"
#include "foundation/ascii_file.h"
#include "staves/score_object.h"
#include "tests/test_support.h"

namespace test {

// The file of the form in the folder.
inline std::u16string ScoreFilePath(const std::u16string &folder, bool text) {
    return folder + (text ? u"score.txt" : u"score.pmr");
}

// The score saved in the form; answers the bytes written.
inline std::string SaveScore(ScoreObject &score, const std::u16string &folder, bool text) {
    const std::u16string path = ScoreFilePath(folder, text);
    if (text)
        EXPECT_EQ(score.ExportTextFile(path.c_str(), nullptr), RC_OK);
    else
        EXPECT_EQ(cPObjPoint::SaveFile(&score, path.c_str(), nullptr), 0);
    return ReadFileBytes(path);
}

// The score opened from the file of the form (what SaveScore wrote, or
// bytes a test put there).
inline void OpenScore(ScoreObject &score, const std::u16string &folder, bool text) {
    const std::u16string path = ScoreFilePath(folder, text);
    if (text) {
        const std::string bytes = ReadFileBytes(path);
        cAsciiFile reader(bytes.data(), bytes.size());
        ASSERT_EQ(score.LoadText(reader, path.c_str()), 0);
    } else {
        ASSERT_EQ(score.LoadFile(path.c_str()), 0);
    }
}

// Saved in the form and opened `rounds` times: the notes played (as
// `played` lists them) and every save are those of the first save, which
// is answered.
inline std::string ExpectReopensAsSaved(ScoreObject &score, const std::u16string &folder, bool text,
                                        const std::function<std::string()> &played, int rounds = 1) {
    SCOPED_TRACE(text ? "text form" : "score file");
    const std::string notes = played();
    const std::string first = SaveScore(score, folder, text);
    for (int round = 1; round <= rounds; ++round) {
        SCOPED_TRACE(round);
        OpenScore(score, folder, text);
        EXPECT_EQ(played(), notes);
        const std::string again = SaveScore(score, folder, text);
        size_t at = 0;
        while (at < again.size() && at < first.size() && again[at] == first[at]) ++at;
        EXPECT_TRUE(again == first) << "a save after opening changed at byte " << at << " of " << first.size()
                                    << (text ? "\n" + first.substr(at / 80 * 80, 240) : std::string());
    }
    return first;
}

}  // namespace test
