// The naming template of the music classes: every concrete class is one
// line, its name, its id and its base, and the template answers its naming
// (persistent name, id, family bits, help topic, fixed duration, a new
// object of the class) from the catalogue (symbol_catalogue.h).  Each
// family's header includes this one and lists its classes with the macros.
#pragma once

#include <cstdint>
#include <type_traits>

#include "document/base_classes.h"
#include "notation/symbol_catalogue.h"

// The two family bases the template asks about (notes.h, attachments.h).
class MusicBitMapNote;
class AttachedMusicBitMap;

// The naming answers of the class with the id, read from the catalogue, over
// the family base.  Held-note bits join the family bits of attachments and
// two-ended symbols; note classes start with their head, flag and stem, and
// the notes take those of their prototype when copied.
template <class Self, int16_t Id, class Base>
class lcSymbolClass : public Base {
    static_assert(Id >= kFirstSymbolClassId && Id <= kLastSymbolClassId);

public:
    static constexpr int16_t kClassId = Id;

    lcSymbolClass() {
        if constexpr (std::is_base_of_v<MusicBitMapNote, Base>) this->StartAsClass(Id);
    }
    using Base::Base;

    const char16_t *GetTypeName() const override { return Info().name; }
    int16_t GetTypeId() const override { return Id; }
    uint32_t GetTypeFlags(int16_t typeId) const override {
        uint32_t flags = (typeId == Id ? uint32_t(kTypeIdMatch) : 0u) | Info().flags;
        if constexpr (std::is_base_of_v<AttachedMusicBitMap, Base>) flags |= this->HeldNoteFlags(typeId);
        return flags;
    }
    int32_t GetHelpTopic() override { return Info().helpTopic; }
    int32_t GetDurationTicks() override {
        if constexpr (Info().duration == kFamilyDuration) return Base::GetDurationTicks();
        return Info().duration;
    }
    cPObjPoint *NewSameClass() const override {
        auto *obj = new Self;
        if constexpr (std::is_base_of_v<MusicBitMapNote, Base>)
            if (Base::TakesPrototypeFields(Id)) obj->CopyNoteFields(*this);
        return obj;
    }

    static constexpr const sSymbolClassInfo &Info() { return SymbolClassInfo(Id); }
};

#define PELMORA_SYMBOL_CLASS(name, id, base) \
    class name : public lcSymbolClass<name, id, base> {}

// A class that overrides more than the naming opens its own body.
#define PELMORA_SYMBOL_CLASS_BODY(name, id, base) class name : public lcSymbolClass<name, id, base>
