#include "tests/document/symbol_fixture.h"

#include <algorithm>
#include <map>

#include "document/commands.h"
#include "document/document_root.h"
#include "tests/test_support.h"
#include "ui/graph_dvc.h"

namespace test {

// Each name is built once and stays in the static map, whose entries do not move, so the returned
// pointer remains valid when other ids are added.
const char16_t *cRangeSymbol::GetTypeName() const {
    static std::map<int16_t, std::u16string> names;
    std::u16string &name = names[id];
    if (name.empty()) {
        std::string text = "Music" + std::to_string(id);
        name.assign(text.begin(), text.end());
    }
    return name.c_str();
}

cListOwner::~cListOwner() {
    for (cPObjPoint *child : children) {
        // Detached first, so the child no longer points at this owner when its destructor runs.
        child->SetOwner(nullptr);
        delete child;
    }
}

bool cListOwner::AddChild(cPObjPoint *child) {
    if (!child) return false;
    children.push_back(child);
    return true;
}

// Answers null for an object that is not in the list. Otherwise the slot goes first and the base
// class completes the removal; the child is not deleted here.
cPObjPoint *cListOwner::RemoveChild(cPObjPoint *child) {
    auto at = std::find(children.begin(), children.end(), child);
    if (at == children.end()) return nullptr;
    children.erase(at);
    return cPointOwner::RemoveChild(child);
}

cTestScoreWindow::cTestScoreWindow() : cViewPort(nullptr, 0x50000000, u"MusicWin") {
    Open();
    Attach();
    PrepareDraw();
    cPObjBase::SetCurrentWindow(this);
}

cTestScoreWindow::~cTestScoreWindow() {
    // Leaves the setting alone if another window has become the current one.
    if (gCurrentScoreWindow == this) cPObjBase::SetCurrentWindow(nullptr);
}

#if !defined(_WIN32)
std::vector<std::string> cTestScoreWindow::TakeOps() {
    std::vector<std::string> ops;
    for (const sDrawRecord &r : Records()) ops.push_back(r.op);
    ClearRecords();
    return ops;
}
#endif

// Without an allocated registry this is the sizing pass, which only reserves the ids; the next
// pass registers the prototypes. The base classes take part in both.
void BuildRangePrototypes() {
    if (!cPObjBase::RegistryAllocated()) {
        cPObjBase::ReserveRegistryIds(17, kLastClassId);
    } else {
        for (int16_t id = 17; id <= kLastClassId; ++id) (new cRangeSymbol(id))->Register(nullptr);
    }
    cPObjBase::RegisterBaseClasses();
}

int32_t BuildTestRegistry() { return cPObjBase::BuildRegistry(BuildRangePrototypes); }

void ResetSymbolState() {
    // Every class's data as the program starts with it (a text class's
    // font, the staffs' defaults, the footer): what one test set class-wide
    // reaches no later one.
    cPObjBase::ResetPrototypes();
    // Has to follow ResetPrototypes, because it removes the registry that holds the prototypes.
    cPObjBase::ShutDown();
    // The editing state as the program starts with it.
    cEditSession::Use(nullptr);
    EditSession().StartFresh();
    gCurrentDocument = nullptr;
    gCurrentScoreWindow = gOutputWindow = nullptr;
    gDocumentFlags = 0;
    gFileVersion = 0x1000000;
    gDrawBudget = 0xFFFFFFFF;
    gLastClassId = 17;
    cLineObject::SetDefaultLineWidth(1);
}

void SymbolTest::SetUp() {
    ResetSymbolState();
    liveAtStart = gLiveSymbolCount;
}

void SymbolTest::TearDown() {
    // Prototypes and objects held by the session count as live symbols too, so they must go before
    // the count is compared.
    ResetSymbolState();
    EXPECT_EQ(gLiveSymbolCount, liveAtStart) << "symbols left alive";
}

std::string NoticeLines(const PointWindowObject &document) {
    std::string lines;
    for (const PointWindowObject::sFileNotice &notice : document.GetFileNotices())
        lines += "Box: " + Narrow(notice.caption) + ": " + Narrow(notice.text) + "\r\n";
    return lines;
}

}  // namespace test
