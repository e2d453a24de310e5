// The metronome mark: a note value, an equals sign and a number written in
// the music font ("quarter = 120").  It keeps its tempo and beat unit as
// numbers, rebuilds its text from them, switches the playback tempo where
// playback reaches it, and is set up in a dialog that lets the user hear
// the tempo while choosing it.
#pragma once

#include <cstdint>
#include <string>

#include "document/commands.h"
#include "notation/symbol_class_template.h"
#include "notation/texts.h"
#include "ui/message_dvc.h"

PELMORA_SYMBOL_CLASS_BODY(MMSym, 128, MusicStaticText) {
public:
    // Command 27: the tempo and the beat unit.
    struct sCmdSetupMMSym;

    // Beats a minute and the counted note value in ticks (a quarter is 480).
    static constexpr int32_t kMinTempo = 20, kMaxTempo = 300;
    static constexpr int32_t kMinUnit = 30, kMaxUnit = 1920;
    static constexpr int32_t kDefaultTempo = 120, kDefaultUnit = 480;
    // The one beat unit that is not a power-of-two multiple of 30.
    static constexpr int32_t kDottedQuarter = 720;

    // The music-font characters the text is made of.
    static constexpr char16_t kLeadIn = 0xD1E1;
    static constexpr char16_t kEquals = 0xD1E2;
    // The dotted quarter's glyph; the other units follow it by their size.
    static constexpr char16_t kFirstUnitGlyph = 0xD1E3;
    static constexpr char16_t kFirstDigit = 0xD130;

    // The music font on the score window, quarter = 120.
    MMSym();

    int32_t GetTempo() const { return tempo; }
    int32_t GetUnit() const { return unit; }
    // Each value only within its range (the other stays); a unit other than
    // the dotted quarter is rounded down to a power-of-two multiple of 30.
    // The text is rebuilt from what is kept, its buffer growing as needed.
    void SetTempo(int32_t newTempo, int32_t newUnit);

    // The text of a mark: lead-in twice, the unit's note, the equals sign
    // and the tempo in the font's digits, blank-separated.  The unit must be
    // one SetTempo keeps.
    static std::u16string MarkText(int32_t tempo, int32_t unit);
    // The note glyph of a unit that SetTempo keeps.
    static char16_t UnitGlyph(int32_t unit);

    void CopyFrom(const cPObjBase &other) override;
    // From the top of the lead-in's ink to just below the baseline.
    int32_t GetTop() override;
    int32_t GetBottom() override { return y + 1; }

    // The font text's record, then tempo and unit (32 bits each); the text
    // line adds ", " tempo ", " unit.  Read values go through SetTempo's
    // ranges, a value outside them keeping the new mark's, and the stored
    // text is kept as it was written.
    uint16_t DataSize() override;
    tStatus SaveBinary(sCmdFileSave *record) override;
    tStatus LoadBinary(cBinaryFileBase *file, uint16_t size) override;
    tStatus ExportText(sCmdExpAsc *record) override;
    tStatus ImportText(sCmdImpAsc *record) override;

    // The tempo dialog with its metronome; nonzero when the record took the
    // user's choice.
    int32_t Setup(sCommandPrm *record) override;
    sCommandPrm *GetObjectSetup(sCommandPrm *record) override;
    tStatus SetObjectSetup(sCommandPrm *record) override;

    // Playback switches to the mark's tempo in quarters a minute.
    tStatus OnExport(sCmdExport *record) override;

private:
    // The ranges and the rounding of SetTempo, without touching the text.
    void KeepTempo(int32_t newTempo, int32_t newUnit);

    int32_t tempo = kDefaultTempo;
    int32_t unit = kDefaultUnit;
};

struct MMSym::sCmdSetupMMSym : lcCommandRecord<sCmdSetupMMSym> {
    sCmdSetupMMSym() : lcCommandRecord(24, kCmdSetupMMSym, kCmdSetupMMSym) {}
    int32_t tempo = kDefaultTempo;
    int32_t unit = kDefaultUnit;
};

// A tempo dialog open with a metronome (the metronome mark's, the score's
// and the time signature's): the slider binds tempo, the metronome reads
// its own 16-bit copy, which the event handler keeps up with the slider.
struct sOpenTempo {
    int32_t tempo = 0;
    uint16_t heard = 0;
    tDialogEventHandler chained = nullptr;  // the handler the window gave the dialog
    uint32_t chainedData = 0;
};
// The range of every tempo slider, in beats a minute.
constexpr int32_t kTempoSliderMin = 40, kTempoSliderMax = 220;

// The tempo as the metronome's 16-bit copy holds it.
inline uint16_t HeardTempo(int32_t tempo) { return uint16_t(tempo < 0 ? 0 : tempo > 0xFFFF ? 0xFFFF : tempo); }

// The open tempo dialog's event handler: the window's handler first, then
// the variables follow the controls, and the metronome the slider.
int32_t TempoDialogEvent(uint32_t controlId, int32_t code, cMessageDvcBase *dialog, uint32_t data);
