// Helpers shared by the unit tests of both builds.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

class cOpSysVirtual;

namespace test {

// The operating-system object the test main built.
cOpSysVirtual &OpSys();

// A fresh, empty folder for one test, as a program path ending in a backslash.
std::u16string MakeTempFolder(const char *name);
// The folder `name` of the test program's run: made empty at its first call,
// the same folder (with what the tests left in it) at every later one.
std::u16string TempFolderOnce(const char *name);
// Deletes a folder (a program path ending in a backslash) with all it holds.
void RemoveTree(const std::u16string &folder);
// The test program's own folder under the system's temporary folder, which
// holds every folder above; made at the first call.  A program started by
// another test program (a death test's child) makes its folder inside its
// parent's, which the parent removes.
const std::u16string &TempRoot();
// Removes the program's folder with all it holds, unless a parent's holds
// it; the test main calls it once the tests have run.
void RemoveTempRoot();

// Bytes of a file ("" when missing) and whether it exists.
std::string ReadFileBytes(const std::u16string &path);
bool FileExists(const std::u16string &path);
void WriteFileBytes(const std::u16string &path, const std::string &bytes);
// Writes the bytes as the file `name` in the folder; answers its path.
inline std::u16string FileWithBytes(const std::u16string &folder, const char16_t *name, const std::string &bytes) {
    std::u16string path = folder + name;
    WriteFileBytes(path, bytes);
    return path;
}
// A list of names, of files or of anything a test lists in order.
using Names = std::vector<std::u16string>;
// Keys and their values, as a settings or language file holds them.
using Keys = std::map<std::u16string, std::u16string>;

// The names of the files and folders in a folder, sorted: what a save left
// behind beside its file.
std::vector<std::u16string> FolderEntries(const std::u16string &folder);

// A file of the source tree ("resources/pelmora_5a.ttf") as a program path;
// under Wine the Unix root is drive Z:.
std::u16string SourcePath(const char *relative);

// Writes the bytes as a seed of the score fuzz target (under
// "music_score/" of the corpora) when PELMORA_FUZZ_SEEDS names the corpora's
// folder; the first byte says the form (0 binary, 1 text).
void KeepAsScoreSeed(const char *relative, char form, const std::string &bytes);
// Writes the bytes as the seed `relative` of the fuzz target `target` when
// PELMORA_FUZZ_SEEDS names the corpora's folder.
void KeepAsFuzzSeed(const char *target, const char *relative, const std::string &bytes);

// Leaves a file that the program wrote under Wine (a MIDI export, say) for
// the independent reader that scripts/run-tests runs after the Windows
// tests (ExportedFiles in tests/midi/real_files_posix_test.cpp): copies it
// as `name` into the folder PELMORA_EXPORTS names.  Does nothing natively
// or without the setting.
void KeepForCheck(const std::u16string &path, const char *name);

// A program path as the standard library's file functions take it.
std::filesystem::path FsPath(const std::u16string &path);

// The lines of a text, each without its '\n' (nor a '\r' before it); a last
// line without a line end counts too.
std::vector<std::string> SplitLines(const std::string &text);

// The fields of a line between its commas (a CSV list's row), empty ones
// too: a line without a comma is one field.
std::vector<std::string> SplitFields(const std::string &line);

// How often `piece` stands in the text, overlapping runs counted.
size_t Occurrences(const std::string &text, const std::string &piece);

// A 16-bit value as its two bytes, low byte first.
inline std::string Le16Bytes(uint16_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; }
// A text as UTF-16 file bytes, low byte first, behind the byte order mark
// FF FE unless told otherwise.
std::string Utf16LeBytes(const std::u16string &text, bool byteOrderMark = true);

// The value of a hexadecimal digit, -1 for any other character.
template <class tChar>
int HexDigitValue(tChar c) {
    if (c >= tChar('0') && c <= tChar('9')) return int(c - tChar('0'));
    if (c >= tChar('a') && c <= tChar('f')) return int(c - tChar('a')) + 10;
    if (c >= tChar('A') && c <= tChar('F')) return int(c - tChar('A')) + 10;
    return -1;
}

// A text the program answers, "<null>" for none: readable in an assertion.
inline std::u16string S(const char16_t *text) { return text ? std::u16string(text) : std::u16string(u"<null>"); }

// Whether the run takes the row of a long generated table.  Every row
// natively; the Windows run, whose native twin took them all, takes every
// n-th row where PELMORA_TABLE_SLICE=n is set (n > 1), starting at a row
// that the setting's optional "+k" offset gives.
bool RowInSlice(size_t row);

// UTF-16 literal helpers for readable assertions.
std::string Narrow(const std::u16string &s);

// The messages waiting for this thread's windows, handled as the program's
// loop handles them (a window posts some to itself); natively nothing
// waits, since a headless window handles what it posts at once.
void HandleWaitingMessages();

}  // namespace test
