// The text form of a score: an 8-bit, line-based description of a document
// that File > Export > ASCII writes, the first reported error appends to the
// session log, and a ".txt" path loads back (the crash recovery reads the
// last dump of the error report).  The configuration, the class settings of
// the class table, the object lines and, for the fonts they name, the font
// table are read; the editing state and the undo list are there for the
// person reading a report.
//
// The whole text is composed in memory and handed over in one piece: the
// session log opens and closes its file around every entry, so a line-by-line
// dump of a large score would cost a file open per line, and a report cut off
// halfway through would be an entry that does not load.
#include <algorithm>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "document/commands.h"
#include "document/document_root.h"
#include "document/registry.h"
#include "document/undo_list.h"
#include "foundation/ascii_file.h"
#include "foundation/debug_log.h"
#include "foundation/error_msg.h"
#include "foundation/escaped_text.h"
#include "foundation/path_names.h"
#include "foundation/replacing_file_stream.h"
#include "foundation/system_services.h"
#include "foundation/text_util.h"
#include "midi/midi_devices.h"
#include "platform/op_sys_base.h"
#include "platform/version_word.h"
#include "ui/font_table.h"
#include "ui/view_port.h"

namespace {

constexpr char kTitle[] = "Pelmora Music File Oct 12 2013";
// Text forms of older programs wrote their strings in a code page; they are
// not read.
constexpr uint32_t kFirstTextVersion = 0x20A0200;

// Text of the system (its information, device descriptions) is never read
// back: it goes in as the log writes its own lines, in the code page, and
// ends with a line end whether or not it brought one.
void WriteSystemText(std::ostream &out, const char16_t *text) {
    std::string bytes = System() ? std::string(System()->ToAnsiText(text)) : NarrowAscii(text ? text : u"");
    bytes.erase(std::remove(bytes.begin(), bytes.end(), '\r'), bytes.end());
    if (bytes.empty() || bytes.back() != '\n') bytes.push_back('\n');
    out << bytes;
}

void WriteConfiguration(std::ostream &out, const PointWindowObject &doc) {
    out << kTitle << '\n';
    out << "[config]\n";
    out << "Filename " << EscapeStringText(doc.GetFileName()) << '\n';
    out << "Version " << NarrowAscii(gProgramStatus.GetVersionText()) << '\n';
    WriteSystemText(out, gOpSys ? gOpSys->GetSystemInfo() : u"");
    if (gOutputWindow) WriteSystemText(out, gOutputWindow->Describe());
    WriteSystemText(out, GetMidiDeviceReport());
}

// One line per class id: name, id, image kind and class defaults, or "None".
void WriteClassTable(std::ostream &out) {
    out << "[symbols] " << int32_t(gLastClassId) - gFirstClassId + 1 << '\n';
    for (int32_t id = gFirstClassId; id <= gLastClassId; ++id) {
        cPObjPoint *prototype = cPObjBase::PrototypeById(int16_t(id));
        if (!prototype) {
            out << "None\n";
            continue;
        }
        out << '"' << NarrowAscii(prototype->GetTypeName()) << "\", " << id << ", ";
        prototype->ExportImageKind(out);
        prototype->ExportClassData(out);
        out << '\n';
    }
}

// Debug mode only: what is selected, focused and under the mouse, and the
// undo list.
void WriteEditState(std::ostream &out, PointWindowObject &doc) {
    out << "[status]\n";
    out << "Objects: " << gLiveSymbolCount << ", " << doc.CountDescendants() << '\n';
    const struct {
        const char *label;
        const cPObjBase *object;
    } refs[] = {{"Hilight: ", EditSession().selected},
                {"Focus: ", EditSession().focus},
                {"Mouse: ", EditSession().hover}};
    for (const auto &ref : refs) {
        out << ref.label;
        cPObjBase::WriteObjectRef(out, ref.object);
        out << '\n';
    }
    const auto &undo = EditSession().undo;
    out << "[undo] " << (undo ? undo->GetRecordCount() : 0) << '\n';
    if (undo) undo->Dump(out);
}

void ComposeText(PointWindowObject &doc, sCommandMask *mask, std::ostringstream &out) {
    WriteConfiguration(out, doc);
    WriteClassTable(out);
    if (gProgramStatus.IsDebugMode()) WriteEditState(out, doc);
    out << "[file]\n";
    // The command's answer only says whether objects were addressed (an
    // owner without children answers "not handled"): what counts is that
    // the text arrives.
    cPObjBase::sCmdExpAsc record(&out);
    // Like the score file, the text holds every object: the staffs of a
    // hidden part too, which the owners' counts include.
    sCommandMask everyObject(&doc, kMaskEveryObject);
    cPObjBase::SendCommand(&doc, kCmdExportText, mask ? mask : &everyObject, &record, nullptr);
    cFontTable::DumpAll(out);
}

// ---- The class lines, read back ----

// The writer's font table (the "[fonts]" section behind the objects) as this
// program numbers the same fonts, each found or added.
std::vector<uint16_t> ReadFontNumbers(cAsciiFile &in) {
    std::vector<uint16_t> fonts;
    if (in.SeekKeyword(u"[fonts]") != 0) return fonts;
    const uint32_t count = in.ReadUnsigned();
    // Each font takes a line of its own: the text bounds the count.
    for (uint32_t i = 0; i < count && in.GetErrorLatch() == 0 && in.NextLineDepth() >= 0; ++i)
        fonts.push_back(cFontTable::ParseSpec(in));
    return fonts;
}

// Walks the lines of the "[symbols]" section up to the next section: each
// class line of a class this program has goes to onClass (prototype, the
// writer's id, what to do when the line does not read) with the reader
// behind the id.  A line that is not a class line, and a line deeper than
// the class lines that its class did not take as its own, is passed over;
// when `count` is set it counts as a line that could not be read, unless it
// belongs to a class this program lacks.
template <typename OnClass>
void WalkClassLines(cAsciiFile &in, bool count, OnClass &&onClass) {
    bool lacking = false;
    for (;;) {
        const int32_t depth = in.NextLineDepth();
        if (depth < 0 || in.PeekOnLine() == '[') return;
        const cAsciiFile::sMark line = in.Mark();
        // Back to the line and past it, counted or not: either way the walk
        // moves on to the next line.
        auto unread = [&] {
            in.ReturnTo(line);
            if (count)
                in.SkipUnreadLine();
            else
                in.SkipLine();
        };
        if (depth > 0) {
            if (!lacking) unread();
            continue;
        }
        lacking = false;
        if (in.PeekOnLine() != '"') {
            // "None": a class id without a class.
            if (std::u16string(in.ReadToken()) != u"None") unread();
            continue;
        }
        const std::u16string name = in.ReadQuotedString();
        in.Expect(u",");
        const int32_t id = in.ReadInt();
        in.Expect(u",");
        if (in.GetErrorLatch() < 0) {
            unread();
            continue;
        }
        // A class this program lacks keeps its settings to itself.
        cPObjPoint *prototype = cPObjBase::PrototypeByName(name.c_str());
        lacking = !prototype;
        if (prototype) onClass(*prototype, id, unread);
    }
}

// The class settings of the "[symbols]" lines between the configuration and
// the objects, each read by its class; a line that does not read is skipped
// whole and counted, and its class keeps the settings it has.
void ReadClassLines(cAsciiFile &in, const cAsciiFile::sMark &configuration, const cAsciiFile::sMark &objects) {
    sClassLineNumbers numbers;
    numbers.fonts = ReadFontNumbers(in);
    in.ReturnTo(configuration);
    if (in.SeekKeyword(u"[symbols]") != 0 || in.Mark().position > objects.position) return;
    const cAsciiFile::sMark table = in.Mark();
    // Class settings name classes by the writer's ids: all of them first.
    WalkClassLines(in, false, [&](cPObjPoint &prototype, int32_t id, auto &&) {
        numbers.classes[id] = prototype.GetTypeId();
    });
    in.ReturnTo(table);
    WalkClassLines(in, true, [&](cPObjPoint &prototype, int32_t, auto &&unread) {
        // The image kind stands before the settings and is the class's own.
        if (in.SeekOnLine('=') != 0) return;
        if (prototype.ImportClassData(in, numbers) < 0) unread();
    });
}

}  // namespace

// ---- Writing -------------------------------------------------------------------

tStatus PointWindowObject::WriteText(PointWindowObject *document, cDebugLog *log, sCommandMask *mask) {
    if (!document || !log) return kFailed;
    std::ostringstream text;
    ComposeText(*document, mask, text);
    // The text ends with its own line end: the entry adds none.
    return log->WriteNarrowStream(text, 0) < 0 ? kFailed : 0;
}

tStatus PointWindowObject::ExportTextFile(const char16_t *path, sCommandMask *mask) {
    if (!path || !*path) return RC_FAIL;
    std::ostringstream composed;
    ComposeText(*this, mask, composed);
    const std::string text = composed.str();
    cReplacingFileStream out(path);
    if (!out.is_open()) return RC_FAIL;
    // The same bytes as the dump in the log: lines end in CR LF.
    std::string bytes;
    bytes.reserve(text.size() + size_t(std::count(text.begin(), text.end(), '\n')));
    for (char c : text) {
        if (c == '\n') bytes.push_back('\r');
        bytes.push_back(c);
    }
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return out.Close();
}

tStatus PointWindowObject::WriteDiagnosticReport() {
    if (!gCurrentDocument || !gOpSys) return kFailed;
    return WriteText(gCurrentDocument, &gOpSys->Log(), nullptr);
}

void PointWindowObject::OnFirstReportedError() { WriteDiagnosticReport(); }

// ---- Reading -------------------------------------------------------------------

tStatus cPObjBase::ImportTextFile(cPObjBase *object, cAsciiFile *reader, sCommandMask *mask) {
    if (!object || !reader) return kFailed;
    sCmdImpAsc record(reader);
    // The class name that opens the line: the object is of its class already.
    reader->ReadToken();
    const tStatus result = SendCommand(object, kCmdImportText, mask, &record, nullptr);
    return std::min(result, reader->GetErrorLatch());
}

tStatus PointWindowObject::ReadTextForm(cAsciiFile &reader) {
    // A log holds a dump after every first error of a session: the last
    // configuration is the newest document.
    if (reader.SeekKeywordText(u"[config]") != 0) return kFailed;
    // The name comes first in the configuration; a text without it reads
    // as well.
    const cAsciiFile::sMark named = reader.Mark();
    if (reader.Expect(u"Filename") == 0) {
        const char16_t *name = reader.ReadQuotedString();
        if (reader.GetErrorLatch() == 0 && name) writtenName = name;
    }
    reader.ReturnTo(named);
    if (reader.SeekKeyword(u"Version") != 0) return kFailed;
    uint32_t version = 0;
    ParseVersionText(&version, reader.ReadToken());
    if (reader.GetErrorLatch() < 0 || MaskVersion(version) < kFirstTextVersion) return kFailed;
    const cAsciiFile::sMark configuration = reader.Mark();
    if (reader.SeekKeyword(u"[file]") != 0) return kFailed;
    // Only a file taken for ours says how files are to be read and written.
    gFileVersion = version;
    const cAsciiFile::sMark objects = reader.Mark();
    // The class settings come first: the objects are read with them, as
    // staffs read their part by its place in the parts.
    ReadClassLines(reader, configuration, objects);
    loadedSettings = KeepForWalk();
    reader.ReturnTo(objects);
    return ImportTextFile(this, &reader, nullptr);
}

// The score opens without the lines it could not read; the user and the
// session log are told how many there were and where the first one is.
void PointWindowObject::ReportSkippedLines(uint32_t count, uint32_t firstLine) {
    std::ostringstream text;
    if (count == 1)
        text << "1 line could not be read and was skipped; it is line " << firstLine << '.';
    else
        text << count << " lines could not be read and were skipped; the first is line " << firstLine << '.';
    const std::u16string message = WidenAscii(text.str());
    LogText(message.c_str());
    AddFileNotice(u"File Error!", message.c_str());
}

std::string PointWindowObject::ComposeTextForm() {
    std::ostringstream text;
    ComposeText(*this, nullptr, text);
    return text.str();
}

tStatus PointWindowObject::RestoreTextForm(const std::string &text) {
    return ReadBackInPlace(2, [&]() -> tStatus {
        cAsciiFile reader(text.data(), text.size());
        return ReadTextForm(reader) < 0 ? kFailed : 0;
    });
}

tStatus PointWindowObject::LoadText(cAsciiFile &reader, const char16_t *path) {
    // Saved, the document is a score file beside the text it came from.
    std::u16string name(path ? path : u"");
    if (path) SetExtension(name, u"pmr");
    PointWindowObject *const current = BeginLoad(path ? name.c_str() : nullptr);
    tStatus result = ReadTextForm(reader);
    if (result < 0) {
        NotAValidFile();
        result = kFailed;
    } else if (reader.GetSkippedLines() > 0) {
        ReportSkippedLines(reader.GetSkippedLines(), reader.GetFirstSkippedLine());
    }
    return EndLoad(result, 2, current);
}
