// Attachments and accidentals: a symbol that decorates one note owns the
// note and stands in its place.  The accidentals are its first family; the
// articulations, dots, two-ended symbols and grace notes build on the same
// base.
#pragma once

#include <cstdint>

#include "document/base_classes.h"
#include "notation/symbol_class_template.h"

// A symbol that decorates one note: it owns the note and stands in its
// place.  It answers its own family bits with those of the note it holds.
class AttachedMusicBitMap : public SingleOwnerObject {
public:
    const char16_t *GetTypeName() const override { return u"Owner"; }
    int16_t GetTypeId() const override { return kFirstSymbolClassId; }
    int32_t GetHelpTopic() override { return 0; }
    // The family bits of the held note (0 without one).
    uint32_t HeldNoteFlags() const { return attached ? attached->GetTypeFlags(0) : 0u; }
};

class AttachedNoteBitMap : public AttachedMusicBitMap {};

PELMORA_SYMBOL_CLASS(AccidSharpObject, 80, AttachedNoteBitMap);
PELMORA_SYMBOL_CLASS(AccidNaturalObject, 79, AccidSharpObject);
PELMORA_SYMBOL_CLASS(AccidFlatObject, 81, AccidSharpObject);
PELMORA_SYMBOL_CLASS(AccidDblSharpObject, 82, AccidSharpObject);
PELMORA_SYMBOL_CLASS(AccidDblFlatObject, 83, AccidSharpObject);
