/*
 * Drives a printer as a graphics device through the spooler. The printer in use is an index into a
 * shared global list, so the list and the index have to change together. Construction takes the
 * default printer, from a lookup begun earlier on another thread if there is one. Open holds a
 * device context and starts the document and its first page, NewPage and Close end a page only
 * when it is dirty, and Close deletes the context. While none is held, Attach and PrepareDraw
 * borrow one for the length of the call.
 */
#include "ui/win_print.h"

#include <future>
#include <system_error>

#include "foundation/char_string.h"
#include "platform/op_sys_base.h"

PELMORA_ERROR_TABLE(kWinPrintErrors, u"WinPrint", u"Can't load driver.", u"Driver error.", u"Can't open printer.",
                    u"Out of memory.", u"Invalid Device Context", u"Page error");

void RaiseWinPrintError(uint32_t index) { RaiseError(&kWinPrintErrors, index); }

cWinPrint *gCurrentPrinter = nullptr;
// Each FindPrinter call replaces this vector, so a record pointer from ChosenRecord must not be
// kept across a search.
std::vector<sPrinterInfo> *gPrinterList = nullptr;

namespace {

constexpr uint32_t kPlatformNt = 2;

bool IsNt() { return gOpSys && gOpSys->GetPlatformId() == kPlatformNt; }

void LogLastError(const char16_t *context) {
    if (gOpSys) gOpSys->ShowLastError(context);
}

// A printer context for one call when the device holds none.
class cTakenPrinterDC {
public:
    explicit cTakenPrinterDC(cWinPrint &printer) : printer(printer) {
        // With a context already held, taken stays null and the destructor leaves the device
        // alone.
        if (printer.GetHeldDC()) return;
        taken = printer.GetDeviceContext();
        if (taken) printer.SetDeviceContext(taken);
    }
    ~cTakenPrinterDC() {
        if (!taken) return;
        // The device lets go of the context before it is deleted, so it is not left with a dead
        // handle.
        printer.SetDeviceContext(nullptr);
        GetPrintSpooler().DeletePrinterDC(taken);
    }
    cTakenPrinterDC(const cTakenPrinterDC &) = delete;
    cTakenPrinterDC &operator=(const cTakenPrinterDC &) = delete;

private:
    cWinPrint &printer;
    tDcHandle taken = nullptr;
};

// What the spooler says of the default printer: its name and index in the
// list searched for it, when one was searched.
struct sDefaultPrinter {
    bool searched = false;
    std::vector<sPrinterInfo> list;
    int32_t index = RC_FAIL;
    bool named = false;
    std::u16string name;
};

// Uses only the spooler and its own list, so that it may run on another
// thread.
sDefaultPrinter LookUpDefaultPrinter() {
    sDefaultPrinter found;
    cPrintSpooler &spooler = GetPrintSpooler();
    if (IsNt()) {
        std::u16string name;
        if (spooler.GetDefaultPrinter(name) == RC_OK) {
            found.searched = true;
            found.named = true;
            found.name = name;
            // The name is kept even when no record matches it, so named can be true while index is
            // RC_FAIL.
            found.index = cWinPrint::FindPrinterIn(found.list, kPrinterEnumLocal, name.c_str());
        }
    } else {
        found.searched = true;
        if (cWinPrint::FindPrinterIn(found.list, kPrinterEnumDefault, nullptr) >= 0) {
            found.named = true;
            found.name = found.list[0].printerName;
        }
    }
    return found;
}

// Carries the result from the lookup thread to the first printer constructed afterwards. If nobody
// takes it, the future's destructor waits for the thread.
std::future<sDefaultPrinter> gDefaultPrinterLookup;

}  // namespace

void StartDefaultPrinterLookup() {
    if (gDefaultPrinterLookup.valid()) return;
    try {
        gDefaultPrinterLookup = std::async(std::launch::async, LookUpDefaultPrinter);
    } catch (const std::system_error &) {
        // Without a thread the printer device asks the spooler itself.
    }
}

cWinPrint::cWinPrint() : cGraphDvc(nullptr) {
    resolution = 300;
    offsetX = offsetY = 150;
    // 10 x 7.5 inches until a printer tells its page.
    deviceRect.SetSize(3000, 2250);
    frameRect.Assign(deviceRect);
    if (!gCurrentPrinter) gCurrentPrinter = this;

    // Calling get waits for the thread and empties the future, so one lookup serves one device;
    // the next device asks the spooler itself unless another lookup was started.
    sDefaultPrinter found = gDefaultPrinterLookup.valid() ? gDefaultPrinterLookup.get() : LookUpDefaultPrinter();
    // With no default printer to search for, the existing list stays untouched.
    if (!found.searched) return;
    delete gPrinterList;
    gPrinterList = new std::vector<sPrinterInfo>(std::move(found.list));
    if (found.named) printerName = found.name;
    // Without the NT spooler the default printer is named, not chosen.
    if (IsNt()) chosenPrinter = found.index;
}

cWinPrint::~cWinPrint() {
    // Only the current printer frees the shared list; other devices leave it in place when they
    // go.
    if (gCurrentPrinter == this) {
        gCurrentPrinter = nullptr;
        delete gPrinterList;
        gPrinterList = nullptr;
    }
}

int32_t cWinPrint::FindPrinter(uint32_t flags, const char16_t *name) {
    delete gPrinterList;
    gPrinterList = new std::vector<sPrinterInfo>();
    return FindPrinterIn(*gPrinterList, flags, name);
}

int32_t cWinPrint::FindPrinterIn(std::vector<sPrinterInfo> &list, uint32_t flags, const char16_t *name) {
    list.clear();
    if (GetPrintSpooler().EnumPrinters(flags, list) < 0) return RC_FAIL;
    // An index always names a record of the list.
    if (list.empty()) return RC_FAIL;
    if (!name || flags == kPrinterEnumDefault) return 0;
    for (size_t i = 0; i < list.size(); i++) {
        if (list[i].printerName == name) return static_cast<int32_t>(i);
    }
    // The second enumeration clears and refills the list, so the index returned refers to the
    // connections and not to the local printers. An empty local list has already failed above.
    if (flags & kPrinterEnumLocal) return FindPrinterIn(list, kPrinterEnumConnectionsByName, name);
    return RC_FAIL;
}

bool cWinPrint::HasPrinter() const { return ChosenRecord() != nullptr; }

const sPrinterInfo *cWinPrint::ChosenRecord() const {
    // The list may have been replaced or freed since the index was set, so the index is checked at
    // each use.
    if (chosenPrinter < 0 || !gPrinterList || size_t(chosenPrinter) >= gPrinterList->size()) return nullptr;
    return &(*gPrinterList)[size_t(chosenPrinter)];
}

tDcHandle GetPrinterInfoDC() {
    const sPrinterInfo *record = gCurrentPrinter ? gCurrentPrinter->ChosenRecord() : nullptr;
    return record ? GetPrintSpooler().CreatePrinterIC(*record) : nullptr;
}

tStatus cWinPrint::ChoosePrinter(cDispDvc *owner, const char16_t *name) {
    std::u16string chosenName;
    if (name) {
        chosenName = name;
    } else if (GetPrintSpooler().ShowSetupDialog(owner ? owner->GetWindowHandle() : nullptr, chosenName) < 0) {
        return RC_FAIL;
    }
    // The search replaces the list; a failed choice puts the old one back, so
    // that the printer in use stays usable.
    std::vector<sPrinterInfo> previous = gPrinterList ? *gPrinterList : std::vector<sPrinterInfo>();
    // FindPrinter deletes the old vector, which is why a copy was taken, and it always leaves a
    // new one, so the pointer can be followed below even after a failure.
    int32_t index = FindPrinter(kPrinterEnumLocal, chosenName.c_str());
    if (index < 0) {
        *gPrinterList = std::move(previous);
        return RC_FAIL;
    }
    printerName = chosenName;
    chosenPrinter = index;
    // Reads the new printer's resolution, offsets and page size into the device.
    PrepareDraw();
    return RC_OK;
}

tDcHandle cWinPrint::GetDeviceContext() {
    // A held context is answered as it is and still belongs to the device; a new one is the
    // caller's to store or delete.
    if (deviceContext) return deviceContext;
    const sPrinterInfo *record = ChosenRecord();
    if (!record) return nullptr;
    tDcHandle dc = GetPrintSpooler().CreatePrinterDC(*record, IsNt());
    if (!dc) RaiseWinPrintError(4);
    return dc;
}

void cWinPrint::TakePageMetrics() {
    sPageMetrics page;
    // Without a context, or when the page cannot be read, the previous measures stay in force.
    if (deviceContext && GetPrintSpooler().ReadPage(deviceContext, page) == RC_OK) {
        resolution = page.resolution;
        offsetX = page.offsetX;
        offsetY = page.offsetY;
        deviceRect.SetSize(page.width, page.height);
        frameRect.Assign(deviceRect);
    }
}

tStatus cWinPrint::Attach() {
    if (!HasPrinter()) return RC_FAIL;
    cTakenPrinterDC taken(*this);
    const tStatus result = cGraphDvc::Attach();
    TakePageMetrics();
    return result;
}

tStatus cWinPrint::PrepareDraw() {
    if (!HasPrinter()) return RC_FAIL;
    cTakenPrinterDC taken(*this);
    tStatus result = cGraphDvc::PrepareDraw();
    TakePageMetrics();
    return result;
}

tStatus cWinPrint::Open() {
    if (!HasPrinter()) return RC_FAIL;
    cPrintSpooler &spooler = GetPrintSpooler();
    // Held before Attach and PrepareDraw, so that both work on this context instead of borrowing
    // their own. It stays held when a later step fails, until Close deletes it.
    deviceContext = GetDeviceContext();
    tStatus result = cDispDvcBase::Open();
    Attach();
    PrepareDraw();
    documentName = u"PrintDoc";
    if (spooler.StartDoc(deviceContext, documentName.c_str()) <= 0) return RC_FAIL;
    if (spooler.StartPage(deviceContext) <= 0) {
        LogLastError(u"StartPage");
        return RC_FAIL;
    }
    // The clip takes the last pixel and not the size: a width of 3000 passes 2999.
    if (spooler.SelectPageClip(deviceContext, GetWidth() - 1, GetHeight() - 1) < 0) {
        RaiseWinPrintError(4);
        return DVC_NO_DC;
    }
    return result;
}

// A page on which nothing was drawn is not ended: the next drawing goes on it.
void cWinPrint::NewPage() {
    if (dirty) {
        cPrintSpooler &spooler = GetPrintSpooler();
        int32_t ended = spooler.EndPage(deviceContext);
        int32_t started = spooler.StartPage(deviceContext);
        // Both calls are made before either result is tested, so a page that fails to end does not
        // keep the next from being started, and one error covers both.
        if (ended <= 0 || started <= 0) RaiseWinPrintError(5);
        PrepareDraw();
    }
    dirty = 0;
}

tStatus cWinPrint::Close() {
    if (!HasPrinter()) return RC_FAIL;
    cPrintSpooler &spooler = GetPrintSpooler();
    if (dirty && spooler.EndPage(deviceContext) <= 0) LogLastError(u"EndDoc");
    dirty = 0;
    if (spooler.EndDoc(deviceContext) <= 0) LogLastError(u"EndDoc");
    ReleaseDraw();
    tStatus result = cDispDvcBase::Close();
    // Deleted last, since ending the page and the document still needs it. Clearing the handle
    // lets later calls borrow a context again.
    spooler.DeletePrinterDC(deviceContext);
    deviceContext = nullptr;
    return result;
}

const char16_t *cWinPrint::Describe() {
    cCharString text(u"Printer=");
    text.append(printerName);
    text.append(u", width=");
    text.AppendInt(GetWidth());
    text.append(u", height=");
    text.AppendInt(GetHeight());
    text.append(u", ");
    text.AppendUnsigned(resolution);
    text.append(u"DPI");
    // The local string ends with this call, so its text is handed out through TempStringOf.
    return TempStringOf(text);
}
