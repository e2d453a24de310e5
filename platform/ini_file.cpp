/*
 * Parses sectioned settings text into a tree of nodes, answers look-ups in it and writes it back
 * out. Load picks the encoding and calls Read, which takes lines from ReadLine, lets ParseTagLine
 * classify them and calls itself on the child that GetSection finds or creates; Save and Write
 * walk the same tree outwards. Look-ups by tag and name go through a hash index of child
 * positions, which has to change together with the child list and with a child's tag or name. The
 * searches also share one cursor per section, so a FindFirstSection/FindNextSection walk is
 * disturbed by other searches on the same section.
 */
#include "platform/ini_file.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "foundation/binary_file.h"
#include "foundation/char_string.h"
#include "foundation/string_array.h"
#include "foundation/text_util.h"
#include "platform/op_sys_base.h"

namespace {

// The line most recently read; every section consumes its line before the
// next one is read, nested sections included.
std::u16string gIniLineBuffer;

// Units asked for per read while a line is collected.
constexpr uint32_t kLineChunk = 299;

bool IsLineSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Trims spaces, tabs, CR and LF at both ends; a text of nothing else
// becomes empty.
std::u16string Trimmed(const std::u16string &s) {
    size_t b = 0, e = s.size();
    while (b < e && IsLineSpace(s[b])) ++b;
    while (e > b && IsLineSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// The line without its line feed (and a CR before it).
std::u16string WithoutLineEnd(const std::u16string &line) {
    size_t e = line.size();
    // The line feed goes first, because only then is a CR before it the last unit: "a\r\n" becomes
    // "a\r", then "a". A last line without a line feed still loses a trailing CR.
    if (e && line[e - 1] == u'\n') --e;
    if (e && line[e - 1] == u'\r') --e;
    return line.substr(0, e);
}

// eq must be the position of an "=" in the line. Callers pass the first one, so later ones stay in
// the value: "a = b=c" gives key "a" and value "b=c".
void SplitKeyLine(const std::u16string &line, size_t eq, std::u16string &key, std::u16string &value) {
    key = Trimmed(line.substr(0, eq));
    value = Trimmed(WithoutLineEnd(line.substr(eq + 1)));
}

bool EqualNoCase(const char16_t *a, const std::u16string &b) {
    size_t i = 0;
    for (; a[i] && i < b.size(); ++i)
        if (ToAsciiUpper(a[i]) != ToAsciiUpper(b[i])) return false;
    // Both texts must end together. "name" against "nam" leaves the loop with a[3] still "e" and
    // so does not match.
    return !a[i] && i == b.size();
}

}  // namespace

cIniFile::cIniFile() = default;

// The parent link is set before the child is in the parent's list, so Depth already counts right
// and a rename already reaches ChildRenamed, which finds no entry to move. A null owner leaves the
// defaults of a top-level section.
cIniFile::cIniFile(cIniFile *owner) : parent(owner) {
    if (owner) {
        fileName = owner->fileName;
        ansi = owner->ansi;
    }
}

cIniFile::~cIniFile() = default;

// Null becomes an empty text. The replacement is unit for unit, so a CR LF pair turns into two
// spaces and the length stays the same.
std::u16string cIniFile::OneLine(const char16_t *text) {
    std::u16string s = text ? text : u"";
    for (char16_t &c : s)
        if (c == u'\r' || c == u'\n') c = u' ';
    return s;
}

tStatus cIniFile::SetFileName(const char16_t *text) {
    fileName = text ? std::u16string(text) : std::u16string();  // a copy first: text may lie inside
    return RC_OK;
}

void cIniFile::SetTagAndName(std::u16string newTag, std::u16string newName) {
    // The index files this child under its old tag and name, so that key must be computed before
    // either text is replaced; afterwards the entry could not be found.
    tSectionKey oldKey = KeyOf(tag, name);
    tag = std::move(newTag);
    name = std::move(newName);
    if (parent) parent->ChildRenamed(this, oldKey);
}

tStatus cIniFile::SetTag(const char16_t *text) {
    SetTagAndName(OneLine(text), name);
    return RC_OK;
}

tStatus cIniFile::SetName(const char16_t *text) {
    SetTagAndName(tag, OneLine(text));
    return RC_OK;
}

// Keys

const char16_t *cIniFile::GetValue(const char16_t *key) const {
    // Keys compare exactly, case included, unlike section tags and names. The key must not be
    // null, since a string is built from it. The pointer answered lies in the stored value and
    // lasts only until that value is changed or removed.
    auto it = keys.find(key);
    return it == keys.end() ? nullptr : it->second.c_str();
}

int32_t cIniFile::GetInt(const char16_t *key) const {
    const char16_t *value = GetValue(key);
    // A stored number equal to RC_FAIL looks the same as a missing key; GetValue tells the two
    // apart.
    return value ? ParseLong(value, 10) : RC_FAIL;
}

tStatus cIniFile::SetValue(const char16_t *key, const char16_t *value) {
    // An existing key is overwritten, so when a file repeats a key the last line wins. A null
    // value is stored as an empty text and the key stays; SetOrRemove is the call that drops it.
    keys[OneLine(key)] = OneLine(value);
    return RC_OK;
}

tStatus cIniFile::SetOrRemove(const char16_t *key, const char16_t *value) {
    if (!value || !*value) {
        RemoveKey(key);
        return RC_OK;
    }
    return SetValue(key, value);
}

tStatus cIniFile::SetInt(const char16_t *key, int32_t value) { return SetValue(key, FormatInt(value).c_str()); }

void cIniFile::RemoveKey(const char16_t *key) { keys.erase(OneLine(key)); }

// Base "staff" and index 3 give "staff[3]"; a null base counts as empty.
const char16_t *cIniFile::MakeIndexedKey(const char16_t *base, int32_t index) {
    std::u16string key = base ? base : u"";
    key += u'[';
    key += FormatInt(index);
    key += u']';
    return TempStringOf(key);
}

const char16_t *cIniFile::GetIndexBaseName(const char16_t *key) {
    if (!key) return nullptr;
    std::u16string k = key;
    size_t open = k.find(u'['), close = k.find(u']');
    // Requiring the first "]" to be the last unit also puts "[" before it. "a[3]" has them at 1
    // and 3 and gives "a"; "a[1][2]" has its first "]" at 3, not at 6, and gives null.
    if (open == std::u16string::npos || close == std::u16string::npos || close != k.size() - 1) return nullptr;
    return TempStringOf(k.substr(0, open));
}

int32_t cIniFile::RemoveIndexedKeys(const char16_t *base) {
    if (!base) return 0;
    int32_t removed = 0;
    for (auto it = keys.begin(); it != keys.end();) {
        const char16_t *b = GetIndexBaseName(it->first.c_str());
        // Compares the texts, not the pointers, and case counts. What stands between the brackets
        // is not checked, so "a[x]" goes as well as "a[3]" when the base is "a".
        if (b && std::u16string(b) == base) {
            // Erasing invalidates the iterator, so the loop goes on from the one that erase
            // returns.
            it = keys.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

// Sections

bool cIniFile::Matches(const char16_t *pattern, const std::u16string &text) {
    // Only null is the wildcard. An empty pattern matches nothing but an empty text.
    return !pattern || EqualNoCase(pattern, text);
}

// Searches from the cursor onwards and leaves the cursor on the match, so a second call answers
// the same child until someone advances it. The child count is the answer for no match.
int32_t cIniFile::ScanSections(const char16_t *tagPattern, const char16_t *namePattern) {
    if (position < 0) position = 0;
    for (; position < children.Size(); ++position) {
        const cIniFile *c = children[size_t(position)];
        if (c && Matches(tagPattern, c->tag) && Matches(namePattern, c->name)) break;
    }
    return position;
}

// FNV-1a over the folded units, the tag's length first so that no tag and
// name run into another pair's.
cIniFile::tSectionKey cIniFile::KeyOf(std::u16string_view tagText, std::u16string_view nameText) {
    uint64_t hash = 0xCBF29CE484222325u;
    auto add = [&hash](uint64_t unit) { hash = (hash ^ unit) * 0x100000001B3u; };
    add(tagText.size());
    for (char16_t c : tagText) add(ToAsciiUpper(c));
    for (char16_t c : nameText) add(ToAsciiUpper(c));
    return hash;
}

void cIniFile::IndexChild(int32_t at) {
    const cIniFile *c = children[size_t(at)];
    // Several children may share a key, hence the multimap. Null entries of the list get no index
    // entry, so positions taken from the index lead to real children.
    if (c) sectionIndex.emplace(KeyOf(c->tag, c->name), at);
}

void cIniFile::RebuildIndex() {
    sectionIndex.clear();
    for (int32_t i = 0; i < children.Size(); ++i) IndexChild(i);
}

void cIniFile::ChildRenamed(const cIniFile *child, const tSectionKey &oldKey) {
    // A child not yet added (GetSection names it first) is in no list.
    auto [first, last] = sectionIndex.equal_range(oldKey);
    // Looks for this very child by address, since siblings with an equal tag and name, or merely
    // an equal hash, lie in the same range.
    auto entry = std::find_if(first, last, [&](const auto &e) { return children[size_t(e.second)] == child; });
    if (entry == last) return;
    // The position is copied out first because erasing destroys the entry. IndexChild then reads
    // the child's new texts, which must already be in place.
    const int32_t moved = entry->second;
    sectionIndex.erase(entry);
    IndexChild(moved);
}

cIniFile *cIniFile::FindSection(const char16_t *tagPattern, const char16_t *namePattern) {
    position = 0;
    if (tagPattern && namePattern) {
        // The first child of that tag and name.
        position = children.Size();
        // The range comes in no promised order, so the lowest matching position is kept to answer
        // the first child in list order. With matches at 5 and 2 the cursor ends at 2; with none
        // it stays at the child count.
        auto [first, last] = sectionIndex.equal_range(KeyOf(tagPattern, namePattern));
        for (auto e = first; e != last; ++e) {
            const cIniFile *c = children[size_t(e->second)];
            if (e->second < position && Matches(tagPattern, c->tag) && Matches(namePattern, c->name))
                position = e->second;
        }
        return position < children.Size() ? children[size_t(position)] : nullptr;
    }
    int32_t i = ScanSections(tagPattern, namePattern);
    return i < children.Size() ? children[size_t(i)] : nullptr;
}

// A null tag or name is a wildcard for the search but an empty text for a new section. With null
// the first fitting child is therefore answered, and a section with an empty tag or name is made
// only when nothing fits.
cIniFile *cIniFile::GetSection(const char16_t *tagText, const char16_t *nameText) {
    if (cIniFile *found = FindSection(tagText, nameText)) return found;
    auto child = std::make_unique<cIniFile>(this);
    // Named before it is a child: there is no place in the index to move.
    child->tag = OneLine(tagText);
    child->name = OneLine(nameText);
    // The unique_ptr keeps ownership until the end, so the child is freed if adding or indexing it
    // throws.
    children.push_back(child.get());
    position = children.Size() - 1;
    IndexChild(position);
    return child.release();
}

cIniFile *cIniFile::FindFirstSection(const char16_t *tagPattern, const char16_t *namePattern) {
    position = 0;
    return FindNextSection(tagPattern, namePattern);
}

cIniFile *cIniFile::FindNextSection(const char16_t *tagPattern, const char16_t *namePattern) {
    int32_t i = ScanSections(tagPattern, namePattern);
    if (i >= children.Size()) return nullptr;
    // Steps past the match so that the next call goes on behind it. After the last match the
    // cursor stays at the child count and further calls keep answering null.
    position = i + 1;
    return children[size_t(i)];
}

tStatus cIniFile::RemoveSection(const char16_t *tagPattern, const char16_t *namePattern) {
    cIniFile *found = FindSection(tagPattern, namePattern);
    if (!found) return RC_FAIL;
    children.Delete(found);
    RebuildIndex();  // the positions behind it moved up
    // A walk under way starts over after a removal, because its cursor may no longer fit the
    // shifted positions.
    position = 0;
    return RC_OK;
}

cStringArray &cIniFile::GetStringList(const char16_t *tagPattern, cStringArray &list) {
    list.clear();
    for (const cIniFile *c : children)
        if (c && Matches(tagPattern, c->tag)) list.push_back(c->name);
    // The cursor is left at the end, so FindNextSection finds nothing until a search resets it.
    position = children.Size();
    return list;
}

int32_t cIniFile::IsSameSection(const cIniFile &other) const { return tag == other.tag && name == other.name; }

int32_t cIniFile::IsBeforeSection(const cIniFile &other) const { return tag < other.tag && name < other.name; }

int32_t cIniFile::Depth() const {
    int32_t depth = 0;
    for (const cIniFile *p = parent; p; p = p->parent) ++depth;
    return depth;
}

void cIniFile::DeleteContents() {
    keys.clear();
    children.DeleteAll();
    // The index holds positions in the child list, so it has to be emptied with it. File name,
    // tag, name and encoding flag stay.
    sectionIndex.clear();
    position = 0;
}

// Reading

const std::u16string &cIniFile::LineBuffer() { return gIniLineBuffer; }

int32_t cIniFile::ReadLine(cBinaryFileBase &file) {
    gIniLineBuffer.clear();
    // A line is read in chunks until its line feed or the end of the file,
    // so lines of any length are taken whole.
    std::string bytes;
    // Counts the units read, bytes in 8-bit text, before anything is cut off, so an empty line
    // still counts its line feed and differs from the end of the file.
    uint32_t total = 0;
    for (;;) {
        uint32_t n;
        bool lineEnd;
        if (ansi) {
            char chunk[kLineChunk];
            n = file.ReadUntilByte(chunk, 0x0A, kLineChunk);
            bytes.append(chunk, n);
            lineEnd = n && chunk[n - 1] == 0x0A;
        } else {
            char16_t chunk[kLineChunk];
            n = file.ReadUntilChar(chunk, u'\n', kLineChunk);
            gIniLineBuffer.append(chunk, n);
            lineEnd = n && chunk[n - 1] == u'\n';
        }
        total += n;
        // A full chunk without a line feed means the line goes on. A line of 700 units takes reads
        // of 299, 299 and 102.
        if (lineEnd || n < kLineChunk || file.HasIoError()) break;
    }
    // Converted only once the whole line is collected, so a multi-byte character split between two
    // chunks is not torn apart.
    if (ansi && !bytes.empty() && gOpSys) gIniLineBuffer = gOpSys->ToWide(bytes.data(), uint32_t(bytes.size()));
    // A zero unit ends every text the line gives (keys and values are kept
    // as zero-ended texts), so it ends the line before anything is trimmed:
    // what is trimmed is what is kept, and a saved file reads back the same.
    size_t zero = gIniLineBuffer.find(u'\0');
    if (zero != std::u16string::npos) gIniLineBuffer.resize(zero);
    if (file.HasIoError() || (total == 0 && file.AtEnd())) return RC_STREAM_FAILED;
    return int32_t(total);
}

// The out texts may be filled even when the answer is RC_FAIL, so callers must look at the result
// first. "<staff name= Violin >" gives "staff" and "Violin".
tStatus cIniFile::ParseTagLine(const std::u16string &line, std::u16string &tagOut, std::u16string &nameOut) const {
    size_t i = 0, n = line.size();
    while (i < n && IsWhiteSpace(line[i])) ++i;
    if (i >= n || line[i] != u'<') return RC_FAIL;
    ++i;
    if (i < n && line[i] == u'/') {
        ++i;
        size_t end = line.find(u'>', i);
        if (end == std::u16string::npos) end = n;
        size_t e = end;
        while (e > i && IsWhiteSpace(line[e - 1])) --e;
        tagOut = line.substr(i, e - i);
        // Only this section's own tag, case included, closes it. A closing line for another tag is
        // answered as no tag line.
        return !tagOut.empty() && tagOut == tag ? INI_CLOSE_TAG : RC_FAIL;
    }
    while (i < n && IsWhiteSpace(line[i])) ++i;
    size_t start = i;
    while (i < n && !IsWhiteSpace(line[i]) && line[i] != u',') ++i;
    tagOut = line.substr(start, i - start);
    while (i < n && IsWhiteSpace(line[i])) ++i;
    size_t eq = line.find(u'=', i);
    // The text between the tag and "=" must be exactly "name" in either case, so "name =x" with a
    // space before the "=" is refused.
    if (eq == std::u16string::npos || !EqualNoCase(u"name", line.substr(i, eq - i))) return RC_FAIL;
    size_t close = line.find(u'>', eq + 1);
    if (close == std::u16string::npos) return RC_FAIL;
    nameOut = Trimmed(line.substr(eq + 1, close - eq - 1));
    return INI_OPEN_TAG;
}

tStatus cIniFile::Read(cBinaryFileBase &file) {
    std::u16string childTag, childName, key, value;
    while (!file.AtEnd()) {
        if (ReadLine(file) < 0) break;
        const std::u16string line = gIniLineBuffer;
        tStatus kind = ParseTagLine(line, childTag, childName);
        if (kind == INI_CLOSE_TAG) break;
        if (kind == INI_OPEN_TAG) {
            // The top level has depth 0, so sections open down to depth 16, which bounds the
            // recursion. A tag and name already present lead to the same child, whose keys are
            // then merged.
            if (Depth() < kMaxDepth) GetSection(childTag.c_str(), childName.c_str())->Read(file);
            continue;
        }
        size_t eq = line.find(u'=');
        if (eq == std::u16string::npos) continue;
        SplitKeyLine(line, eq, key, value);
        SetValue(key.c_str(), value.c_str());
    }
    // Reaching the end of the file without a closing tag is no error; only a failed read is.
    return file.HasIoError() ? RC_FAIL : RC_OK;
}

tStatus cIniFile::ReadSection(cBinaryFileBase &file) {
    // The opening line is consumed even when it turns out not to be one.
    if (ReadLine(file) < 0) return RC_FAIL;
    std::u16string childTag, childName;
    if (ParseTagLine(gIniLineBuffer, childTag, childName) != INI_OPEN_TAG || Depth() >= kMaxDepth) return RC_FAIL;
    return GetSection(childTag.c_str(), childName.c_str())->Read(file);
}

// Answers RC_OK for a pair, the count from ReadLine for a line without "=", and RC_STREAM_FAILED
// at the end, where key and value are left untouched.
tStatus cIniFile::ReadKeyValue(cBinaryFileBase &file, std::u16string &key, std::u16string &value) {
    int32_t n = ReadLine(file);
    if (n < 0) return RC_STREAM_FAILED;
    key.clear();
    value.clear();
    size_t eq = gIniLineBuffer.find(u'=');
    if (eq == std::u16string::npos) return n;
    SplitKeyLine(gIniLineBuffer, eq, key, value);
    return RC_OK;
}

tStatus cIniFile::Load(const char16_t *newName) {
    // A copy, since newName may point into fileName, which is replaced below.
    std::u16string path = newName ? std::u16string(newName) : fileName;
    if (path.empty() || !gOpSys || gOpSys->FileExists(path.c_str()) < 0) {
        SetFileName(path.c_str());
        DeleteContents();
        return RC_FAIL;
    }
    std::unique_ptr<cBinaryFileBase> file(gOpSys->NewBinaryFile(path.c_str(), cBinaryFileBase::kRead));
    if (!file || !file->IsOpen()) return RC_INI_OPEN_FAILED;  // reported by the file; nothing changed

    // The old contents wait aside until the file has been read without error.
    std::map<std::u16string, std::u16string> oldKeys;
    // Keys, children and index move aside together, because the index is meaningless without its
    // list. The new tree then starts empty instead of merging with the old one.
    oldKeys.swap(keys);
    std::vector<cIniFile *> oldChildren;
    oldChildren.swap(children);
    std::unordered_multimap<tSectionKey, int32_t> oldIndex;
    oldIndex.swap(sectionIndex);
    std::u16string oldName = fileName;
    bool oldAnsi = ansi;
    int32_t oldPosition = position;
    SetFileName(path.c_str());
    position = 0;

    ansi = false;
    uint8_t mark[2] = {};
    file->Read(mark, 2);
    // The position test makes sure both bytes were really read. Without the mark the file is
    // rewound, so that these two bytes are read as text.
    if (!(file->GetPosition() == 2 && mark[0] == 0xFF && mark[1] == 0xFE)) {
        file->Seek(0);
        ansi = true;
    }
    tStatus result = Read(*file);
    if (file->Close() < 0) result = RC_FAIL;
    if (result < 0) {
        // Frees the partly read children before the swap; otherwise they would end up in
        // oldChildren, a plain vector of pointers that deletes nothing.
        DeleteContents();
        keys.swap(oldKeys);
        static_cast<std::vector<cIniFile *> &>(children).swap(oldChildren);
        sectionIndex.swap(oldIndex);
        fileName = oldName;
        ansi = oldAnsi;
        position = oldPosition;
        return RC_FAIL;
    }
    // Only after success are the old children given up, and by hand, as their temporary vector
    // does not own them.
    for (cIniFile *c : oldChildren) delete c;
    return RC_OK;
}

// Writing

std::u16string cIniFile::OpenTagLine() const {
    std::u16string line = u"<" + tag;
    if (!name.empty()) line += u" name=" + name;
    return line + u">\n";
}

std::u16string cIniFile::CloseTagLine() const { return u"</" + tag + u">\n"; }

tStatus cIniFile::WriteKeyLine(cBinaryFileBase &file, const std::u16string &key, const std::u16string &value) {
    return file.WriteStdString(key + u"=" + value + u"\n");
}

tStatus cIniFile::Write(cBinaryFileBase &file) {
    // A section without a tag, such as a top-level one, writes its keys and children with no lines
    // around them.
    if (!tag.empty()) file.WriteStdString(OpenTagLine());
    for (const auto &kv : keys) WriteKeyLine(file, kv.first, kv.second);
    for (cIniFile *c : children)
        if (c) c->Write(file);
    if (!tag.empty()) file.WriteStdString(CloseTagLine());
    return file.HasIoError() ? RC_FAIL : RC_OK;
}

std::u16string &cIniFile::WriteSection(std::u16string &stream) {
    if (!tag.empty()) stream += OpenTagLine();
    // The spaces around "=" are trimmed by SplitKeyLine, so this form reads back to the same keys
    // and values.
    for (const auto &kv : keys) stream += kv.first + u" = " + kv.second + u"\n";
    for (cIniFile *c : children)
        if (c) c->WriteSection(stream);
    if (!tag.empty()) stream += CloseTagLine();
    return stream;
}

tStatus cIniFile::Save(const char16_t *newName) {
    // The new name is kept even when the save then fails.
    if (newName) SetFileName(newName);
    if (fileName.empty() || !gOpSys) return RC_FAIL;
    std::unique_ptr<cBinaryFileBase> file(gOpSys->NewBinaryFile(fileName.c_str(), cBinaryFileBase::kWrite));
    if (!file || !file->IsOpen()) return RC_INI_OPEN_FAILED;
    // This mark is what makes Load read the file as 16-bit text; the section's own 8-bit flag is
    // neither asked nor changed here.
    const uint8_t mark[2] = {0xFF, 0xFE};
    file->Write(mark, 2);
    tStatus result = Write(*file);
    // A failed close counts as a failed save, even when the writes before it reported no error.
    if (file->Close() < 0) result = RC_FAIL;
    return result;
}
