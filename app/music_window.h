// The score window: the frame's child in which the one open score is shown
// and edited.  It owns the score, the printer device and the MIDI player,
// puts the volume and zoom sliders into the frame's status bar, paints the
// score and keeps the Edit and Setup menus in step with the selection, the
// clipboard and the undo list, writes the status texts and, as the frame's
// listener, sees every menu command before the frame does.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/menu_commands.h"
#include "document/document_root.h"
#include "staves/midi_import.h"
#include "ui/view_port.h"

class cDialogBox;
class cIniFile;
class cMusicRule;
enum class eUndoStep;
class cMidiTrack;
class cMusicToolBarItem;
class cPObjPoint;
class cStatusVolume;
class cStatusZoom;
class cWinPrint;
class ScoreObject;

// The edit-mode command whose label names the mode in the status bar:
// Edit > Move (209) for mode 2, Edit > Resize (210) for mode 3, 0 otherwise.
uint32_t EditModeMenuId(uint32_t editMode);
// The log line of a zoom slider value against the line spacing: the drawn
// page grows with the square of the zoom, so the percentage is of the area.
std::u16string ZoomLogText(int32_t sliderValue, int32_t lineSpacing);

// What the score window needs of the frame's symbol palette: the tool that
// a click places, and the page that File > New turns to.  The frame
// implements it; a window without one places nothing.
class cPaletteHost {
public:
    virtual ~cPaletteHost() = default;
    virtual cMusicToolBarItem *GetCurrentTool() = 0;
    virtual bool IsPopupPaletteActive() = 0;
    virtual void SelectPalettePage(uint32_t pageId) = 0;
    // The palette shown draws its tools again (their class defaults
    // changed).
    virtual void RepaintPalette() {}
};

// Defined in: music_window.cpp (the window, its session and its command
// table), music_input.cpp (mouse, keys and the popup menu),
// music_playback.cpp (the Score menu's playback), music_window_files.cpp
// (File), music_window_edit.cpp (Edit), music_window_format.cpp (Format),
// music_window_setup.cpp (Setup and Help) and music_window_setup_draw.cpp
// (Setup > Draw and Properties).
class MusicWin : public cViewPort {
public:
    static constexpr uint32_t kScoreWindowStyle = 0x50000000;  // child, visible
    static constexpr uint16_t kPlayerTicksPerQuarter = 480;
    static constexpr uint32_t kPlayerBufferSize = 1024;
    static constexpr size_t kStatusTextLength = 80;
    static constexpr const char16_t *kNoNameScore = PointWindowObject::kNewScoreName;

    // No window yet; the player is asked for at once and may be null.
    explicit MusicWin(cMessageDvcBase *frame);
    // The sliders belong to the status bar; the score goes first and takes
    // the symbol layer's class-wide state with it.
    ~MusicWin() override;

    // The window, the printer device, the registry, a score of one staff
    // named "NoName.pmr", its first pagination and the two sliders.
    tStatus Open() override;
    // The zoom slider's scroll messages and the player's notices.
    tStatus OnMessage(uint32_t message, sWinMessage &record) override;
    tStatus OnPaint(sWinMessage &record) override;
    tStatus OnSize(int32_t width, int32_t height, sWinMessage &record) override;
    tStatus OnSetFocus(sWinMessage &record) override;
    tStatus MoveWindowTo(int32_t x, int32_t y, int32_t width, int32_t height) override;
    // Asks whether a changed score is to be saved; a save that fails keeps
    // the window open (negative answer) so that the work is not lost.
    tStatus CanClose() override;
    // The status bar goes with the frame: the sliders are forgotten first.
    tStatus OnClose(sWinMessage &record) override;
    // 0 for a command of the score window, RC_FAIL for any other.
    tStatus OnCommand(sWinMessage &record) override;

    // Renumbers, re-extends, repaginates and repaints after a change that
    // can change the score's size.  For a score just `opened`, the walk
    // over every symbol that the extent needs may wait for the message loop
    // (SetOpenedScoreExtent).
    void UpdateScrollExtent(bool opened = false);
    // Status parts 0 (edit mode), 1 (mouse position) and, in diagnostic
    // mode, 4 (symbol counts).
    void UpdateStatusText();
    // The selected symbol, else the last right-clicked one; the right click
    // is forgotten either way.
    cPObjPoint *TakeCurrentSymbol();
    // Writes the score to the path as File > Save does: the previous file is
    // copied to its backup first and is replaced only by a complete write.
    // Any failure has been shown; answers the write's result.
    tStatus SaveScore(const char16_t *path);
    // Edit > Deselect: nothing stays selected, held or hovered, and the last
    // right click is forgotten; the whole window is repainted.
    void OnDeselect();
    // Invalidates the union of the symbol layer's two pending redraw areas;
    // with `clear` both are emptied afterwards.  Answers whether the union
    // held anything.
    bool RepaintPendingArea(bool clear);
    // The frame's current palette tool, or null.
    cMusicToolBarItem *GetCurrentTool();
    void SetPaletteHost(cPaletteHost *host) { paletteHost = host; }

    // ---- Score input (music_input.cpp) ----
    // The right-click popup's own commands (they arrive with the window
    // command bit): select the staff or the brace of the symbol clicked.
    // Paste Lyrics and Paste Text follow the clipboard and the selected
    // symbol; the frame asks again when it gets the focus back, since the
    // clipboard may have changed meanwhile in another program.
    static void UpdatePasteStates();
    // A left click places the current palette tool (the block tool while
    // Shift is held) or picks what lies under the point; moves drag it and
    // show the position; the release ends the edit.  While the window is
    // busy printing, the mouse only moves the remembered position.
    tStatus OnLeftDown(int32_t x, int32_t y, sWinMessage &record) override;
    tStatus OnMouseMove(int32_t x, int32_t y, sWinMessage &record) override;
    tStatus OnLeftUp(int32_t x, int32_t y, sWinMessage &record) override;
    // With the left button held, deletes the symbol it holds (undoable);
    // otherwise shows the popup "ObjectRBtn" for the symbol under the point.
    tStatus OnRightDown(int32_t x, int32_t y, sWinMessage &record) override;
    // Ctrl+C, Ctrl+V and Ctrl+X copy, paste and cut the marked block; any
    // other key goes to the score.  Without a record the key is an ordinary
    // one (Edit > Undo comes here with Ctrl+Z).
    tStatus OnKey(uint16_t key, sWinMessage &record) override;
    tStatus OnKey(uint16_t key, const sWinMessage *record);
    // Selects the symbol of the last right click, or its nearest owner of
    // the class; answers the symbol now selected, or null.
    cPObjPoint *SelectObjectOfType(int16_t classId);
    // The popup's commands 40 and 41, with or without the window command
    // bit; RC_FAIL for any other id.
    tStatus OnInputCommand(uint32_t id);
    // Busy while File > Print runs (the print sets it itself; the seam is
    // for tests of input during a print).
    void SetBusy(bool on) { busy = on; }
    cPObjPoint *GetRightClicked() const { return rightClicked; }

    // ---- Edit commands (music_window_edit.cpp) ----
    // Copy and Cut work on the current block mark and put the block on the
    // block clipboard (Cut then deletes the marked symbols); Paste puts that
    // block at the current mark.  Without a mark each does nothing.
    void OnCopy();
    void OnCut();
    void OnPaste();
    // Delete, Undo and Remove Blocks do nothing while the window is busy
    // printing.  Delete takes the focus symbol out (undoably); Undo is the
    // path of Ctrl+Z; Remove Blocks deletes every block mark, never what
    // they cover.
    void OnDelete();
    void OnUndo();
    void OnRemoveBlocks();
    // The clipboard's text laid out as lyric syllables under the notes; the
    // scroll extent is refreshed in any case.
    void OnPasteLyrics();
    // The selected music text takes the clipboard's rich text (with its
    // font when that face is installed), else its plain text.
    void OnPasteText();
    // Edit > Move (2) or Edit > Resize (3); the focus symbol is told and the
    // status bar names the mode.
    void SetEditMode(uint32_t mode);

    // ---- File commands (music_window_files.cpp) ----
    // Asks about a changed score, then empties it and names it "NoName.pmr";
    // a negative answer (the save failed) leaves the score as it was.
    tStatus ResetDocument();
    void OnFileNew();
    // Without a path the open dialog asks for one.
    tStatus OnFileOpen(const char16_t *path);
    // Loads the file into the emptied score; a file that fails to load
    // leaves an empty score named "NoName.pmr" and no recent entry.  An
    // imported score (a MIDI file, a text form) is named after its file
    // with the extension "pmr"; when a file of that name exists, the first
    // save asks for a name instead of replacing it.
    tStatus LoadFile(const char16_t *path);
    // A MIDI file: "MIDI Resolution" asks for the shortest value and
    // whether wide keyboard parts are split (a file without notes asks
    // nothing), the score is built, and what the import reports is shown.
    tStatus ImportMidiFile(const char16_t *path);
    // The answer to "MIDI Resolution", the import's proposal shown first;
    // Cancel answers cancelled.
    sMidiAnswer AskMidiResolution(const cMidiImport &import);
    void OnFileSave();
    void OnFileSaveAs();
    void OnSongbook();
    void OnExportMidi();
    void OnExportText();
    void OnExportCsv();
    // Prints every page; without a chosen printer it says so instead.
    void OnPrint();
    void OnPrinterSetup(const char16_t *printerName);
    void OnExampleFiles();

    ScoreObject *GetScore() const { return score; }
    cMidiTrack *GetPlayer() const { return player; }
    cWinPrint *GetPrinter() const { return printer; }
    cStatusZoom *GetZoomSlider() const { return zoomSlider; }
    cStatusVolume *GetVolumeSlider() const { return volumeSlider; }
    bool IsBusy() const { return busy; }
    void SetMousePosition(int32_t x, int32_t y) {
        mouseX = x;
        mouseY = y;
    }
    void SetRightClicked(cPObjPoint *symbol) { rightClicked = symbol; }
    cEditSession &GetSession() { return session; }

private:
    // The page is drawn at the zoom that the slider's value gives against
    // the line spacing; a disabled slider changes nothing.
    void ApplyZoomSlider();
    // The scroll extent from the score's bounds (measured, or the bounds
    // given) and the printer's page.
    void SetScoreExtent();
    void SetExtentFrom(const cRectangl &bounds);
    // An opened score's extent, measured from the message loop where the
    // ends of the score already show both scroll bars.
    void SetOpenedScoreExtent();
    // Edit and Setup items follow the selection, clipboard and undo list.
    void UpdateMenuStates();
    void SetFrameTitle(const char16_t *title);
    void MakeSliders();
    // Save under the score's name, or under a chosen one while that name
    // belongs to a file the score was not read from.  RC_FAIL when the
    // write failed or no name was chosen.
    tStatus SaveUnderItsName();
    // Save as: the dialog's name becomes the score's once the score is
    // written there.  RC_FAIL when cancelled or the write failed.
    tStatus SaveUnderChosenName();

    cWinPrint *printer = nullptr;           // owned
    cMessageDvcBase *productWin = nullptr;  // owned
    cMessageDvcBase *frame;
    bool busy = false;
    cMidiTrack *player = nullptr;  // owned
    int32_t mouseX = 0;
    int32_t mouseY = 0;
    cPObjPoint *rightClicked = nullptr;
    cStatusZoom *zoomSlider = nullptr;      // the status bar owns it
    cStatusVolume *volumeSlider = nullptr;  // the status bar owns it
    ScoreObject *score = nullptr;           // owned
    cPaletteHost *paletteHost = nullptr;    // the frame's palette, not owned
    bool nameTaken = false;                 // the score's name is another file's
    // The score's bounds while SetScoreExtent sets the extent: measuring
    // them walks every symbol, and a scroll bar that the new extent shows or
    // hides resizes the window, whose size handler sets the extent again
    // from within, of the same score.
    std::optional<cRectangl> extentBounds;
    // The extent stands on the score's first and last lines alone until
    // the measuring posted to the message loop (SetOpenedScoreExtent).
    bool extentPending = false;
    // The editing state of the open score: the symbol layer works in it
    // while the window is open, and each new score starts a fresh one.
    cEditSession session;

    // ---- Playback (music_playback.cpp) ----
public:
    // Score > Play: the score, or the selected symbol onwards, into the
    // player, whose notices the window follows until the pass ends or is
    // stopped.  Without a MIDI output device only a message is shown.
    void OnPlay();
    // Score > Stop Playback, and the first step of closing: the player
    // falls silent and no notice of the pass is followed any more (nothing
    // without a player).
    void OnStop();
    // Score > Config: playback stops as by OnStop, then the tempo dialog.
    void OnPlayConfig();

    // ---- Set-up of symbols (music_window_setup_draw.cpp) ----
    // Setup > Draw: the class defaults of the symbol's class, the symbol
    // being the one given, else the selected or right-clicked one, else the
    // prototype of the current palette tool; the palette then redraws.
    void SetupObject(cPObjPoint *symbol);
    // Setup > Properties: the selected or right-clicked symbol's own
    // settings.
    void SetupObjectAlt();
    // Either of them for a symbol without a set-up dialog.
    void TellNoSetup();

private:
    // WM_USER: the player's notices (the end of the pass, a passed position
    // mark) and the window's own mark of the start of a pass.
    tStatus OnPlayerNotice(uint32_t notice, tLParam lParam);
    // Text selections and block marks cleared, the window repainted.
    void EndPlayback();
    // "MidiDump.txt" in the current folder: the score's name and the
    // player's events.
    void WritePlayerDump();

    // Notices are posted, so some arrive after their pass was stopped or
    // replaced.  Each Play posts its pass number behind whatever the old
    // pass left queued, and Stop retires the number; only the notices after
    // the start of the newest pass, until it ends or is stopped, are
    // followed.
    uint32_t passNumber = 0;
    bool following = false;

    // ---- Format commands (music_window_format.cpp) ----
public:
    // Lyrics, Stems, Chords and Beams do nothing while the window is busy
    // printing; Transpose and Spacing still ask.  Each command that changed the score
    // keeps its record as the one Repeat sends again.
    // Moves the later syllables of a selected syllable's owner to its height.
    void OnAlignLyrics();
    void OnStems();
    void OnChords();
    // Proposes beat groups from the running time signature.
    void OnBeams();
    void OnTranspose();
    // Re-spaces the notes, the staffs or both by the gaps asked for.
    void OnSpacing();
    // Toggles relocation; the menu item's check mark holds the state.
    void OnRelocate();
    // Sends the kept command again to what is selected now.
    void OnRepeat();
    // Toggles the move-all flag that dragging reads; the status shows it.
    void OnMoveAll();

    // Tells the user, once, of a command taken back because it would have
    // changed what the score plays (guarded_edit.h).
    void TellIfTakenBack();

private:
    std::unique_ptr<cDialogBox> NewFormatDialog(uint32_t templateId, uint32_t helpTopic);
    void KeepSentAsRepeatable();
    // The command run as one edit transaction in the window's session,
    // judged by the rule and leaving the undo step named; taken back, the
    // user is told.
    void RunKeepingMusic(const cMusicRule &rule, const std::function<void()> &command, eUndoStep step);
    // The class's (Draw) or the symbol's own (Properties) set-up dialog,
    // run under the guard whichever door opened it.
    void RunSetup(cPObjPoint &symbol, bool ofSymbol);
    // ---- Set-up and help (music_window_setup.cpp) ----
public:
    // Setup > Sound and Setup > Pitch from Text: the check mark is the
    // setting, and each command turns it over.
    void OnSound();
    void OnPitchFromText();
    // Setup > Note Grid: the dialog opens on the current grid; OK sets the
    // chosen one and repaints.
    void OnNoteGrid();
    // Setup > Percussion: the sets' dialog, sounding through the player.
    void OnPercussion();
    // Setup > Language > Load Language: a language file for the menus and
    // the symbols' names and hints; nothing in translate mode.
    void OnLoadLanguage();
    // Help > Help (F1): the help file's contents; the Help of a popup menu
    // (a palette tool's, a symbol's) shows the page of its symbol.
    void OnHelp(bool fromPopup);
    // Help > Program updates and the web-site item: the page in the browser.
    void OnWebPage(uint32_t id);
    // "Sound" (1 when checked) and "NoteGrid" into the settings; writing the
    // file is the caller's business.  Answers the last write's result.
    tStatus SaveViewSettings(cIniFile &settings);
    // The same keys back: an absent key, or a grid the program does not
    // draw, leaves the setting as it is.
    void LoadViewSettings(const cIniFile &settings);
    // Help > About: the version box, whose logo button opens the product
    // window; the product window goes when the box closes.
    void ShowAbout();
    // (Re)opens the product window; at most one is open.  Answers 0.
    tStatus ShowPelmoraWin();
    cMessageDvcBase *GetProductWin() const { return productWin; }

    // The address of Help > Program updates (706) or the web site (707) on
    // the host that "LocalNet" names, else the program's own; empty for
    // another id.
    static std::u16string WebPageAddress(uint32_t id);
    // Whether the note grid takes the value: none, or every quarter, eighth
    // or sixteenth note.
    static bool IsNoteGridValue(int32_t value);
};

// The Beams dialog's list: as many beat counts as the time signature's
// numerator (1 to kMaxBeamBeats, whatever the word says) and the proposed
// index, about half the measure.
constexpr int32_t kMaxBeamBeats = 16;
struct sBeamProposal {
    int32_t beats;
    int32_t choice;
};
sBeamProposal ProposeBeams(uint16_t timeWord);
// The ticks of a beat group of choice + 1 beats of the word's beat length.
int32_t BeamGroupLength(uint16_t timeWord, int32_t choice);
