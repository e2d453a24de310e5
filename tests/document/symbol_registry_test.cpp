// The class registry over the whole id range: lookups by id and name, new
// objects from prototypes, rebuilding, and the hints in language files.
#include <gtest/gtest.h>

#include <string>

#include "platform/ini_file.h"
#include "tests/document/symbol_fixture.h"

namespace {

using test::RaisedErrors;
using test::SymbolTest;

class RegistryTest : public SymbolTest {};

TEST_F(RegistryTest, EveryIdHasAPrototypeOfItsClass) {
    ASSERT_EQ(test::BuildTestRegistry(), 0);
    // The reset before each test leaves this at 17, so 186 shows that the build raised it to the
    // end of the range.
    EXPECT_EQ(gLastClassId, 186);
    for (int16_t id = 1; id <= 186; ++id) {
        cPObjPoint *prototype = cPObjBase::PrototypeById(id);
        ASSERT_NE(prototype, nullptr) << id;
        EXPECT_EQ(prototype->GetTypeId(), id);
        // The registry holds prototypes as free objects, outside any tree.
        EXPECT_EQ(prototype->FindOwner(0, 0), nullptr);
        EXPECT_EQ(std::u16string(prototype->GetClassName()), prototype->GetTypeName());
    }
}

TEST_F(RegistryTest, TheBaseClassesKeepTheirNamesIdsAndBases) {
    test::BuildTestRegistry();
    struct sCase {
        int16_t id;
        const char16_t *name;
        bool owner;
        uint32_t family;
    };
    // The classes of ids 1 to 16, which RegisterBaseClasses supplies. The owner column is what
    // IsOwner must answer, the last column the family bits alone.
    const sCase cases[] = {
        {1, u"Point", false, 0},       {2, u"Shape", false, 0},          {3, u"Char", false, kTypeText},
        {4, u"Text", false, kTypeText}, {5, u"FontText", false, kTypeText}, {6, u"StaticText", false, kTypeText},
        {7, u"Scaled", false, 0},      {8, u"Line", false, 0},           {9, u"Owner", true, 0},
        {10, u"Pair", true, 0},        {11, u"Group", true, 0},          {12, u"Window", true, 0},
        {13, u"BlockGroup", true, 0},  {14, u"BlockMark", true, kTypeBlockMark},
        {15, u"PageBreak", false, kTypePageBreak}, {16, u"FmtPageBreak", false, kTypePageBreak},
    };
    for (const sCase &c : cases) {
        cPObjPoint *p = cPObjBase::PrototypeById(c.id);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(std::u16string(p->GetTypeName()), c.name);
        EXPECT_EQ(p->IsOwner(), c.owner) << c.id;
        EXPECT_EQ(p->GetTypeFlags(0), c.family) << c.id;
        // Asking with the object's own id adds kTypeIdMatch to the family bits; asking with 0
        // above gives the bits alone.
        EXPECT_EQ(p->GetTypeFlags(c.id), c.family | kTypeIdMatch) << c.id;
        EXPECT_EQ(p->CheckTypeId(c.id), 0);
        EXPECT_EQ(p->CheckTypeId(0), kFailed);
    }
    // Owners and scaled symbols sit on the scaled branch; texts on the shape.
    EXPECT_NE(dynamic_cast<ScaledObject *>(cPObjBase::PrototypeById(11)), nullptr);
    EXPECT_NE(dynamic_cast<ScaledObject *>(cPObjBase::PrototypeById(8)), nullptr);
    EXPECT_EQ(dynamic_cast<ScaledObject *>(cPObjBase::PrototypeById(4)), nullptr);
    EXPECT_NE(dynamic_cast<ShapeObject *>(cPObjBase::PrototypeById(16)), nullptr);
}

TEST_F(RegistryTest, AnIdBeyondTheRangeAnswersNullWithOneReport) {
    test::BuildTestRegistry();
    RaisedErrors errors;
    // One past the last id, 186. The report comes from the index buffer under the registry, and
    // the lookup adds none of its own.
    EXPECT_EQ(cPObjBase::PrototypeById(187), nullptr);
    EXPECT_EQ(errors.Count(), 1);
    EXPECT_EQ(errors.LastText(), u"Error in IndexBuf: Invalid index");
}

TEST_F(RegistryTest, NamesAreFoundExactly) {
    test::BuildTestRegistry();
    RaisedErrors errors;
    EXPECT_EQ(cPObjBase::PrototypeByName(u"Point"), cPObjBase::PrototypeById(1));
    EXPECT_EQ(cPObjBase::PrototypeByName(u"Line"), cPObjBase::PrototypeById(8));
    EXPECT_EQ(cPObjBase::PrototypeByName(u"Music186"), cPObjBase::PrototypeById(186));
    // Case counts, and neither a shorter nor a longer spelling matches.
    EXPECT_EQ(cPObjBase::PrototypeByName(u"point"), nullptr);
    EXPECT_EQ(cPObjBase::PrototypeByName(u"Poin"), nullptr);
    EXPECT_EQ(cPObjBase::PrototypeByName(u"Points"), nullptr);
    // An unknown name is a normal answer of null without a report, unlike an id beyond the range.
    EXPECT_EQ(errors.Count(), 0);
}

// A class under another name.
class cRenamedSymbol : public test::cRangeSymbol {
public:
    // Keeps the pointer, not the text, so the name must outlive the object and the copies made by
    // NewSameClass; the tests pass literals.
    cRenamedSymbol(int16_t id, const char16_t *name) : cRangeSymbol(id), name(name) {}
    const char16_t *GetTypeName() const override { return name; }
    cPObjPoint *NewSameClass() const override { return new cRenamedSymbol(GetTypeId(), name); }

private:
    const char16_t *name;
};

// The lookup by name follows the registry as it is at each call: a class
// registered since, the lowest id of two that share a name, the range of
// ids that files are read over.
TEST_F(RegistryTest, NamesFindTheClassesRegisteredUnderThemNow) {
    test::BuildTestRegistry();
    ASSERT_EQ(cPObjBase::PrototypeByName(u"Music186"), cPObjBase::PrototypeById(186));
    ASSERT_EQ(cPObjBase::PrototypeByName(u"Music185"), cPObjBase::PrototypeById(185));
    (new cRenamedSymbol(185, u"Music186"))->Register(nullptr);
    // Both 185 and 186 now have this name, and the lower id wins. The name that 185 had before no
    // longer finds anything.
    EXPECT_EQ(cPObjBase::PrototypeByName(u"Music186"), cPObjBase::PrototypeById(185));
    EXPECT_EQ(cPObjBase::PrototypeByName(u"Music185"), nullptr);
    (new cRenamedSymbol(20, u"Renamed"))->Register(nullptr);
    EXPECT_EQ(cPObjBase::PrototypeByName(u"Renamed"), cPObjBase::PrototypeById(20));
    EXPECT_EQ(cPObjBase::PrototypeByName(u"Music20"), nullptr);
    // The search ends at gLastClassId, so lowering it hides both classes named Music186 although
    // they stay registered.
    gLastClassId = 184;
    EXPECT_EQ(cPObjBase::PrototypeByName(u"Music186"), nullptr);
    EXPECT_EQ(cPObjBase::PrototypeByName(u"Music184"), cPObjBase::PrototypeById(184));
    gLastClassId = 186;
    EXPECT_EQ(cPObjBase::PrototypeByName(u"Music186"), cPObjBase::PrototypeById(185));
    // A rebuild starts from fresh prototypes, so both renamed classes are gone and the name
    // belongs to 186 again.
    test::BuildTestRegistry();
    EXPECT_EQ(cPObjBase::PrototypeByName(u"Music186"), cPObjBase::PrototypeById(186));
    EXPECT_EQ(cPObjBase::PrototypeByName(u"Renamed"), nullptr);
}

TEST_F(RegistryTest, NewByIdMakesAnOwnerlessObjectOfTheClass) {
    test::BuildTestRegistry();
    // A sample of plain, owner and text-free base classes, and both ends of the catalogue's range.
    for (int16_t id : {1, 7, 8, 11, 14, 17, 120, 186}) {
        const uint32_t live = gLiveSymbolCount;
        cPObjPoint *made = cPObjBase::NewById(id);
        ASSERT_NE(made, nullptr);
        EXPECT_NE(made, cPObjBase::PrototypeById(id));
        EXPECT_EQ(made->GetTypeId(), id);
        EXPECT_EQ(typeid(*made), typeid(*cPObjBase::PrototypeById(id)));
        EXPECT_EQ(made->FindOwner(0, 0), nullptr);
        EXPECT_EQ(std::u16string(made->GetClassName()), made->GetTypeName());
        // Making an object adds exactly one live symbol, and the caller owns it.
        EXPECT_EQ(gLiveSymbolCount, live + 1);
        delete made;
    }
}

TEST_F(RegistryTest, WithoutARegistryEveryOperationReportsAnInvalidObject) {
    RaisedErrors errors;
    EXPECT_EQ(cPObjBase::PrototypeById(1), nullptr);
    EXPECT_EQ(cPObjBase::NewById(1), nullptr);
    EXPECT_EQ(cPObjBase::PrototypeByName(u"Point"), nullptr);
    // The check answers 0 here too, so a 0 from it does not by itself prove that a registry
    // exists.
    EXPECT_EQ(cPObjBase::VerifyRegistry(), 0);
    EXPECT_FALSE(cPObjBase::RegistryAllocated());
    cIniFile file;
    EXPECT_EQ(cPObjBase::LoadClassTexts(&file), kFailed);
    EXPECT_EQ(cPObjBase::WriteClassTexts(&file), kFailed);
    // One report for each of the seven calls above.
    EXPECT_EQ(errors.Count(), 7);
    EXPECT_EQ(errors.LastText(), u"Error in PointObj: Invalid object");
}

TEST_F(RegistryTest, AGapInTheRangeFailsTheCheck) {
    // Set up by hand instead of through BuildRegistry, to leave a gap: 20 ids are reserved, but
    // the base classes fill only 1 to 16, so 17 to 20 stay empty. ShutDown in the fixture's reset
    // clears the registry away.
    gClassRegistry = new lcIndexSize<cPObjBase::sPointString>;
    cPObjBase::ReserveRegistryIds(1, 20);
    cPObjBase::InitRegistry();
    cPObjBase::RegisterBaseClasses();
    RaisedErrors errors;
    EXPECT_LT(cPObjBase::VerifyRegistry(), 0);
    EXPECT_EQ(errors.Count(), 1);
}

// Counts the calls of FreeClassData of one class.
int gFreed = 0;
// Takes the place of the plain class at id 17 and counts how often its class data is freed.
class cCountedFree : public test::cRangeSymbol {
public:
    cCountedFree() : cRangeSymbol(17) {}
    int32_t FreeClassData() override { return ++gFreed, 0; }
    cPObjPoint *NewSameClass() const override { return new cCountedFree; }
};

// Registers in the storing pass only, after the range classes, so that this class replaces the one
// already stored at id 17.
void BuildWithCountedClass() {
    test::BuildRangePrototypes();
    if (cPObjBase::RegistryAllocated()) (new cCountedFree)->Register(nullptr);
}

TEST_F(RegistryTest, RebuildingFreesClassDataOnceAndMakesANewUndoList) {
    // The counter is global and the fixture does not reset it.
    gFreed = 0;
    ASSERT_EQ(cPObjBase::BuildRegistry(BuildWithCountedClass), 0);
    EXPECT_NE(dynamic_cast<cCountedFree *>(cPObjBase::PrototypeById(17)), nullptr);
    ASSERT_NE(EditSession().undo, nullptr);
    cPObjPoint *kept = new cPObjPoint;
    // The undo list keeps the deleted symbol from here on, so the test does not delete it.
    EditSession().undo->RecordDelete(kept);
    const uint32_t live = gLiveSymbolCount;

    ASSERT_EQ(cPObjBase::BuildRegistry(BuildWithCountedClass), 0);
    // The first build freed nothing of this class; the rebuild frees the data of the prototype it
    // drops, once.
    EXPECT_EQ(gFreed, 1);
    ASSERT_NE(EditSession().undo, nullptr);
    EXPECT_EQ(EditSession().undo->GetRecordCount(), 0);
    // The old prototypes and the symbol the old undo list kept are gone, the
    // new prototypes are there: one fewer symbol alive.
    EXPECT_EQ(gLiveSymbolCount, live - 1);

    cPObjBase::ShutDown();
    // Shutting down frees the class data of the second build, making two in all.
    EXPECT_EQ(gFreed, 2);
    EXPECT_EQ(gClassRegistry, nullptr);
    EXPECT_EQ(EditSession().undo, nullptr);
}

TEST_F(RegistryTest, HintsLoadFromAndWriteToALanguageFile) {
    test::BuildTestRegistry();
    cPObjBase *line = cPObjBase::PrototypeById(8);
    cPObjBase *point = cPObjBase::PrototypeById(1);
    cPObjBase *music = cPObjBase::PrototypeById(30);
    line->SetHint(u"A line");
    point->SetHint(u"A point");
    cPObjPoint *another = cPObjBase::NewById(8);
    EXPECT_EQ(std::u16string(another->GetHint()), u"A line");  // the class's, on any object
    delete another;

    cIniFile language;
    // A key is made of the class name between "Symbol_" and "_Hint", so a class is found in the
    // file by its registered name.
    language.SetValue(u"Symbol_Line_Hint", u"Eine Linie");
    language.SetValue(u"Symbol_Music30_Hint", u"Musik");
    ASSERT_EQ(cPObjBase::LoadClassTexts(&language), 0);
    EXPECT_EQ(std::u16string(line->GetHint()), u"Eine Linie");
    EXPECT_EQ(std::u16string(music->GetHint()), u"Musik");
    EXPECT_EQ(std::u16string(point->GetHint()), u"A point");  // no key: kept

    point->SetHint(nullptr);  // an empty hint removes its key
    cIniFile written;
    // Put there beforehand, so that the missing key below proves a removal and not just that
    // nothing was written.
    written.SetValue(u"Symbol_Point_Hint", u"stale");
    ASSERT_EQ(cPObjBase::WriteClassTexts(&written), 0);
    EXPECT_EQ(written.GetValue(u"Symbol_Point_Hint"), nullptr);
    EXPECT_EQ(std::u16string(written.GetValue(u"Symbol_Line_Hint")), u"Eine Linie");
    EXPECT_EQ(std::u16string(written.GetValue(u"Symbol_Music30_Hint")), u"Musik");
    // The line and class 30 are the two with a hint; the classes without one leave no key behind.
    EXPECT_EQ(written.Keys().size(), 2u);
}

}  // namespace
