/*
 * Undoes a change over a stretch of the score by reading back the whole score kept before it.
 * Validate guards the rest: when it fails, Describe and Dump print "invalid" and Apply changes
 * nothing. Steps passed to HoldOlderSteps stay out of the list until Apply has restored the score
 * and gives them back.
 */
#include "document/layout_undo.h"

#include <algorithm>
#include <cstdint>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "document/document_root.h"
#include "document/edit_session.h"
#include "document/undo_list.h"
#include "foundation/text_util.h"

cUnLayout::cUnLayout(PointWindowObject &doc) : cUndelete(nullptr), kept(doc) {}

cUnLayout::cUnLayout(cKeptScore before) : cUndelete(nullptr), kept(std::move(before)) {}

cUnLayout::cUnLayout(PointWindowObject &doc, sAsText) : cUndelete(nullptr), kept(cKeptScore::TextFormOf(doc)) {}

cCharString cUnLayout::Describe() const {
    cCharString text(TypeName());
    text += u": ";
    if (Validate() != 0) {
        text += u"invalid";
        return text;
    }
    // Clamped before narrowing: a size above INT32_MAX shows as 2147483647 instead of wrapping to
    // a negative number.
    text.AppendInt(int32_t(std::min<size_t>(kept.Size(), size_t(INT32_MAX))));
    text += u" bytes";
    return text;
}

void cUnLayout::Dump(std::ostream &stream) const {
    std::ostringstream line;
    line << std::left << std::setw(13) << ("\"" + NarrowAscii(TypeName()) + "\"") << std::right;
    if (Validate() != 0)
        line << "invalid";
    else
        line << kept.Size() << " bytes";
    stream << line.str() << '\n';
}

tStatus cUnLayout::Validate() const {
    return kept.Document() && kept.Document() == gCurrentDocument && !kept.Empty() ? 0 : kFailed;
}

tStatus cUnLayout::Apply() {
    if (Validate() != 0) return 0;
    kept.Restore(false);
    gDocumentFlags |= kDocumentModified | kDocumentBarsChanged;
    // Reading the score back emptied the list, which held nothing older
    // than this record: the steps held come back in its place.
    if (auto &undo = EditSession().undo) GiveBackOlderSteps(*undo);
    return 0;
}

void cUnLayout::HoldOlderSteps(cPointUndo &list, cHistoryPlaces named) {
    older = list.TakeAll();
    places = std::move(named);
}

void cUnLayout::GiveBackOlderSteps(cPointUndo &list) {
    if (!older) return;
    // Moving the steps out leaves `older` null, so a second call returns at the test above.
    std::unique_ptr<cPointUndo> held = std::move(older);
    // The records must name the symbols now standing before the list takes them back.
    if (PointWindowObject *document = kept.Document()) places.Follow(*document, *held);
    list.PutBackOlder(*held);
}
