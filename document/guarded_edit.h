// Keeping the music: a command that rearranges the score (spacing, beams,
// stems, chords, lyrics, a transposition, the staff set-up, a bar line's
// drag, any of them sent again by Format > Repeat) runs under a guard.  The
// guard takes what the score plays before it (cPlayedMusic, in the page's
// order) and keeps the score itself; after the command it compares by the
// command's rule (cMusicRule), and where the rule fails it reads the kept
// score back, so that the command is not done at all, and leaves a notice
// in the edit session that the score window shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "document/played_music.h"
#include "foundation/base_defs.h"

#include "document/undo_list.h"

class cEditSession;
class cUnLayout;
class cPObjBase;
class cPObjPoint;
class PointWindowObject;

// The score as it stood, kept in memory to be read back in place: the one
// way back for whatever must give the score back whole (a command the
// guard refuses, the undo of measures moved between lines).  It is the
// score file's bytes, or the text form where a record could not be
// written; reading it back is what a reopen does.
class cKeptScore {
public:
    cKeptScore() = default;
    // The document as it stands now; room for `expectedBytes` at the start.
    explicit cKeptScore(PointWindowObject &document, size_t expectedBytes = 0);
    // The document as it stands now, kept as its text form, which keeps
    // what the score file leaves out (the block marks).
    static cKeptScore TextFormOf(PointWindowObject &document);

    bool Empty() const { return kept.empty(); }
    size_t Size() const { return kept.size(); }
    PointWindowObject *Document() const { return document; }
    // Whether the document stands as it was kept, in the form it was kept.
    bool SameAs(PointWindowObject &document) const;
    // The document read back as it was kept, laid out in pages again.  What
    // the session pointed at goes with the reading; with `selectAgain` the
    // symbol that was selected when the score was kept is selected again,
    // found by its place in the tree (else nothing stays selected).
    tStatus Restore(bool selectAgain = true);

private:
    PointWindowObject *document = nullptr;
    std::string kept;
    bool asFile = false;
    std::vector<int32_t> selectedPath;
};

// Where a symbol stands in the tree: its index in each owner from the root
// down; empty for none or the root itself.  And the symbol at such a place.
std::vector<int32_t> PathInTree(const cPObjBase *symbol);
cPObjPoint *AtPathInTree(PointWindowObject &root, const std::vector<int32_t> &path);

// Where each symbol of the document the undo history's records name stands
// in the tree, so that the history follows the document through a reading
// back: each record then names the symbol read back where the one it named
// stood.  Taken only where there is a history.
class cHistoryPlaces {
public:
    cHistoryPlaces() = default;
    cHistoryPlaces(PointWindowObject &document, const cPointUndo *history);
    // What the tree does not hold is named by nothing after the reading.
    void Follow(PointWindowObject &document, cPointUndo &history) const;

private:
    std::unordered_map<const cPObjBase *, std::vector<int32_t>> paths;
};

// How a guarded command ended.
enum class eEditEnd {
    kDone,         // it kept the music and stands, with its undo step
    kNothingToDo,  // it left the score as it was; so is the undo list
    kTakenBack,    // it would have changed what the score plays: the score
                   // and the undo list are as they stood, and the user is told
};

// What a command that is done leaves as its step in the undo list.
enum class eUndoStep {
    // The records the command made itself, on top of the older ones
    // (Delete, Paste).
    kOwnRecords,
    // None, and the list starts afresh: the command moved symbols into new
    // owners, which older records would name, and its moves are no edits
    // Ctrl+Z could take back one by one (Stems, Chords, Beams, Transpose,
    // Spacing, the staff set-up).
    kFreshList,
    // One step that reads back the score as it stood (measures moved
    // between lines, a block cut); the steps before it wait in it and come
    // back when it is undone.
    kWholeScore,
};

// One edit transaction over the score: what it plays before, the score
// itself and the undo list as they stand are kept when the guard is made;
// the command runs; Finish judges it by the rule and ends it in one of the
// three outcomes, leaving the command's undo step.
class cGuardedEdit {
public:
    // Makes the whole-score undo step from the score as it stood.
    using tStepMaker = std::function<std::unique_ptr<cUnLayout>(cKeptScore before)>;

    // What the document plays now and the document itself, kept, in the
    // session the command runs in.  Room for `expectedRows` rows (about one
    // a symbol) is made at the start.
    cGuardedEdit(cEditSession &session, PointWindowObject &document, cMusicRule rule,
                 eUndoStep step = eUndoStep::kOwnRecords, size_t expectedRows = 0);
    // A guard not finished gives back the undo list it set aside.
    ~cGuardedEdit();
    cGuardedEdit(const cGuardedEdit &) = delete;
    cGuardedEdit &operator=(const cGuardedEdit &) = delete;

    // Whether what the document plays now keeps the music by the rule; what
    // it plays is kept as Now().
    bool Holds();
    // The document read back as it was kept (cKeptScore::Restore), and the
    // undo history as it stood: the command's own records go, the older
    // ones follow the symbols read back.  The command may be run again
    // under the same guard (Spacing's retries).
    void TakeBack(bool selectAgain = true);
    // Tells the user, through the edit session, that the command was not
    // done (the score window shows it).
    static void TellNotDone();
    // The end of the command: where the music is kept, the lists are left
    // in page order, as the file will hold them, and the undo step made
    // (a whole-score step by `makeStep`, cUnLayout without one); where it
    // is not, the command is taken back and told.
    eEditEnd Finish(bool selectAgain = true, const tStepMaker &makeStep = {});
    // The end of a command judged already (Spacing judges each of its runs
    // itself): done when the last run held, else taken back and told.
    eEditEnd FinishJudged(bool held);

    // What the command turned out to do asks for a larger undo step than
    // it was started with (a set-up that laid the whole score out anew):
    // the step of the transaction that owns it becomes at least `wanted`.
    void AskForStep(eUndoStep wanted);

    const cPlayedMusic &Before() const { return before; }
    const cPlayedMusic &Now() const { return now; }
    // The score as it stood before the command, handed over (to an undo
    // record); taking back is then no longer possible.
    cKeptScore TakeKept() { return std::move(kept); }

    // The whole road: the command run under a guard by the rule, in the
    // session in use.
    static eEditEnd Run(PointWindowObject &document, const cMusicRule &rule, const std::function<void()> &command,
                        eUndoStep step = eUndoStep::kOwnRecords);
    static eEditEnd Run(cEditSession &session, PointWindowObject &document, const cMusicRule &rule,
                        const std::function<void()> &command, eUndoStep step = eUndoStep::kOwnRecords);

    // A command that takes symbols out of the score (Edit > Delete, the
    // Delete key, Ctrl+X): only the rows of those symbols may differ.  The
    // score heard without them (cPlayedMusic::ShareOf, before the command:
    // each symbol left out of its owner's list, its holder either left out
    // with it or holding nothing) tells which rows are theirs: the rows
    // that then go, and the rows that then come (the later notes of the
    // staff, which start earlier, and what an accidental, a dot or a
    // signature gone makes of the notes it reached).  The command keeps the
    // music when what plays after is what played before less the first and
    // with the second, by either way of hearing the holders.  A symbol that
    // ends a group (a tie, a beam, a tuplet) whose other end stays, as a
    // staff holding a tuplet's begin whose link stands on another staff,
    // cuts the group: its other notes then play as notes of no group, which
    // leaving the symbol out does not tell, and those notes may start before
    // any of the symbols' own.  For such a cut the command keeps the music
    // when every row that starts before the first row of the share of the
    // symbols and the cut groups' other ends (heard without all of them)
    // plays as it did.  With `makeStep` the command's step is that
    // whole-score step (a cut); without it, the records it made.
    static eEditEnd RunTakingOut(PointWindowObject &document, const std::vector<cPObjPoint *> &symbols,
                                 const std::function<void()> &command, const tStepMaker &makeStep = {});
    // A command that puts symbols into the score (Ctrl+V) and answers them:
    // the score heard without them after the command plays as it did
    // before, so that only their rows, and the later notes of their staffs,
    // differ.
    static eEditEnd RunPuttingIn(PointWindowObject &document,
                                 const std::function<std::vector<cPObjPoint *>()> &command);

    // Told of the document when a guarded command has run, before Finish
    // judges it: a seam through which a test spoils a command, which the
    // guard must then take back.
    static inline void (*commandRan)(PointWindowObject &document) = nullptr;

private:
    // Whether the document stands as it was kept.
    bool Unchanged() const;
    // The undo step of a command done.
    void LeaveStep(const tStepMaker &makeStep);

    cEditSession *session;
    PointWindowObject *document;
    cMusicRule rule;
    eUndoStep step;
    size_t expected;
    cPlayedMusic before;
    cPlayedMusic now;
    cKeptScore kept;
    // The list as it stood, set aside while a command that starts the list
    // afresh runs; else how many records it held.
    std::unique_ptr<cPointUndo> history;
    int32_t recordsBefore = 0;
    cHistoryPlaces named;
    // The transaction this one runs inside, which owns the undo step.
    cGuardedEdit *outer = nullptr;
};

// A bar line's drag under way: the bar line (only compared, it may be gone),
// where it started, what the score played then, and for a drag that may
// move measures between lines the transaction over the whole drag, which
// leaves one whole-score step.  The edit session holds it from the press
// to the release.
struct sBarDrag {
    const cPObjPoint *bar = nullptr;
    int32_t startX = 0;
    cPlayedMusic startMusic;
    std::unique_ptr<cGuardedEdit> lines;
};
