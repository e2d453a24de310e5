// Texts and lyrics: the music character, chord names, lines, free and
// static texts and the sung text under a staff.  They store what their
// text bases store (document/text_symbols.h); here is what they do on the
// score: stepping from note to note, aligning over a staff, joining
// syllables into the songbook, marking sung syllables for playback and
// transposing chord names.  The metronome mark, a static text in the music
// font, is a family of its own (metronome_marks.h).
#pragma once

#include <cstdint>
#include <string>

#include "document/base_classes.h"
#include "notation/symbol_class_template.h"

// A character that Tab moves on to the next note: the next one is centred
// on the next note's time x.
PELMORA_SYMBOL_CLASS_BODY(MusicChar, 175, CharObject) {
public:
    int32_t GetNextCharX() override;
};

// A chord name: the root letter and its sharp or flat are spelled from the
// text's start, drawn with the music font's accidental, and move with a
// transposition.  All chord names share one font.
PELMORA_SYMBOL_CLASS_BODY(ChordText, 176, TextObject) {
public:
    // The shared chord font is looked up again for a new score and for a
    // file that holds none (files before the chord names kept their own);
    // a font the file holds is kept, face and all, and made usable as the
    // plain texts' font is.
    int32_t ResetClassData() override;
    tStatus OnLoaded(sCmdLoaded *record) override;
    // The plain texts' class values, then the chord names' font.
    int16_t GetClassDataSize() override { return 6; }
    int32_t LoadClassData(cBinaryFileBase *file, int32_t size) override;
    void SaveClassData(cBinaryFileBase *file) override;
    tStatus AcceptsObject(cPObjBase *obj) override;
    // "Arial" at height -19 on the score window, looked up when first
    // needed (or when the table no longer has it); the window's default
    // font when there is no such font.
    int16_t GetFontIndex() override;
    int16_t *GetFontIndexRef() override { return &gChordFont; }
    int16_t SetFontIndex(int16_t index) override;
    // The font dialog of the class chooses the chord names' font.
    sCommandPrm *GetClassSetup(sCommandPrm *record) override;
    tStatus SetClassSetup(sCommandPrm *record) override;
    cPObjPoint *Draw() override;
    tStatus OnTranspose(sCmdTranspose *record) override;

    // The text a transposition by the semitones makes of the chord name;
    // the name unchanged when it does not start with a root (blanks, then a
    // letter A to G).
    static std::u16string Transposed(const char16_t *name, int32_t semitones);

private:
    static int16_t gChordFont;
};

// A line of the text page; the re-spacing pass counts it 3 units wide.
PELMORA_SYMBOL_CLASS_BODY(MusicLine, 177, cLineObject) {
public:
    cRectangl *GetSpacingRect() override;
};

// A free text line over a staff.  Its alignment (the font text's flag) is 1
// free, 2 centred over the staff, 3 flush with the staff's right edge; an
// aligned text keeps its place sideways.
PELMORA_SYMBOL_CLASS_BODY(MusicText, 178, TextFontObject) {
public:
    static constexpr uint8_t kFree = 1, kCentred = 2, kFlushRight = 3;

    cRectangl *GetSpacingRect() override;
    void MoveBy(int32_t dx, int32_t dy) override;
    // Only inside a staff, which then aligns it.
    bool OnInsert() override;
    // The line joins the songbook's text lines, top to bottom.
    tStatus OnSongbook(sCmdSongbook *record) override;
};

// A lyric syllable.  A syllable ending in '-' continues its word with the
// next one; Tab puts a new syllable under the next note; at playback each
// syllable marks the time it is sung.
PELMORA_SYMBOL_CLASS_BODY(MusicSing, 179, TextObject) {
public:
    // Sideways only, unless the edit mode is 3.
    void MoveBy(int32_t dx, int32_t dy) override;
    tStatus AcceptsObject(cPObjBase *obj) override;
    // The staff scrolls into view first.
    void Hilight() override;
    tStatus OnExport(sCmdExport *record) override;
    tStatus OnSongbook(sCmdSongbook *record) override;
    tStatus OnKey(int16_t key, int32_t px, int32_t py) override;
    // Its bounds and a blank after them: the re-spacing pass keeps the
    // next syllable a word's space away at any gap, as a line of text would.
    cRectangl *GetSpacingRect() override;

    // Where Tab puts the next syllable: 2 right of the left edge of the
    // first note after the syllable's right edge, else 20 right of that
    // edge.
    int32_t GetNextSyllableX();
};

// A fixed text in the music font; the re-spacing pass counts it 3 units
// wide.
PELMORA_SYMBOL_CLASS_BODY(MusicStaticText, 180, StaticTextObject) {
public:
    // The music font at height -24, looked up again in the font table that
    // the file brought.
    tStatus OnLoaded(sCmdLoaded *record) override;
    cRectangl *GetSpacingRect() override;
    int32_t GetHandleY() override { return y; }
};
