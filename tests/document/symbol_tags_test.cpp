// Tags of live symbols: stable while the symbol lives, forgotten with it,
// never handed to another.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "document/symbol_tags.h"
#include "tests/document/symbol_fixture.h"

namespace {

using SymbolTagTest = test::SymbolTest;

TEST_F(SymbolTagTest, ATagNamesItsSymbolWhileItLives) {
    EXPECT_EQ(TagOfSymbol(nullptr), 0u);
    EXPECT_EQ(SymbolOfTag(0), nullptr);

    auto *first = new cPObjPoint;
    auto *second = new cPObjPoint;
    const uint32_t firstTag = TagOfSymbol(first);
    const uint32_t secondTag = TagOfSymbol(second);
    EXPECT_NE(firstTag, 0u);
    EXPECT_NE(secondTag, 0u);
    EXPECT_NE(firstTag, secondTag);
    EXPECT_EQ(TagOfSymbol(first), firstTag);
    EXPECT_EQ(SymbolOfTag(firstTag), first);
    EXPECT_EQ(SymbolOfTag(secondTag), second);

    // A symbol that goes takes its tag with it; a symbol made later, even
    // at the same address, gets a new one.
    delete first;
    EXPECT_EQ(SymbolOfTag(firstTag), nullptr);
    EXPECT_EQ(SymbolOfTag(secondTag), second);
    std::unique_ptr<cPObjPoint> third(new cPObjPoint);
    const uint32_t thirdTag = TagOfSymbol(third.get());
    EXPECT_NE(thirdTag, firstTag);
    EXPECT_EQ(SymbolOfTag(firstTag), nullptr);
    EXPECT_EQ(SymbolOfTag(thirdTag), third.get());
    delete second;
    EXPECT_EQ(SymbolOfTag(secondTag), nullptr);
}

// Symbols that never had a tag come and go without touching the table.
TEST_F(SymbolTagTest, UntaggedSymbolsLeaveTheTableAlone) {
    std::unique_ptr<cPObjPoint> kept(new cPObjPoint);
    const uint32_t tag = TagOfSymbol(kept.get());
    for (int i = 0; i < 3; ++i) delete new cPObjPoint;
    EXPECT_EQ(SymbolOfTag(tag), kept.get());
    EXPECT_EQ(TagOfSymbol(kept.get()), tag);
}

// Many symbols, some tagged, going in turns with untagged ones: however
// the table grows, a symbol that goes takes exactly its own tag with it.
TEST_F(SymbolTagTest, ManyTaggedSymbolsEachTakeTheirTagWhenTheyGo) {
    constexpr int kSymbols = 6000;
    std::vector<std::unique_ptr<cPObjPoint>> symbols;
    std::vector<uint32_t> tags(kSymbols, 0);
    for (int i = 0; i < kSymbols; ++i) {
        symbols.emplace_back(new cPObjPoint);
        if (i % 3 == 0) tags[i] = TagOfSymbol(symbols.back().get());
        // Untagged symbols come and go between the tagged ones.
        if (i % 5 == 0) delete new cPObjPoint;
    }
    // Every other tagged symbol goes, and every untagged one, from the
    // last made to the first.
    for (int i = kSymbols - 1; i >= 0; --i)
        if (tags[i] == 0 || i % 2 == 0) symbols[i].reset();
    // New symbols take their memory and tags of their own.
    std::vector<std::unique_ptr<cPObjPoint>> later;
    for (int i = 0; i < kSymbols / 2; ++i) {
        later.emplace_back(new cPObjPoint);
        if (i % 4 == 0) TagOfSymbol(later.back().get());
    }
    int kept = 0;
    for (int i = 0; i < kSymbols; ++i) {
        if (tags[i] == 0) continue;
        if (symbols[i]) {
            ++kept;
            EXPECT_EQ(SymbolOfTag(tags[i]), symbols[i].get()) << "symbol " << i;
            EXPECT_EQ(TagOfSymbol(symbols[i].get()), tags[i]) << "symbol " << i;
        } else {
            EXPECT_EQ(SymbolOfTag(tags[i]), nullptr) << "symbol " << i;
        }
    }
    EXPECT_EQ(kept, kSymbols / 6);
    for (const auto &symbol : later) {
        if (const uint32_t tag = TagOfSymbol(symbol.get()); tag != 0) {
            EXPECT_EQ(SymbolOfTag(tag), symbol.get());
        }
    }
}

}  // namespace
