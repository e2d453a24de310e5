// The print system of Windows: WINSPOOL's printer list and default printer,
// the Print Setup dialog and the GDI calls of a print job.
#include <cstddef>
#include <vector>

#include "platform/op_sys_base.h"
#include "foundation/win32_win.h"
#include "foundation/late_library_win.h"
#include "ui/print_spooler.h"

namespace {

// A null pointer becomes an empty string, since a string must not be built from null.
std::u16string TextOf(const wchar_t *text) { return text ? std::u16string(U(text)) : std::u16string(); }

bool HasDefaultPrinterEntry() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows", 0, KEY_QUERY_VALUE,
                      &key) != ERROR_SUCCESS)
        return false;
    DWORD type = 0, bytes = 0;
    // Without a data buffer the query only reports the value's type and its size in bytes.
    const LONG found = RegQueryValueExW(key, L"Device", nullptr, &type, nullptr, &bytes);
    RegCloseKey(key);
    // More than the terminating null: a name.
    return found == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ) && bytes > sizeof(wchar_t);
}

// The spooler and dialog functions are looked up on first use and kept in static locals, so a
// lookup happens once, even when it finds nothing. The job calls pass straight through to GDI and
// hand back its results.
class cWindowsSpooler : public cPrintSpooler {
public:
    tStatus GetDefaultPrinter(std::u16string &name) override {
        // The spooler keeps the default printer's name in the user's
        // settings ("Device": "name,driver,port").  Without that value there
        // is none, and the spooler's library, which loads the common controls
        // and the printer set-up pages with it, is not loaded to say so.
        if (!HasDefaultPrinterEntry()) return RC_FAIL;
        static const auto getDefault = LateFunction<decltype(&GetDefaultPrinterW)>(kSpoolerLibrary, "GetDefaultPrinterW");
        if (!getDefault) return RC_FAIL;
        DWORD size = 0;
        // Clears an older error, so that the check below sees only what this call sets.
        SetLastError(0);
        // A call without a buffer is meant to fail and to report the length needed, in characters.
        getDefault(nullptr, &size);
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return RC_FAIL;
        // One zeroed character more than asked for keeps the name terminated.
        std::vector<wchar_t> buffer(size + 1, 0);
        if (!getDefault(buffer.data(), &size)) return RC_FAIL;
        name = TextOf(buffer.data());
        return RC_OK;
    }

    tStatus EnumPrinters(uint32_t flags, std::vector<sPrinterInfo> &list) override {
        list.clear();
        static const auto enumPrinters = LateFunction<decltype(&EnumPrintersW)>(kSpoolerLibrary, "EnumPrintersW");
        if (!enumPrinters) return RC_FAIL;
        DWORD needed = 0, returned = 0;
        BYTE probe[4];
        // Four bytes cannot hold a record, so success here means that there are no printers and
        // the empty list is the answer.
        if (enumPrinters(flags, nullptr, 2, probe, sizeof probe, &needed, &returned)) return RC_OK;
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0) return RC_FAIL;
        // Whole records, as the spooler fills them.
        size_t records = (needed + sizeof(PRINTER_INFO_2W) - 1) / sizeof(PRINTER_INFO_2W);
        // Using the record type aligns the buffer. The strings lie in the same block behind the
        // records, so it holds more elements than printers: with records of 136 bytes, 1000 needed
        // bytes make 8 elements or 1088 bytes.
        std::vector<PRINTER_INFO_2W> buffer(records);
        DWORD bytes = static_cast<DWORD>(records * sizeof(PRINTER_INFO_2W));
        if (!enumPrinters(flags, nullptr, 2, reinterpret_cast<BYTE *>(buffer.data()), bytes, &needed, &returned))
            return RC_FAIL;
        // Only the first "returned" elements are records; the rest of the buffer is the text and
        // settings they point to.
        for (DWORD i = 0; i < returned; i++) {
            const PRINTER_INFO_2W &p = buffer[i];
            sPrinterInfo info;
            info.printerName = TextOf(p.pPrinterName);
            info.driverName = TextOf(p.pDriverName);
            info.portName = TextOf(p.pPortName);
            if (p.pDevMode) {
                const BYTE *bytesOf = reinterpret_cast<const BYTE *>(p.pDevMode);
                // The driver's private data follows the public structure, so both sizes count. The
                // bytes are copied because the buffer goes away on return.
                info.devMode.assign(bytesOf, bytesOf + p.pDevMode->dmSize + p.pDevMode->dmDriverExtra);
            }
            list.push_back(std::move(info));
        }
        return RC_OK;
    }

    tStatus ShowSetupDialog(HWND owner, std::u16string &deviceName) override {
        PRINTDLGW dialog{};
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = owner;
        dialog.Flags = PD_PRINTSETUP | PD_NOPAGENUMS;
        static const auto printDialog = LateFunction<decltype(&PrintDlgW)>(kCommonDialogLibrary, "PrintDlgW");
        // A cancelled dialog and one that failed to open both end here, with deviceName unchanged.
        if (!printDialog || !printDialog(&dialog)) return RC_FAIL;
        if (dialog.hDevMode && !GlobalLock(dialog.hDevMode) && gOpSys) gOpSys->ShowLastError(u"GlobalLock");
        // The dialog leaves both memory blocks to its caller, so the name is copied out before its
        // block is freed.
        if (dialog.hDevNames) {
            if (auto *names = static_cast<DEVNAMES *>(GlobalLock(dialog.hDevNames))) {
                // The offset counts characters, not bytes, from the start of the block, hence the
                // cast before the addition.
                deviceName = TextOf(reinterpret_cast<const wchar_t *>(names) + names->wDeviceOffset);
                GlobalUnlock(dialog.hDevNames);
            }
            GlobalFree(dialog.hDevNames);
        }
        if (dialog.hDevMode) {
            GlobalUnlock(dialog.hDevMode);
            GlobalFree(dialog.hDevMode);
        }
        return RC_OK;
    }

    HDC CreatePrinterDC(const sPrinterInfo &printer, bool nt) override {
        // A copy, because the caller's record is constant and the paper source is changed below.
        std::vector<uint8_t> mode = printer.devMode;
        DEVMODEW *devMode = nullptr;
        // Settings too short to reach the paper source, or empty, are not used; the null pointer
        // then selects the driver's defaults.
        if (mode.size() >= offsetof(DEVMODEW, dmDefaultSource) + sizeof(short)) {
            devMode = reinterpret_cast<DEVMODEW *>(mode.data());
            devMode->dmDefaultSource = 0;
        }
        return CreateDCW(nt ? L"WINSPOOL" : nullptr, W(printer.printerName.c_str()), nullptr, devMode);
    }

    HDC CreatePrinterIC(const sPrinterInfo &printer) override {
        return CreateICW(W(printer.driverName.c_str()), W(printer.printerName.c_str()), nullptr, nullptr);
    }

    void DeletePrinterDC(HDC dc) override {
        if (dc) DeleteDC(dc);
    }

    int32_t StartDoc(HDC dc, const char16_t *documentName) override {
        // The zeroed fields leave the output name null, so the job goes to the device of the
        // context.
        DOCINFOW job{};
        job.cbSize = sizeof job;
        job.lpszDocName = W(documentName);
        return StartDocW(dc, &job);
    }

    // The leading :: picks the system's function; without it these methods would call themselves
    // without end.
    int32_t StartPage(HDC dc) override { return ::StartPage(dc); }
    int32_t EndPage(HDC dc) override { return ::EndPage(dc); }
    int32_t EndDoc(HDC dc) override { return ::EndDoc(dc); }

    tStatus ReadPage(HDC dc, sPageMetrics &page) override {
        if (!dc) return RC_FAIL;
        page.resolution = static_cast<uint32_t>(GetDeviceCaps(dc, LOGPIXELSX));
        page.offsetX = GetDeviceCaps(dc, PHYSICALOFFSETX);
        page.offsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
        // Width and height are the printable area in dots; the offsets above say how far it lies
        // from the paper's edge.
        page.width = GetDeviceCaps(dc, HORZRES);
        page.height = GetDeviceCaps(dc, VERTRES);
        return RC_OK;
    }

    tStatus SelectPageClip(HDC dc, int32_t right, int32_t bottom) override {
        // The right and bottom edges lie outside the region: a right of 100 ends at column 99. The
        // units are the device's.
        HRGN region = CreateRectRgn(0, 0, right, bottom);
        if (!region) return RC_FAIL;
        // The context keeps its own copy of a selected region.
        int selected = SelectClipRgn(dc, region);
        // Deleted before the result is looked at, so that a failed selection does not leak the
        // region.
        DeleteObject(region);
        return selected == ERROR ? RC_FAIL : RC_OK;
    }
};

}  // namespace

cPrintSpooler &SystemPrintSpooler() {
    static cWindowsSpooler spooler;
    return spooler;
}
