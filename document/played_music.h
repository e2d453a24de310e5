// What a score plays, as its file plays after a save and reopen: the rows of
// the export walk's note list, taken with every list of the score in page
// order.  Opening a file lists each owner's symbols by place (the reader's
// sorted insertion, then cPObjGroup::PutListsInOrder), and so does the next
// key the user presses; a symbol a command leaves out of its place in the
// list plays one way now and another after that.  So the music is judged in
// the order it will keep.
//
// A command that must keep the music takes one before it runs and one
// after, and compares them by its own rule (cMusicRule): the same rows for
// a layout command, every pitch moved by the interval for a transposition.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "midi/music_track_csv.h"

class cPObjGroup;
class cPObjPoint;

class cPlayedMusic {
public:
    using tRow = cMusicTrackCsv::sLine;

    cPlayedMusic() = default;
    explicit cPlayedMusic(std::vector<tRow> played);

    // What the document plays, each list walked in page order.  The lists
    // are put in that order for the walk and given back their own order
    // after it: the document is left as it was found.  Room is made for
    // `expectedRows` rows at the start (about one a symbol).
    static cPlayedMusic Of(cPObjGroup &root, size_t expectedRows = 0);
    // What the document plays with its lists as they stand: what the player
    // plays before anything puts them in order.
    static cPlayedMusic InListOrder(cPObjGroup &root, size_t expectedRows = 0);

    // The share of some symbols in what the document plays (`with`, as Of
    // takes it): the rows it plays with them and not without them, and the
    // rows it plays only without them (the notes after a deleted one, which
    // start earlier).  Heard without them by leaving them out of their
    // owners' lists for one walk; a holder of one symbol (an accidental, a
    // dot, a link of a tie, a beam or a tuplet) plays it through itself,
    // and with `emptyHolders` such a holder holds nothing for the walk.
    // The document is left as it was.
    struct sShare {
        std::vector<tRow> with, without;
    };
    static sShare ShareOf(cPObjGroup &root, const std::vector<cPObjPoint *> &symbols, const cPlayedMusic &with,
                          bool emptyHolders);

    // The rows by start, then channel, pitch and the rest: the walk lists
    // the notes line by line, and a measure that moves to another line
    // moves its rows in the list and plays the same.
    const std::vector<tRow> &Rows() const { return rows; }
    size_t Size() const { return rows.size(); }
    bool operator==(const cPlayedMusic &) const = default;
    // The start of the earlier of the first two rows that differ; the
    // largest time where one holds every row the other does and no more.
    uint32_t FirstDifference(const cPlayedMusic &other) const;

private:
    std::vector<tRow> rows;
};

// How a command may change what the score plays: it keeps the music when
// Keeps(before, after) holds.
class cMusicRule {
public:
    using tJudge = std::function<bool(const cPlayedMusic &before, const cPlayedMusic &after)>;

    // Layout (spacing, beams, stems, chords, lyrics, staff set-up, measures
    // moved between lines): every row the same.
    static cMusicRule Same();
    // A transposition by `semitones`: every pitched row sounds that many
    // semitones away, at the same time, for as long, on the same channel and
    // programme; the rows of the percussion channel stay as they were (a
    // drum is no pitch).  The key column follows the key signatures, which a
    // transposition rewrites, and is not compared.
    static cMusicRule Transposed(int32_t semitones);
    // The same sent to a part of the score (the selection): each row
    // either sounds as it did or moved by `semitones`, and nothing else
    // changes.
    static cMusicRule TransposedInPart(int32_t semitones);
    // A part's sound set up anew (its instrument, channel, transposition or
    // drums): what each note sounds follows the part's new set-up, but
    // every note still starts, lasts and stands in its meter as it did.
    static cMusicRule SameTimes();
    // A bar line moved alone re-bars the notes it passes: a note that goes
    // over into the other measure may start elsewhere, but each channel
    // plays the same pitches in the same turn.
    static cMusicRule PitchesInTurn();
    // A command that takes notes away or brings them (Delete, Paste):
    // what plays after is what played before without the `removed` rows
    // and with the `added` ones, each row counted as often as it plays.
    static cMusicRule AllBut(std::vector<cPlayedMusic::tRow> removed, std::vector<cPlayedMusic::tRow> added);
    // Any one of the rules: a command whose outcome may take one of a few
    // shapes, each sound, keeps the music when it took one of them.
    static cMusicRule AnyOf(std::vector<cMusicRule> rules);
    // Every row that starts before `time` as it was, and no other row
    // starting before it; from `time` on anything may change.
    static cMusicRule SameBefore(uint32_t time);
    // A rule of the command's own.
    static cMusicRule Own(tJudge judge);

    bool Keeps(const cPlayedMusic &before, const cPlayedMusic &after) const;

private:
    explicit cMusicRule(tJudge how) : judge(std::move(how)) {}
    tJudge judge;
};
