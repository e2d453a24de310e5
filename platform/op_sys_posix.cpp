/*
 * Implements the system object on POSIX calls. Paths are held with backslashes and go through
 * PlatformPath just before a system call takes them. CopyFile and DeleteFile put the cause of a
 * failure in lastError and then call ShowLastError, which reads it back through GetLastErrorCode,
 * so the cause must be stored first. A copy runs from CopyFile through CopyInto to CopyRest, and
 * the destination changes hands only at the end. Where there is no desktop to ask, fixed answers
 * or test settings stand in.
 */
#include "platform/op_sys.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/binary_file.h"
#include "foundation/char_string.h"
#include "foundation/file_io.h"
#include "foundation/file_replacement.h"
#include "foundation/path_names.h"
#include "foundation/text_util.h"

cOpSysVirtual::cOpSysVirtual(tInstanceHandle inst, tInstanceHandle prev, const char16_t *cmd)
    : cOpSysBase(cmd), instance(inst), previousInstance(prev) {
    gOpSys = this;
    if (!commandLine.empty()) {
        workingFolder = GetDirectory(StripQuotes(commandLine.c_str()));
    } else {
        char buf[4096];
        if (getcwd(buf, sizeof buf)) {
            std::u16string cwd = FromUtf8(buf);
            for (char16_t &c : cwd)
                if (c == u'/') c = u'\\';
            if (!cwd.empty() && cwd.back() != u'\\') cwd += u'\\';
            workingFolder = cwd;
        }
    }
    char exe[4096];
    // readlink writes no terminating zero, so one byte is held back and exe[n] stays inside the
    // buffer even when n is 4095. On failure programPath is left as it was.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        exe[n] = 0;
        programPath = FromUtf8(exe);
        for (char16_t &c : programPath)
            if (c == u'/') c = u'\\';
    }
    // Fixed values, not a query of the host.
    osVersion.major = 6;
    osVersion.minor = 1;
    osVersion.build = 7601;
    osVersion.platformId = 2;
    const char *user = std::getenv("USER");
    userName = FromUtf8(user ? user : "user");
    const char *tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. With neither TMPDIR nor USER set this gives
    // "/tmp\pelmora-user\".
    dataFolder = FromUtf8(tmp && *tmp ? tmp : "/tmp") + u"\\pelmora-" + userName + u"\\";
    MakeHelpViewer();
}

cOpSysVirtual::~cOpSysVirtual() = default;

const char16_t *cOpSysVirtual::GetDataFolder() {
    if (dataFolder.empty()) return FindDataFolder(usersRoot);
    // The folder is made at each call and the result is not looked at, since from the second call
    // on mkdir normally fails because the folder exists.
    std::string native = PlatformPath(dataFolder.c_str());
    ::mkdir(native.c_str(), 0777);
    return TempStringOf(dataFolder);
}

const char16_t *cOpSysVirtual::SetWorkingFolder(const char16_t *path) { return cOpSysBase::SetWorkingFolder(path); }

// Folder names here are case-sensitive: the text is already spelled as stored.
const char16_t *cOpSysVirtual::GetStoredPathName(const char16_t *path) { return TempStringOf(StripQuotes(path)); }

// No window here has a resolution: the first line is the version alone.
const char16_t *cOpSysVirtual::GetSystemInfo(eCommandLineForm form) {
    return ComposeSystemInfo(GetOsVersionText(), userLanguageId, form);
}

const char16_t *cOpSysVirtual::LoadString(uint32_t id) { return cOpSysBase::LoadString(id); }
tAccelHandle cOpSysVirtual::LoadAccelerators(const char16_t *) { return nullptr; }
int32_t cOpSysVirtual::RunMessageLoop(cViewPortTop *window) { return cOpSysBase::RunMessageLoop(window); }
tStatus cOpSysVirtual::CloseMainWindow() { return RC_OK; }

tStatus cOpSysVirtual::Wait(uint32_t milliseconds) {
    if (milliseconds) ::usleep(useconds_t(milliseconds) * 1000);
    return RC_OK;
}

tStatus cOpSysVirtual::Shutdown() {
    // The viewer is deleted while the log session is still open; the next call ends that session.
    DeleteHelpViewer();
    SaveSettingsAndEndSession();
    return RC_OK;
}

// No font table is touched: a path that is not empty counts as removed.
tStatus cOpSysVirtual::RemoveFontFile(const char16_t *path) { return path && *path ? RC_OK : RC_FAIL; }

namespace {
// Copies what is left of `in` to the end of `out`; false with errno set at
// the first read or write that fails.  A write cut short (the disk filled
// on the way) is taken up again, so that the next one names the cause.
bool CopyRest(int in, int out) {
    char buf[65536];
    for (;;) {
        ssize_t got = ::read(in, buf, sizeof buf);
        // A signal arrived before any byte was moved, so repeating the call loses and doubles
        // nothing.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        // If write takes 40000 of 65536 bytes, the next round writes the remaining 25536 from buf
        // + 40000.
        for (ssize_t put = 0; put < got;) {
            ssize_t n = ::write(out, buf + put, size_t(got - put));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return false;
            if (n == 0) {
                // A write of 0 bytes sets no errno, so a cause is supplied for the caller to
                // report.
                errno = ENOSPC;
                return false;
            }
            put += n;
        }
    }
}

// Writes the rest of `in` into the replacement's new file and puts it in
// the target's place; false with the system error at the first failure.
bool CopyInto(int in, cFileReplacement &replacement, int &error) {
    // Without O_CREAT the file must already exist, so Begin has to succeed before this is called.
    int out = ::open(PlatformPath(replacement.GetPath().c_str()).c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    // The bytes are on the disk before the copy takes the old one's place.
    bool ok = out >= 0 && CopyRest(in, out) && (replacement.IsInPlace() || ::fsync(out) == 0);
    // Taken before close, which could overwrite errno.
    if (!ok) error = errno;
    // close can still report a failed write. It counts only when all went well so far, so the
    // first error is the one kept.
    if (out >= 0 && ::close(out) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && !replacement.Commit()) {
        ok = false;
        error = replacement.GetSystemError();
    }
    return ok;
}
}  // namespace

// Each copy goes through the replacement, whether or not kCopyWhole is set.
tStatus cOpSysVirtual::CopyFile(const char16_t *destination, const char16_t *source, uint32_t flags) {
    const bool named = source && *source;
    int in = named ? ::open(PlatformPath(source).c_str(), O_RDONLY | O_CLOEXEC) : -1;
    // With no source name no call was made and errno means nothing, so ENOENT is set by hand.
    lastError = in < 0 ? (named ? errno : ENOENT) : 0;
    // Removes an unfinished copy: the destination stays as it was.
    cFileReplacement replacement(destination);
    bool ok = false;
    if (in >= 0) {
        if (!(flags & 1) && FileExists(destination) == RC_OK)
            lastError = EEXIST;
        else if (!replacement.Begin())
            lastError = replacement.GetSystemError();
        else
            ok = CopyInto(in, replacement, lastError);
        ::close(in);
    }
    if (ok) return RC_OK;
    // Keeps a failure from being shown with code 0, which stands for no error.
    if (!lastError) lastError = EIO;
    ShowLastError(nullptr);
    return RC_FAIL;
}

tStatus cOpSysVirtual::DeleteFile(const char16_t *path) {
    if (path && *path && ::unlink(PlatformPath(path).c_str()) == 0) return RC_OK;
    lastError = path && *path ? errno : ENOENT;
    ShowLastError(nullptr);
    return RC_FAIL;
}

tStatus cOpSysVirtual::FileExists(const char16_t *pattern) {
    if (!pattern || !*pattern) return RC_FAIL;
    glob_t g;
    // Plain names and wildcard patterns take the same way, and a folder matches too. Order is
    // irrelevant because only the count is used.
    int r = ::glob(PlatformPath(pattern).c_str(), GLOB_NOSORT, nullptr, &g);
    bool found = r == 0 && g.gl_pathc > 0;
    if (r == 0) ::globfree(&g);
    return found ? RC_OK : RC_FAIL;
}

tStatus cOpSysVirtual::IsFolder(const char16_t *path) {
    struct stat st;
    if (path && ::stat(PlatformPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return RC_OK;
    return RC_FAIL;
}

tStatus cOpSysVirtual::CreateFolder(const std::u16string &path) {
    // Makes one level only. A folder that already exists answers RC_FAIL, and lastError is not
    // changed.
    return ::mkdir(PlatformPath(path.c_str()).c_str(), 0777) == 0 ? RC_OK : RC_FAIL;
}

uint32_t cOpSysVirtual::GetFileAttributes(const char16_t *path) {
    struct stat st;
    // All bits set means no attributes could be read. Otherwise a writable folder gives 0x10 and a
    // read-only file 0x21.
    if (!path || ::stat(PlatformPath(path).c_str(), &st) != 0) return 0xFFFFFFFFu;
    uint32_t attributes = S_ISDIR(st.st_mode) ? 0x10 : 0x20;  // directory / archive, as Windows reports them
    if (!(st.st_mode & S_IWUSR)) attributes |= 0x01;            // read-only
    return attributes;
}

int64_t cOpSysVirtual::GetFileTime(const char16_t *path) {
    struct stat st;
    if (!path || ::stat(PlatformPath(path).c_str(), &st) != 0) return 0;
    return int64_t(st.st_mtime);
}

cBinaryFileBase *cOpSysVirtual::NewBinaryFile(const char16_t *path, uint32_t mode) {
    return new cBinaryFile(path, mode);
}

// This is the object's own record, not errno, so later system calls do not disturb it.
uint32_t cOpSysVirtual::GetLastErrorCode() { return uint32_t(lastError); }

const char16_t *cOpSysVirtual::GetErrorText(uint32_t code) {
    if (code == 0) return cOpSysBase::GetErrorText(code);
    return TempStringOf(FromUtf8(std::strerror(int(code))));
}

uint32_t cOpSysVirtual::GetPlatformId() { return 2; }
// The native build behaves like the Windows versions the program targets.
uint32_t cOpSysVirtual::GetOsMajorVersion() { return osVersion.major; }
tStatus cOpSysVirtual::IsNonEnglishUser() { return (userLanguageId & 0x3FF) == 9 ? 0 : -1; }
// No keyboard is read: only the bits given to SetTestModifiers count.
bool cOpSysVirtual::IsShiftDown() { return (testModifiers & kTestShift) != 0; }
bool cOpSysVirtual::IsCtrlDown() { return (testModifiers & kTestCtrl) != 0; }

tStatus cOpSysVirtual::ShellOpen(const char16_t *file, const char16_t *parameters) {
    if (!mainWindow) return RC_FAIL;
    // Nothing is started; the request is only recorded, so "a.txt" with "/p" leaves "a.txt /p".
    // Without a main window the former record stays.
    lastShellOpen = file ? file : u"";
    if (parameters && *parameters) lastShellOpen += u" " + std::u16string(parameters);
    return RC_OK;
}

void cOpSysVirtual::Beep() {}

int32_t cOpSysVirtual::ShowMessageBox(const char16_t *, const char16_t *, uint32_t) {
    return 2;  // no one to ask: every box is answered Cancel
}

const char *cOpSysVirtual::ToAnsi(const char16_t *text, uint32_t n) {
    std::string bytes;
    // The count decides the length, not a terminating zero: each of the n units gives one byte,
    // with '?' for one the code page lacks. Null text gives an empty result.
    for (uint32_t i = 0; text && i < n; ++i) {
        int b = Cp1252FromUnicode(text[i]);
        bytes.push_back(char(b < 0 ? '?' : b));
    }
    return KeepAnsi(std::move(bytes));
}

const char16_t *cOpSysVirtual::ToWide(const char *bytes, uint32_t n) {
    std::u16string wide;
    // The cast matters where char is signed: byte 0xE9 would otherwise arrive as -23 instead of
    // 233.
    for (uint32_t i = 0; bytes && i < n; ++i) wide.push_back(Cp1252ToUnicode(uint8_t(bytes[i])));
    return TempStringOf(wide);
}

// No menus here.
