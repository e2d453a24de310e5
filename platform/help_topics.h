// The help topics that the program's dialogs open: each dialog's Help button
// (id 9) shows the page of the topic it was made with.  The code that makes
// a dialog takes its topic from here; a dialog that edits one symbol
// (Note Setup, Character Setup, Time Signature, Staff Setup) takes its
// symbol's topic from the symbol catalogue (notation/symbol_catalogue.h)
// instead.  The help file's context map (resources/help/pelmora.hhp) gives
// every topic of this table and of the catalogue a page, and a test holds
// the compiled file to that.
#pragma once

#include <cstdint>

// The contents page: F1 and Help > Help.
constexpr uint32_t kHelpTopicContents = 0;

constexpr uint32_t kHelpTopicBeams = 1000;          // "Beam Notes"
constexpr uint32_t kHelpTopicWelcome = 1005;        // "Welcome to Pelmora"
constexpr uint32_t kHelpTopicForum = 1012;          // "Help forum"
constexpr uint32_t kHelpTopicSymbolSize = 1014;     // "Edit" (a sized symbol)
constexpr uint32_t kHelpTopicBarLines = 1018;       // "Bar Lines"
constexpr uint32_t kHelpTopicLine = 1023;           // "Line Setup"
constexpr uint32_t kHelpTopicSpacing = 1034;        // "Format Spacing"
constexpr uint32_t kHelpTopicStems = 1035;          // "Note Stems"
constexpr uint32_t kHelpTopicMidiResolution = 1041; // "MIDI Resolution"
constexpr uint32_t kHelpTopicNoteGrid = 1042;       // "Note Grid Setup"
constexpr uint32_t kHelpTopicPageBreak = 1045;      // "Page Break Setup"
constexpr uint32_t kHelpTopicPercussion = 1046;     // "Setup Percussion Staff"
constexpr uint32_t kHelpTopicAbout = 1048;          // "Pelmora"
constexpr uint32_t kHelpTopicTempo = 1050;          // "Set Tempo", "Metronome Mark", "Time Signature Tempo"
constexpr uint32_t kHelpTopicTiesSlurs = 1051;      // "Slurs and Ties"
constexpr uint32_t kHelpTopicLanguage = 1052;       // "Select Language", "Translate Tool Hint"
constexpr uint32_t kHelpTopicTranspose = 1053;      // "Transpose or Change Clef"

struct sDialogHelp {
    uint32_t templateId;
    uint32_t topic;
};

// Every dialog template with a topic of its own.  The translating dialogs
// (28648, 28650, 28651) have none: their Help shows the contents.
inline constexpr sDialogHelp kDialogHelpTopics[] = {
    {1003, kHelpTopicWelcome},    {1004, kHelpTopicAbout},          {1005, kHelpTopicTranspose},
    {1006, kHelpTopicTempo},      {1007, kHelpTopicNoteGrid},       {1010, kHelpTopicMidiResolution},
    {1012, kHelpTopicStems},      {1013, kHelpTopicBeams},          {1014, kHelpTopicLine},
    {1015, kHelpTopicPageBreak},  {1016, kHelpTopicTiesSlurs},      {1017, kHelpTopicTempo},
    {1018, kHelpTopicSymbolSize}, {1020, kHelpTopicBarLines},       {1021, kHelpTopicSpacing},
    {1022, kHelpTopicTempo},      {1023, kHelpTopicForum},          {1027, kHelpTopicPercussion},
    {28621, kHelpTopicLanguage},  {28649, kHelpTopicLanguage},
};
