// An undo record for a change over a whole stretch of the score that no
// record of single symbols could take back: measures a bar line sent on to
// the next line or pulled back from it, with the signs that went and the
// lines' starts that changed on the way.  The record keeps the score as it
// stood before (cKeptScore), and undo reads that back in place.  It names no
// symbol, so it follows the document through a reading back.
//
// The steps before it name symbols that reading the score back replaces:
// they wait in the record (HoldOlderSteps), each symbol they name known by
// where it stood in the score the record keeps, and when the record is
// undone they name the symbols read back there and are the list's steps
// again, one Ctrl+Z each.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "document/guarded_edit.h"
#include "document/undo_list.h"

class PointWindowObject;

class cUnLayout : public cPointUndo::cUndelete {
public:
    // The document as it stands now, kept; or as it was kept before.
    explicit cUnLayout(PointWindowObject &document);
    explicit cUnLayout(cKeptScore before);

    const char16_t *TypeName() const override { return u"UnLayout"; }
    // The type name and how many bytes are kept.
    cCharString Describe() const override;
    void Dump(std::ostream &stream) const override;
    tStatus RefersTo(const cPObjBase *) const override { return kFailed; }
    // Valid while its document is the current one and something was kept.
    tStatus Validate() const override;
    // The document read back as it was kept; nothing stays selected.
    tStatus Apply() override;
    void Named(const std::function<void(const cPObjBase *)> &) const override {}
    bool Rename(const std::function<cPObjBase *(const cPObjBase *)> &) override { return true; }

    // Takes every record of the list to hold until the record is undone;
    // `places` are where their symbols stood in the score the record keeps.
    void HoldOlderSteps(cPointUndo &list, cHistoryPlaces places);
    // The steps held go back to the list as they were, each naming the
    // symbol now standing where its own stood (none once the record is
    // undone, since the score read back then stands as it was kept).
    void GiveBackOlderSteps(cPointUndo &list);

protected:
    // The document kept as its text form, which keeps its block marks
    // (writing the score file ends them).
    struct sAsText {};
    cUnLayout(PointWindowObject &document, sAsText);

private:
    cKeptScore kept;
    std::unique_ptr<cPointUndo> older;
    cHistoryPlaces places;
};
