// The native half of the test folders: the system's temporary folder, the
// variable that hands a test program's folder on, and removing a tree.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "foundation/file_io.h"
#include "foundation/text_util.h"
#include "platform/op_sys.h"
#include "tests/test_support.h"

namespace test {

std::u16string SystemTempFolder() {
    const char *tmp = std::getenv("TMPDIR");
    return FromUtf8(tmp && *tmp ? tmp : "/tmp") + u"\\";
}

uint32_t ProcessNumber() { return uint32_t(getpid()); }

std::u16string EnvironmentValue(const char16_t *name) {
    const char *value = std::getenv(ToUtf8(name).c_str());
    return value ? FromUtf8(value) : std::u16string();
}

void SetEnvironmentValue(const char16_t *name, const std::u16string &value) {
    setenv(ToUtf8(name).c_str(), ToUtf8(value).c_str(), 1);
}

// In the process: most fixtures empty a folder at their start and remove
// it at their end, and a shell and rm started for each, from a program of
// the sanitizers' size, cost more than the test.
void RemoveTree(const std::u16string &folder) {
    std::error_code ignored;
    std::filesystem::remove_all(FsPath(folder), ignored);
}

void HandleWaitingMessages() {}

}  // namespace test
