// Where the tests of real MIDI files find them: the example files that the
// mma package installs with its documentation, and the ABC examples of the
// abcmidi package that abc2midi turns into MIDI files.
#pragma once

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>
#include <vector>

#include "foundation/file_io.h"
#include "tests/test_support.h"

namespace test {

inline const char *const kMmaExamples = "/usr/share/doc/mma/examples";
inline const char *const kAbcExamples = "/usr/share/doc/abcmidi/examples";

// The files under the folder, at any depth, with one of the extensions, in
// name order.
inline std::vector<std::filesystem::path> FilesIn(const std::filesystem::path &folder,
                                                  std::initializer_list<const char *> extensions) {
    namespace fs = std::filesystem;
    std::vector<fs::path> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        for (const char *ext : extensions)
            if (it->is_regular_file() && it->path().extension() == ext) found.push_back(it->path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// A new temporary folder of the tests, as a path.
inline std::filesystem::path TempFolder(const char *name) {
    return std::filesystem::path(::PlatformPath(MakeTempFolder(name).c_str()));
}

}  // namespace test
