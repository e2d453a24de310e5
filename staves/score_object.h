// The score: the root of the symbol tree shown in the score window.  Its
// children are systems (braces), free staffs and page breaks, in vertical
// order.  It keeps the score-wide playback settings (tempo and whether
// repeats are replayed) and the end times of the notes still sounding while
// the time walk runs; it decides which staff or system takes a symbol
// dropped into the score, loads files, selects the music font after a file
// was read, keeps bar numbers and pages up to date after every edit and
// re-spaces its systems.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "document/document_root.h"
#include "midi/music_track.h"
#include "midi/music_track_csv.h"
#include "notation/symbol_classes.h"
#include "staves/midi_import.h"
#include "staves/staff.h"

class cMidiFile;
class cPointUndo;
class cStaffBase;

// Setup > Pitch from Text: while its item is checked in the main menu,
// letters typed over a staff write notes.
constexpr uint32_t kPitchFromTextCommand = 612;

class ScoreObject : public lcSymbolClass<ScoreObject, cMusicBase::kScoreTypeId, PointWindowObject> {
public:
    static constexpr uint16_t kDefaultTempo = 120;
    static constexpr int16_t kBraceId = cMObjBrace::kClassId;
    static constexpr int16_t kStaffId = StaffObject::kClassId;
    // The y of the score's first staff.
    static constexpr int32_t kFirstStaffY = 40;

    // The new score becomes the current document; it has no brace yet, plays
    // at 120 and replays repeats.
    explicit ScoreObject(cViewPortBase *window = nullptr);
    // Staffs, systems and page breaks run down the pages: the children are
    // kept by y, then x, which printing and pagination walk in turn.
    int32_t GetChildOrder() const override { return 0; }
    // The block marks among the children go first: they refer to what they
    // cover.
    ~ScoreObject() override;

    // The current document as a score; null when it is none.
    static ScoreObject *Current();

    // --- Playback settings --------------------------------------------------
    uint16_t GetTempo() const override { return tempo; }
    int32_t GetPlayRepeats() const override { return playRepeats; }
    void SetTempo(uint16_t value) { tempo = value; }
    void SetPlayRepeats(int32_t value) { playRepeats = value; }
    cPlayDuration *GetPendingEnds() override { return &endTimes; }
    // The defaults of new staffs, which every staff's context run sets.
    std::unique_ptr<sWalkKept> KeepForWalk() override;
    void SettleStaffStarts() override;
    size_t LineMembers() override;
    // With a tempo other than 0 the score simply takes it; with 0 the "Set
    // Tempo" dialog runs (tempo_dialog.cpp).  Answers the tempo from before
    // the call.
    uint16_t TempoDialog(uint16_t newTempo);

    // --- MIDI import (midi_import*.cpp) ---------------------------------------
    // The tempo of an imported file until its first tempo event, or
    // throughout without one: the file format's own.
    static constexpr uint16_t kImportTempo = 120;
    // Why an import left the score empty.
    static constexpr tStatus kMidiNotRead = -2;    // the file could not be read
    static constexpr tStatus kMidiNoNotes = -3;    // it holds no note
    static constexpr tStatus kMidiCancelled = -4;  // the user cancelled
    static constexpr tStatus kMidiNotMidi = -5;    // it is no MIDI file
    struct sLoadMidiTrack;
    struct sLoadMidiStaff;
    struct sMidiChord;
    struct sMidiSigns;
    struct sMidiTickScale;
    // Builds the MIDI file read by the import into this score, emptied and
    // named after the file with the extension "pmr", with the answer to the
    // file's question: each track with notes gets its staffs, and the
    // tracks are written into them measure by measure.  The report's result
    // is 0, or one of the kMidi... codes above with the score left empty
    // (no staff, the default templates, tempo 120).  Asks and shows nothing.
    sMidiImportReport LoadMidi(cMidiImport &import, const sMidiAnswer &answer);
    // One event of the walk written at x on the staff (notes, rests, part
    // names, programs, time signatures) or the system (programs of every
    // part); the tempo of the first tempo event goes to the score.  Answers
    // the symbol made, or null.  The event takes the duration written.
    static cPObjPoint *MidiEventToSymbol(ScoreObject *score, cMusicTrack::cEvent &event, cStaffBase *target, int32_t x,
                                         uint32_t time);

    // --- Files ----------------------------------------------------------------
    // A Standard MIDI File becomes a score named after it with the extension
    // "pmr"; any other file is read as a score file or text form.  The bars
    // are numbered afterwards either way.  A score read back from the error
    // report counts as changed and takes the name it had when the dump was
    // written ("NoName.pmr" when the dump names none).
    tStatus LoadFile(const char16_t *path) override;
    // A file of the "Vesterin" format is told it is newer than the program
    // and refused unread; any other header is the document's to check.
    tStatus CheckHeader(const uint8_t *header, uint32_t length) override;
    // The music font of every glyph picture, measured again in the window.
    tStatus OnLoaded(sCmdLoaded *record) override;
    // The loaded score's walk; once every symbol has heard of it (an old
    // group made into a begin and links may have taken a begin into a
    // staff), a link left outside a staff joins its begin's staff, as it
    // does when the score is read again.
    tStatus OnCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record) override;
    // The play-repeats switch and the tempo in front of the document's
    // record; older files keep the defaults or store the tempo elsewhere.
    uint16_t DataSize() override;
    tStatus SaveBinary(sCmdFileSave *record) override;
    tStatus LoadBinary(cBinaryFileBase *file, uint16_t size) override;
    // " = tempo, repeats" after the document's fields.
    tStatus ExportText(sCmdExpAsc *record) override;
    tStatus ImportText(sCmdImpAsc *record) override;

    // --- The staffs -------------------------------------------------------------
    // The score's first staff, emptied and put at y 40; a new score starts
    // unchanged.  Null does nothing; answers 0.
    int32_t AddStaff(cStaffBase *staff);
    // The current part template gives the window its zoom and every staff
    // and system its margin and width.
    virtual void ApplyStaffVisibility();
    // Playback following: the symbol shows itself.
    virtual void HilightObject(cPObjPoint *symbol);
    // The bars are numbered again when an edit asked for it (kDocumentBarsChanged);
    // answers 0.
    virtual int32_t UpdateBarNumbers();
    // The bar numbers and the pages, after a kept score was read back.  The
    // bars are numbered as after opening a file: the reading leaves what
    // the numbering works out (an ending's count among it) as stored, which
    // an edit since the numbering may have left behind.
    void SettleAfterReadBack() override {
        {
            const auto kept = KeepForWalk();
            RenumberBars();
        }
        Paginate();
    }

    // --- Owner operations -------------------------------------------------------
    // Braces, page breaks and (while there is no brace) staffs go into the
    // score; a staff overlapping a system joins it; anything else goes to the
    // nearer of the staff and the system at its place.  False when neither
    // is found.
    bool InsertChild(cPObjPoint *child) override;
    // A staff the Staff tool makes starts in its part's clef, as the part's
    // last staff above it ends, or in a new score's clef for a part with no
    // staff yet: not in the clef of whatever staff was made or drawn last.
    cPObjPoint *AddObject(cEditSession &session, cPObjPoint *obj, int32_t px, int32_t py, int32_t dragKind) override;
    // An empty staff added over a system joins it.
    bool AddChild(cPObjPoint *child) override;
    // The part templates stay; the score has no brace afterwards.
    void Clear(int32_t mode) override;
    // When the last brace goes, hidden parts no longer collapse.
    cPObjPoint *RemoveChild(cPObjPoint *child) override;
    // Commands 15 (how many staffs a child walks) and 7 (each system is
    // re-spaced inside on its own; an empty one goes).
    tStatus CommandToChild(int16_t commandId, sCommandMask *mask, sCommandPrm *record, cPObjPoint *child,
                           cPObjPoint *previous, void **state) override;
    // The re-spacing pass keeps what every part plays: a pass that changed
    // it is taken back and run again with the measures of the line where
    // the music first changed kept on it (and of more lines, a few times
    // over, where the music still changes), then with every measure on its
    // line; where that too plays otherwise the score stays as it was, its
    // undo list too.  A pass of the staves box alone, which moves no
    // measure, is only taken back, and is checked only where the score
    // holds loose members.  A pass that is kept starts the undo list
    // afresh.
    tStatus SendCondense(int32_t gapX, int32_t gapY, sCommandMask *mask, bool keepEmptySystems = false,
                         bool keepMeasures = false) override;
    // How many runs of the last checked pass were taken back because the
    // music changed: 0 where the first run kept it.
    int32_t RunsTakenBack() const { return runsTakenBack; }
    // Told of each member of the score the staves box has just stacked: a
    // seam through which a test makes a move that changes the music, which
    // the re-spacing pass must then take back.
    static void (*memberStacked)(cPObjPoint &member);
    // Command 7: the systems are stacked and the last one's overflow goes on
    // into the next ones.
    tStatus AfterChildCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record, cPObjPoint *child,
                              cPObjPoint *previous, void **state) override;

    // --- Edits, pages, printing -------------------------------------------------
    // Each edit ends with the bar numbers and pages brought up to date; a
    // drag step only renumbers.
    void DeleteHilighted() override;
    tStatus OnKey(int16_t key, int32_t px, int32_t py) override;
    cPObjPoint *OnMouseUp(cEditSession &session) override;
    void OnMouseMove(cEditSession &session, int32_t px, int32_t py) override;
    // Only a score with a staff is paginated, at the template's zoom.
    void Paginate() override;
    // Opens the output window, draws every page at the template's zoom and
    // closes it; PrintPages answers the opening's error or the closing's
    // result (0 without an output window).
    void DrawPages() override;
    tStatus PrintPages();

    // --- Lyrics and keys (lyric_entry.cpp, key_entry.cpp) -----------------------
    static constexpr int16_t kLyricSyllableId = MusicSing::kClassId;
    // Cuts the text into syllables (blanks part them; a hyphen ends its
    // syllable and stays with it) and lays them under the notes of each
    // system's first staff, one text line per system.  A line beyond the
    // last system makes a new one below it.
    void EnterLyrics(const char16_t *text);
    // The syllables after the selected one, among its owner's children, are
    // put at its height; nothing unless a syllable is selected.
    void AlignLyricLine();
    // With Setup > Pitch from Text checked, letters write notes from a fixed
    // letter table at the mouse over a staff; then the document's keys;
    // then Escape clears the selection and a digit places a note of the
    // digit's value at the mouse.  0 when handled, kFailed when not.
    tStatus OnDocumentKey(cEditSession &session, int16_t key) override;
    // The length that a digit key gives a note, in ticks of 480 a quarter:
    // the digit times the grid's note value with a quarter, eighth or
    // sixteenth note grid (2, 3 or 4), else a fixed table.  0 for a key
    // that is not a digit 1 to 9.
    static int32_t DigitKeyTicks(int16_t key, int16_t grid);
    // The pitch value of a letter key (upper case as lower), as the letter
    // table of Pitch from Text has it; false for any other key.
    static bool LetterKeyPitch(int16_t key, int32_t &pitch);
    // The class of the palette tool that the score window has current; the
    // window sets it before it hands over a key (0: no tool).
    void SetKeyTool(int16_t classId) { keyTool = classId; }

    // The least gap the lines and the staffs of a system are stacked at:
    // none would lay one over the one before it.
    static constexpr int32_t kLeastStackGap = 1;

private:
    // The y of the syllables under the staff: an 'M' of the text font below
    // its bounds.
    int32_t LyricLineY(cPObjOwnBase &staff);
    // One text line from pos under the staff, up to the end of the text or
    // the next line break; answers the last syllable made, or null.
    // goesOn tells that the staff's width, or its notes where a system
    // follows (systemAfter), ran out first: the rest of the line, from pos,
    // goes on under the next system.
    cPObjPoint *EnterLyricLine(cPObjOwnBase &staff, const char16_t *text, size_t length, size_t &pos,
                               bool systemAfter, bool &goesOn);
    // A new system of the class of the one given, 20 below it and below
    // the syllable; null when the score refuses it.
    cPObjPoint *AppendSystemBelow(cPObjPoint &system, cPObjPoint &lastSyllable);
    // Pitch from Text: a note for the letter's pitch at the mouse, which
    // Ctrl+Z takes away; false when the mouse is not over a staff.
    bool WriteLetterNote(cEditSession &session, int32_t pitch);
    // Escape and the digit keys, when neither Pitch from Text nor the
    // document took the key.
    tStatus OnOwnKey(cEditSession &session, int16_t key);
    // The staff at the point, as a symbol placed there finds it: the
    // score's own or one of the system there.
    cStaffBase *StaffAtPoint(int32_t px, int32_t py);
    // A quarter, or the length of the current tool when it is a note.
    int32_t LetterNoteTicks();

    void RenumberBars();
    // After an edit: renumbering for kDocumentBarsChanged, pagination
    // for kDocumentNeedsPagination.
    void KeepUp(bool paginate);
    // The child of the class at the point, as the insertion finds it.
    cPObjPoint *FindAt(int32_t px, int32_t py, int16_t classId);
    // What takes a symbol (not a staff) placed at the point: the score's
    // staff or the system there, whichever is nearer in y; null without
    // either.
    cPObjPoint *HolderAt(int32_t px, int32_t py);
    bool HasBrace();
    // The steps of LoadMidi: the import into the emptied score and its
    // finishing; the build from the scan with the answer; the staffs of the
    // first system and the system; reading every track, and one track, into
    // the timed chords of its staffs (its part names and programs set, its
    // signatures and tempi kept); the walk writing the chords of all staffs
    // as symbols, measure by measure; a new system continuing the old one
    // below its bottom.
    sMidiImportReport ImportMidi(cMidiImport::sScan &scan, const sMidiAnswer &answer);
    tStatus BuildFromMidi(cMidiImport::sScan &scan, const sMidiAnswer &answer, sMidiImportReport &report);
    int32_t MakeMidiStaffs(std::vector<sLoadMidiTrack> &tracks, bool split);
    cStaffBase *PlaceFirstMidiSystem(std::vector<sLoadMidiTrack> &tracks, int32_t staffsMade);
    // Each track is released once read, unless it is kept for the dump.
    void ReadMidiTracks(cMidiImport::sScan &scan, int32_t resolution, uint32_t grid, sMidiSigns &signs,
                        cStaffBase *system, bool keepTracks);
    void ReadMidiTrack(sLoadMidiTrack &track, const sMidiTickScale &scale, uint32_t grid, sMidiSigns &signs,
                       cStaffBase *system);
    // The walk answers 0, or the measures written when it stopped at the
    // most an import writes.
    uint32_t WalkMidiTracks(std::vector<sLoadMidiTrack> &tracks, const sMidiSigns &signs, cStaffBase *system, int32_t x,
                        int32_t furthest);
    // The state of that walk and its steps.
    struct sMidiWalk;
    cStaffBase *NewMidiSystem(std::vector<sLoadMidiTrack> &tracks, cStaffBase *old, int32_t bottom);
    // Where the walk starts to play each line of the score (a system or a
    // staff of its own), by the line's place in the tree, in the order
    // played.
    struct sLineStart {
        uint32_t time;
        std::vector<int32_t> path;
    };
    std::vector<sLineStart> LineStarts();
    // Adds to `kept` the line playing at `at`, or where that one is kept
    // already the nearest line before it not yet kept; false where none
    // was added.
    static bool KeepLineAt(uint32_t at, const std::vector<sLineStart> &starts, std::set<std::vector<int32_t>> &kept);
    // Whether the score holds a member beside its lines and page breaks, or
    // a system one beside its staffs and bar lines: what stacking the lines
    // may move among them.  So does a staff that holds what only a damaged
    // file puts there (a staff or a system, a bar line holding notes): its
    // members play otherwise once the lines are stacked.
    bool HoldsLooseMembers();
    // The re-spacing of one child with the horizontal or the vertical gap
    // switched off; stacked, at least this far below what stands above.
    tStatus CondenseChild(int16_t commandId, sCommandMask *mask, sCmdCondense *record, cPObjPoint *child,
                          cPObjPoint *previous, void **state, bool vertical);
    // The horizontal pass over one system; an empty one is taken out.
    tStatus SpaceSystem(int16_t commandId, sCommandMask *mask, sCmdCondense *record, cPObjPoint *child,
                        cPObjPoint *previous, void **state);
    tStatus SpaceMadeSystems(int16_t commandId, sCommandMask *mask, sCmdCondense *record, cPObjPoint *after,
                             void **state);
    void PlaceMadeSystems(sCmdCondense &record);
    // The system grew down from oldBottom: what stands below it in the
    // score moves down by as much (kept in roomMade for the undo record).
    void MakeRoomBelow(cPObjPoint &system, int32_t oldBottom);
    // The systems after the one about to go move up into the band it
    // stands in: the band is noted while the pass runs, and all of them
    // are closed at its end.
    void NoteBandOf(cPObjPoint *system, sCmdCondense &record);
    void CloseBands(sCmdCondense &record);
    // The end of a pass: the last line spread like the one before it, and
    // the lines kept on the pages (KeepLinesOnPages).
    void FinishLines(const sCmdCondense &record);
    // Each line clear below what the one before reaches, and on one page
    // when it fits one; what follows moves with it, every child once.
    void KeepLinesOnPages(const sCmdCondense &record);

    uint16_t tempo = kDefaultTempo;
    int32_t playRepeats = 1;
    // A score was read: its staffs take their parts' margins once the
    // load has joined the groups.
    bool templatesPending = false;
    cPlayDuration endTimes;
    int16_t keyTool = 0;
    int32_t runsTakenBack = 0;
    // What the last staff joining a system moved down, and by how much.
    std::vector<std::pair<cPObjPoint *, int32_t>> roomMade;
};

