#include "document/layout_undo.h"

#include <algorithm>
#include <cstdint>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "document/document_root.h"
#include "document/edit_session.h"
#include "foundation/text_util.h"

cUnLayout::cUnLayout(PointWindowObject &doc) : cUndelete(nullptr), document(&doc), kept(doc.ComposeScoreFile()) {
    keptAsFile = !kept.empty();
    if (!keptAsFile) kept = doc.ComposeTextForm();
}

cUnLayout::cUnLayout(PointWindowObject &doc, sAsText)
    : cUndelete(nullptr), document(&doc), kept(doc.ComposeTextForm()) {}

cCharString cUnLayout::Describe() const {
    cCharString text(TypeName());
    text += u": ";
    if (Validate() != 0) {
        text += u"invalid";
        return text;
    }
    text.AppendInt(int32_t(std::min<size_t>(kept.size(), size_t(INT32_MAX))));
    text += u" bytes";
    return text;
}

void cUnLayout::Dump(std::ostream &stream) const {
    std::ostringstream line;
    line << std::left << std::setw(13) << ("\"" + NarrowAscii(TypeName()) + "\"") << std::right;
    if (Validate() != 0)
        line << "invalid";
    else
        line << kept.size() << " bytes";
    stream << line.str() << '\n';
}

tStatus cUnLayout::Validate() const { return document && document == gCurrentDocument && !kept.empty() ? 0 : kFailed; }

tStatus cUnLayout::Apply() {
    if (Validate() != 0) return 0;
    // What the session points at goes with the reading.
    cEditSession &session = EditSession();
    session.selected = session.focus = session.hover = nullptr;
    if (keptAsFile)
        document->RestoreScoreFile(kept);
    else
        document->RestoreTextForm(kept);
    gDocumentFlags |= kDocumentModified | kDocumentBarsChanged;
    return 0;
}
