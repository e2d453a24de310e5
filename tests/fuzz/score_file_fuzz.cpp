// Fuzz target of the binary score file: any bytes, loaded as a score file
// into a fresh document root with the registry built (the base classes and,
// for ids 17 to 186, plain symbols, as the unit tests build it).  The score
// root and the staffs are the music-score target's.  Half the inputs are
// read through a reading window of a few bytes.  Nothing may
// read outside a buffer, crash, hang or leak a symbol.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "document/document_root.h"
#include "document/registry.h"
#include "tests/fuzz/fuzz_registry.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const uint32_t prototypes = [] {
        fuzz::System();
        cPObjBase::BuildRegistry(fuzz::BuildRangePrototypes);
        return gLiveSymbolCount;
    }();
    // Each input starts with the editing state the program starts with.
    EditSession().StartFresh();
    const std::u16string path = fuzz::WriteInput(u"score.pmr", std::string(reinterpret_cast<const char *>(data), size));
    gFileVersion = 0x1000000;
    {
        // Symbols are made only through their counted allocation.
        std::unique_ptr<PointWindowObject> doc(new PointWindowObject);
        // Half the inputs are read through a window of a few bytes, which
        // moves on at every place a field, a record or a string can be cut.
        if (size % 2) doc->SetReadWindow(uint32_t(1 + size % 61));
        doc->LoadFile(path.c_str());
        doc->FreeClassData();
    }
    // Every symbol the load made went with the document.
    if (gLiveSymbolCount != prototypes) std::abort();
    return 0;
}
