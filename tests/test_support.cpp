/*
 * Gives each test program one private folder tree and small helpers for files and texts. Root()
 * settles on the folder at its first use, and MakeTempFolder, TempFolderOnce and RemoveTempRoot
 * build on that one shared record. The first use needs the operating-system object, since it
 * creates the folder. Paths stay in program form with backslashes, and FsPath converts them where
 * the standard library takes over. The seed, export and row-slice helpers take their settings from
 * environment variables.
 */
#include "tests/test_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "foundation/file_io.h"
#include "foundation/text_util.h"
#include "platform/op_sys.h"

namespace test {

// The cast is unchecked: gOpSys must already point to a cOpSysVirtual, as it does while the test
// main runs the tests.
cOpSysVirtual &OpSys() { return *static_cast<cOpSysVirtual *>(gOpSys); }

// The halves of the temporary folders: tests/test_support_win.cpp and
// tests/test_support_posix.cpp.  The system's temporary folder ends in a
// backslash; an unset variable reads as "".
std::u16string SystemTempFolder();
uint32_t ProcessNumber();
std::u16string EnvironmentValue(const char16_t *name);
void SetEnvironmentValue(const char16_t *name, const std::u16string &value);

namespace {

// What a test program hands the programs it starts: the folder they make
// their own inside.
constexpr char16_t kInheritedRoot[] = u"PELMORA_TEST_TEMP_ROOT";

struct sTempRoot {
    std::u16string path;
    bool inherited = false;
};

sTempRoot &Root() {
    static sTempRoot root = [] {
        sTempRoot made;
        const std::u16string parent = EnvironmentValue(kInheritedRoot);
        made.inherited = !parent.empty();
        made.path = made.inherited ? parent + u"child-" + FormatUnsigned(ProcessNumber()) + u"\\"
                                   : SystemTempFolder() + u"pelmora-tests-" + FormatUnsigned(ProcessNumber()) + u"\\";
        // Only the outermost program sets the variable. A child leaves it alone, so a grandchild's
        // folder lands beside the child's, directly under the outermost root.
        if (!made.inherited) SetEnvironmentValue(kInheritedRoot, made.path);
        OpSys().CreateFolder(made.path);
        return made;
    }();
    return root;
}

}  // namespace

const std::u16string &TempRoot() { return Root().path; }

void RemoveTempRoot() {
    if (!Root().inherited) RemoveTree(Root().path);
}

// Emptying comes first because an earlier test may have used the same name; a second call
// therefore discards what the first caller wrote.
std::u16string MakeTempFolder(const char *name) {
    std::u16string folder = TempRoot() + WidenAscii(name) + u"\\";
    RemoveTree(folder);
    OpSys().CreateFolder(folder);
    return folder;
}

std::u16string TempFolderOnce(const char *name) {
    static std::map<std::string, std::u16string> made;
    auto found = made.find(name);
    if (found == made.end()) found = made.emplace(name, MakeTempFolder(name)).first;
    return found->second;
}

// The search resumes one character after each hit, so "aa" is found twice in "aaa". An empty piece
// matches at every position including the end, giving the length plus one.
size_t Occurrences(const std::string &text, const std::string &piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

std::string Utf16LeBytes(const std::u16string &text, bool byteOrderMark) {
    std::string bytes = byteOrderMark ? std::string("\xFF\xFE", 2) : std::string();
    for (char16_t c : text) bytes += Le16Bytes(c);
    return bytes;
}

std::string ReadFileBytes(const std::u16string &path) {
    std::string bytes;
    ReadWholeFile(path.c_str(), bytes);
    return bytes;
}

bool FileExists(const std::u16string &path) {
    FILE *f = OpenFileWide(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

void WriteFileBytes(const std::u16string &path, const std::string &bytes) {
    FILE *f = OpenFileWide(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// The error_code overloads keep a missing folder from throwing: the list is then empty. Sorting is
// needed because directory iteration has no specified order.
std::vector<std::u16string> FolderEntries(const std::u16string &folder) {
    std::vector<std::u16string> names;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(FsPath(folder), ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::u8string name = it->path().filename().u8string();
        names.push_back(FromUtf8(std::string(name.begin(), name.end())));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> SplitLines(const std::string &text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // The end > start test keeps an empty line from looking at the character before its own start.
    // "a\r\n\nb" gives "a", "" and "b".
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start - (end > start && text[end - 1] == '\r')));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::vector<std::string> SplitFields(const std::string &line) {
    std::vector<std::string> fields;
    size_t from = 0;
    // Quotes have no special meaning. "a,,b" gives three fields, a trailing comma adds an empty
    // last one, and an empty line is one empty field.
    for (size_t comma; (comma = line.find(',', from)) != std::string::npos; from = comma + 1)
        fields.push_back(line.substr(from, comma - from));
    fields.push_back(line.substr(from));
    return fields;
}

void KeepForCheck(const std::u16string &path, const char *name) {
#if defined(_WIN32)
    const char *folder = std::getenv("PELMORA_EXPORTS");
    if (!folder || !*folder) return;
    // A Unix path: under Wine the Unix root is drive Z:.
    std::u16string target = FromUtf8(std::string(folder) + "/" + name);
    // The drive is added while the leading slash can still be recognised, before the loop turns
    // slashes into backslashes.
    if (!target.empty() && target[0] == u'/') target = u"Z:" + target;
    for (char16_t &c : target)
        if (c == u'/') c = u'\\';
    WriteFileBytes(target, ReadFileBytes(path));
#else
    (void)path;
    (void)name;
#endif
}

void KeepAsFuzzSeed(const char *target, const char *relative, const std::string &bytes) {
    const char *corpora = std::getenv("PELMORA_FUZZ_SEEDS");
    if (!corpora || !*corpora) return;
    std::u16string path = FromUtf8(std::string(corpora) + "/" + target + "/" + relative);
    for (char16_t &c : path)
        if (c == u'/') c = u'\\';
    WriteFileBytes(path, bytes);
}

void KeepAsScoreSeed(const char *relative, char form, const std::string &bytes) {
    // The count-and-character constructor keeps a form of 0 as a real first byte.
    KeepAsFuzzSeed("music_score", relative, std::string(1, form) + bytes);
}

std::u16string SourcePath(const char *relative) {
    std::u16string path = FromUtf8(std::string(PELMORA_SOURCE_DIR) + "/" + relative);
#if defined(_WIN32)
    if (!path.empty() && path[0] == u'/') path = u"Z:" + path;
#endif
    for (char16_t &c : path)
        if (c == u'/') c = u'\\';
    return path;
}

std::filesystem::path FsPath(const std::u16string &path) {
#if defined(_WIN32)
    return std::filesystem::path(path);
#else
    return std::filesystem::path(PlatformPath(path.c_str()));
#endif
}

bool RowInSlice(size_t row) {
    // The setting is parsed once per run. "4+6" gives every 4 and offset 6 % 4 = 2, so rows 2, 6
    // and 10 run; a value of 0 or no number is raised to 1, which takes every row.
    static const std::pair<size_t, size_t> slice = [] {
        const char *setting = std::getenv("PELMORA_TABLE_SLICE");
        size_t every = 1, offset = 0;
        if (setting && *setting) {
            char *end = nullptr;
            every = std::max<size_t>(1, size_t(std::strtoul(setting, &end, 10)));
            if (end && *end == '+') offset = size_t(std::strtoul(end + 1, nullptr, 10)) % every;
        }
        return std::pair{every, offset};
    }();
    return row % slice.first == slice.second;
}

std::string Narrow(const std::u16string &s) { return ToUtf8(s); }

}  // namespace test
