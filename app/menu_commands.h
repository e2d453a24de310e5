// The command ids of the main menu (menu 1000 of resources/pelmora.rc, whose
// items and accelerators carry the same numbers) and of the symbol popup's
// own items: the one table the frame, the score window, the menu tables and
// the tests name them by.  A command that reaches the frame from the score
// window's popup carries kWindowCommandBit besides (ui/win_message.h).
//
// A few ids are needed below app: the symbols tick Format > Relocate
// (document), the notes read Setup > Sound and the palette keys its pages by
// their Draw commands (notation), the typed letters read Setup > Pitch from
// Text (staves), and the window layer stops the recent
// files before the next menu (platform).  Those are declared once in the
// lowest layer that needs them and named here from there.
#pragma once

#include <cstdint>

#include "document/symbol_base.h"
#include "notation/notes.h"
#include "notation/palette.h"
#include "platform/window_layer.h"
#include "staves/score_object.h"

// File.  The frame handles Exit itself, the score window the others.
constexpr uint32_t kCmdNew = 100;
constexpr uint32_t kCmdOpen = 101;
constexpr uint32_t kCmdSave = 102;
constexpr uint32_t kCmdSaveAs = 103;
constexpr uint32_t kCmdExportSongbook = 104;
constexpr uint32_t kCmdExportMidi = 105;
constexpr uint32_t kCmdExportAscii = 106;
constexpr uint32_t kCmdExportCsv = 107;
constexpr uint32_t kCmdPrint = 108;
constexpr uint32_t kCmdPrinterSetup = 109;
constexpr uint32_t kCmdExampleFiles = 110;
constexpr uint32_t kCmdExit = 111;
// The recent files follow the File popup's last separator, up to
// kLastRecentFileId (platform/window_layer.h).
constexpr uint32_t kFirstRecentFileId = 112;
constexpr int32_t kRecentFileCount = 4;

// Edit.
constexpr uint32_t kCmdCopy = 200;
constexpr uint32_t kCmdCut = 201;
constexpr uint32_t kCmdPaste = 202;
constexpr uint32_t kCmdDelete = 203;
constexpr uint32_t kCmdUndo = 204;
constexpr uint32_t kCmdDeselect = 205;
constexpr uint32_t kCmdRemoveBlocks = 206;
constexpr uint32_t kCmdPasteLyrics = 207;
constexpr uint32_t kCmdPasteText = 208;
constexpr uint32_t kCmdMove = 209;
constexpr uint32_t kCmdResize = 210;

// Draw: a palette page each (Notes to Time), None, and the floating window
// of every symbol.
constexpr uint32_t kCmdFirstPalettePage = kPalettePageNotes;
constexpr uint32_t kCmdDrawStaff = kPalettePageStaff;
constexpr uint32_t kCmdDrawClefs = kPalettePageClefs;
constexpr uint32_t kCmdPaletteNone = kPalettePageNone;
constexpr uint32_t kCmdPaletteAll = 311;

// Score.
constexpr uint32_t kCmdPlay = 400;
constexpr uint32_t kCmdStop = 401;
constexpr uint32_t kCmdPlayConfig = 402;

// Format.
constexpr uint32_t kCmdFormatLyrics = 500;
constexpr uint32_t kCmdFormatStems = 501;
constexpr uint32_t kCmdFormatChords = 502;
constexpr uint32_t kCmdFormatBeams = 503;
constexpr uint32_t kCmdFormatTranspose = 504;
constexpr uint32_t kCmdFormatSpacing = 505;
constexpr uint32_t kCmdRelocate = kRelocateCommand;
constexpr uint32_t kCmdRepeat = 507;
constexpr uint32_t kCmdMoveAll = 508;

// Setup.
constexpr uint32_t kCmdSetupDraw = 600;
constexpr uint32_t kCmdProperties = 601;
constexpr uint32_t kCmdSetupSound = kSoundCommand;
constexpr uint32_t kCmdTranslate = 609;
constexpr uint32_t kCmdResetLanguage = 610;
constexpr uint32_t kCmdSaveSetup = 611;
constexpr uint32_t kCmdNoteGrid = 603;
constexpr uint32_t kCmdPercussion = 604;
constexpr uint32_t kCmdLoadLanguage = 608;
constexpr uint32_t kCmdPitchFromText = kPitchFromTextCommand;

// Help.
constexpr uint32_t kCmdHelp = 700;
constexpr uint32_t kCmdHelpDraw = 701;
constexpr uint32_t kCmdHelpForum = 703;
constexpr uint32_t kCmdAbout = 704;
constexpr uint32_t kCmdProgramUpdates = 706;
constexpr uint32_t kCmdWebSite = 707;

// The symbol popup's own items, which only the score window answers.
constexpr uint32_t kCmdSelectStaff = 40;
constexpr uint32_t kCmdSelectBrace = 41;

// Format > Spacing's check boxes: space the notes, space the staffs.
constexpr uint32_t kSpacingNotesBox = 26729;
constexpr uint32_t kSpacingStavesBox = 26728;

// A command message carries its id in the low word of its key.
constexpr uint32_t kCommandIdMask = 0xFFFF;
