/*
 * Keeps a tree of menu items in memory and hands each change of flag or text to the parent
 * submenu, which writes it to the window-system menu. Commands are addressed by id: a submenu
 * looks at itself, then through its descendants, and forwards the call to the item found.
 * Language-file passes walk the same tree and build their keys from the root's key name and the
 * item's own, so key names have to be in place before a pass. Popup items borrow hint and key name
 * from the frame command found through gMainMenu, so the main menu has to be set before such
 * popups are filled.
 */
#include "ui/menu_item.h"

#include <vector>

#include "foundation/char_string.h"
#include "foundation/text_util.h"
#include "platform/ini_file.h"
#include "ui/status_bar.h"
#include "ui/view_port.h"

cSubMenuBase *gMainMenu = nullptr;

namespace {
// Holds the frame menu; gMainMenu is a plain pointer to the same object, and SetMainMenu changes
// the two together.
std::unique_ptr<cSubMenuBase> gOwnedMainMenu;
}

void SetMainMenu(std::unique_ptr<cSubMenuBase> menu) {
    std::unique_ptr<cSubMenuBase> previous = std::move(gOwnedMainMenu);
    gOwnedMainMenu = std::move(menu);
    gMainMenu = gOwnedMainMenu.get();
    // Deleted once it is no longer the main menu: its destructor leaves
    // gMainMenu alone.
    previous.reset();
}

// GetCommandPlainLabel answers null for an unknown command, and a string must not be built from
// null, hence OrEmpty.
std::u16string CommandLabel(uint32_t commandId) {
    return gMainMenu ? OrEmpty(gMainMenu->GetCommandPlainLabel(commandId)) : std::u16string();
}

// The root's own id gives an empty string too, because the root has no top-level menu above it.
std::u16string TopMenuLabel(uint32_t commandId) {
    cMenuItemBase *item = gMainMenu ? gMainMenu->FindById(commandId) : nullptr;
    cMenuItemBase *top = item ? item->GetTopLevelMenu() : nullptr;
    return top ? OrEmpty(top->GetPlainLabel()) : std::u16string();
}

// Asks the element instead of comparing ids here: the call is virtual, so a leaf checks its own id
// and a submenu searches its whole subtree. That is what makes a lookup in children reach any
// depth.
cMenuItemBase *lcVectorPtrTraits<cMenuItemBase>::FindByKey(cMenuItemBase &element, uint32_t id) {
    return element.FindById(id);
}

tStatus lcVectorPtrTraits<cMenuItemBase>::Command(cMenuItemBase &element, int32_t mode, int32_t) {
    // With a null request the write and read modes return from TranslateOwnEntry without effect,
    // so only begin and end do anything by this way.
    return element.Translate(mode, nullptr);
}

// ---- cMenuItemBase ----

cMenuItemBase::cMenuItemBase(uint32_t itemId, cSubMenuBase *itemParent, const char16_t *itemText, uint32_t itemFlags)
    : id(itemId), parent(itemParent), flags(itemFlags) {
    // A null text leaves the string empty. No key name is derived here; that happens in
    // SetFlagsAndText or through SetKeyName.
    if (itemText) text = itemText;
}

cMenuItemBase::~cMenuItemBase() = default;

tStatus cMenuItemBase::Install() { return parent ? parent->InstallItem(this) : RC_FAIL; }

tStatus cMenuItemBase::Reload() { return parent ? parent->ReloadItem(this) : RC_FAIL; }

std::u16string cMenuItemBase::LabelOf(const std::u16string &s) {
    size_t tab = s.find(u'\t');
    return tab == std::u16string::npos ? s : s.substr(0, tab);
}

// "&Open\tCtrl+O" becomes "Open". Only the first '&' goes, so "A&&B" becomes "A&B".
std::u16string cMenuItemBase::PlainLabelOf(const std::u16string &s) {
    std::u16string label = LabelOf(s);
    size_t amp = label.find(u'&');
    if (amp != std::u16string::npos) label.erase(amp, 1);
    return label;
}

std::u16string cMenuItemBase::ShortcutTailOf(const std::u16string &s) {
    size_t tab = s.find(u'\t');
    return tab == std::u16string::npos ? std::u16string() : s.substr(tab);
}

// "Save as file" becomes "SaveAs file" and then "SaveAsFile". Of two blanks in a row the first
// removal brings up the second, which is no letter, and the next round removes that one and raises
// the letter after it. The size check covers a blank at the very end.
std::u16string cMenuItemBase::SquashBlanks(std::u16string key) {
    for (size_t pos = key.find(u' '); pos != std::u16string::npos; pos = key.find(u' ')) {
        key.erase(pos, 1);
        if (pos < key.size() && key[pos] >= u'a' && key[pos] <= u'z') key[pos] = char16_t(key[pos] - u'a' + u'A');
    }
    return key;
}

tStatus cMenuItemBase::SetFlagsAndText(uint32_t newFlags, const char16_t *newText) {
    flags = newFlags;
    text = newText ? newText : u"";
    savedFlags = 0;
    // A key name once set is kept, so a later change of text, such as a translated label, does not
    // move the item to another language-file key.
    if (!keyName.empty()) return RC_OK;
    cMenuItemBase *top = GetTopLevelMenu();
    // Only the root has no top-level menu; its key is its plain label with the blanks left in.
    if (!top) {
        keyName = PlainLabelOf(text);
        return RC_OK;
    }
    // "Save &As\tF12" under the top-level menu "&File" gives "File/Save As" and, squashed,
    // "File/SaveAs". Submenus between the two do not appear in the key, and a top-level item has
    // its own label alone.
    std::u16string key = PlainLabelOf(top->text);
    if (top != this) key += u"/" + PlainLabelOf(text);
    keyName = SquashBlanks(std::move(key));
    return RC_OK;
}

// The copy gets a label without '&' and shortcut. Its flags and parent stay as they are, and
// nothing is installed. Setting the bit with OR leaves an id that already has it unchanged.
tStatus cMenuItemBase::CopyFrom(const cMenuItemBase &other) {
    id = other.id | kWindowCommandBit;
    hint = other.hint;
    keyName = other.keyName;
    text = PlainLabelOf(other.text);
    return RC_OK;
}

cSubMenuBase *cMenuItemBase::GetParent() { return parent; }

cMenuItemBase *cMenuItemBase::GetTopLevelMenu() {
    if (!parent) return nullptr;
    // Climbs until the parent is the root: for root, File, Recent, item it answers File, and for
    // File it answers File itself.
    cMenuItemBase *node = this;
    while (node->parent && node->parent->parent) node = node->parent;
    return node;
}

cMenuItemBase *cMenuItemBase::GetRoot() {
    cMenuItemBase *node = this;
    while (node->parent) node = node->parent;
    return node;
}

uint32_t cMenuItemBase::GetId() { return id; }
uint32_t cMenuItemBase::GetFlags() { return flags; }

cMenuItemBase *cMenuItemBase::FindById(uint32_t wanted) { return id == wanted ? this : nullptr; }

bool cMenuItemBase::IsEnabled() { return (flags & kMenuDisabled) == 0; }

// The flag changes before the install is tried, so it stays changed even when RC_FAIL comes back
// for want of a parent. Disable, Check and Uncheck work the same way.
tStatus cMenuItemBase::Enable() {
    flags &= ~kMenuDisabled;
    return Install();
}

tStatus cMenuItemBase::Disable() {
    flags |= kMenuDisabled;
    return Install();
}

bool cMenuItemBase::IsChecked() { return (flags & kMenuChecked) != 0; }

tStatus cMenuItemBase::Check() {
    flags |= kMenuChecked;
    return Install();
}

tStatus cMenuItemBase::Uncheck() {
    flags &= ~kMenuChecked;
    return Install();
}

// Pairs with RestoreEnable. A second call before the restore would save the already enabled state
// and lose the greying to be brought back.
uint32_t cMenuItemBase::SaveFlagsAndEnable() {
    savedFlags = flags;
    flags &= ~kMenuDisabled;
    Install();
    return savedFlags;
}

uint32_t cMenuItemBase::RestoreEnable() {
    // Only the disabled bit comes from the saved flags, so a check mark set in between survives:
    // saved 1 and current 2 give 3, greyed and checked.
    flags = (flags & ~kMenuDisabled) | (savedFlags & kMenuDisabled);
    Install();
    return savedFlags;
}

void cMenuItemBase::TranslateOwnEntry(int32_t mode, const void *request) {
    if (mode != kTranslateWrite && mode != kTranslateRead) return;
    auto *req = static_cast<const sTranslateRequest *>(request);
    if (!req || req->size != sTranslateRequest::kSize || req->kind != sTranslateRequest::kKindLanguageFile ||
        !req->file)
        return;
    // With the root key "Main" and the item key "File/Save" the entries are "Main_File/Save_Text"
    // and "Main_File/Save_Hint".
    std::u16string base = std::u16string(GetRoot()->GetKeyName()) + u"_" + keyName;
    std::u16string textKey = base + u"_Text";
    std::u16string hintKey = base + u"_Hint";
    if (mode == kTranslateWrite) {
        // The label is written with its '&' but without the shortcut; SetLabel puts the item's own
        // shortcut back when the label is read.
        req->file->SetOrRemove(textKey.c_str(), LabelOf(text).c_str());
        req->file->SetOrRemove(hintKey.c_str(), hint.c_str());
        return;
    }
    // Copy the values first: SetLabel re-installs the item, and the file's
    // strings must not be read after anything else touches it.
    if (const char16_t *value = req->file->GetValue(textKey.c_str())) {
        std::u16string label = value;
        SetLabel(label.c_str());
    }
    if (const char16_t *value = req->file->GetValue(hintKey.c_str())) {
        std::u16string newHint = value;
        SetHint(newHint.c_str());
    }
}

tStatus cMenuItemBase::Translate(int32_t mode, const void *request) {
    switch (mode) {
    case kTranslateBegin: SaveFlagsAndEnable(); break;
    case kTranslateEnd: RestoreEnable(); break;
    case kTranslateWrite:
    case kTranslateRead: TranslateOwnEntry(mode, request); break;
    default: break;
    }
    return RC_OK;
}

tStatus cMenuItemBase::SetText(const char16_t *newText) {
    // Replaces the whole text, shortcut included, where SetLabel keeps the shortcut; null empties
    // it.
    text = newText ? newText : u"";
    return Install();
}

tStatus cMenuItemBase::SetLabel(const char16_t *label) {
    if (!label) return RC_FAIL;
    // A label that brings a tab of its own (a translator copied the whole
    // text) is cut there, with the blanks before it: the item's shortcut
    // follows it once, however often the label is set, and the label is
    // what a language file keeps of it (the file trims its values).
    std::u16string own = label;
    size_t tab = own.find(u'\t');
    if (tab != std::u16string::npos) {
        while (tab > 0 && own[tab - 1] == u' ') --tab;
        own.resize(tab);
    }
    // With the text "Open\tCtrl+O", the label "Ouvrir \tX" is cut to "Ouvrir" and gives
    // "Ouvrir\tCtrl+O". The tail has to be taken from the old text before the assignment replaces
    // it.
    text = own + ShortcutTailOf(text);
    return Install();
}

const char16_t *cMenuItemBase::GetText() { return TempStringOf(text); }
const char16_t *cMenuItemBase::GetPlainLabel() { return TempStringOf(PlainLabelOf(text)); }
const char16_t *cMenuItemBase::GetLabel() { return TempStringOf(LabelOf(text)); }

tStatus cMenuItemBase::SetHint(const char16_t *newHint) {
    // Null keeps the present hint; an empty string clears it.
    if (newHint) hint = newHint;
    return RC_OK;
}

int32_t cMenuItemBase::TakeHintFromList(const char16_t *const *list, int32_t index, int32_t count) {
    if (!list || index >= count) return index;
    // A null entry in the list leaves this item's hint alone but is still counted, so the items
    // after it stay in step with the list.
    SetHint(list[index]);
    return index + 1;
}

tStatus cMenuItemBase::SetKeyName(const char16_t *newKey) {
    if (newKey) keyName = newKey;
    return RC_OK;
}

int32_t cMenuItemBase::TakeKeyNameFromList(const char16_t *const *list, int32_t index, int32_t count) {
    if (!list || index >= count) return index;
    SetKeyName(list[index]);
    return index + 1;
}

// Points into the item's own string, so it holds only until the hint is set again or the item is
// deleted. GetKeyName is alike.
const char16_t *cMenuItemBase::GetHint() { return hint.c_str(); }
const char16_t *cMenuItemBase::GetKeyName() { return keyName.c_str(); }

tStatus cMenuItemBase::EditTranslation() { return parent ? parent->EditItemTranslation(this) : 1; }

tStatus cMenuItemBase::ShowHint() {
    cStatusBarBase *bar = parent ? parent->GetStatusBar() : nullptr;
    // A greyed item clears the help text instead of showing its hint.
    if (bar) bar->SetHelpText(IsEnabled() ? hint.c_str() : u"");
    return RC_OK;
}

bool cMenuItemBase::HasSameId(const cMenuItemBase &other) const { return id == other.id; }
bool cMenuItemBase::HasLowerId(const cMenuItemBase &other) const { return id < other.id; }

cMenuItem::~cMenuItem() = default;

// ---- cSubMenuBase ----

cSubMenuBase::cSubMenuBase(cViewPortBase *menuOwner, uint32_t menuId, cSubMenuBase *menuParent)
    : cMenuItem(menuId, menuParent, nullptr, 0), owner(menuOwner) {}

cSubMenuBase::~cSubMenuBase() {
    // A main menu that is deleted without SetMainMenu must not leave gMainMenu pointing at it.
    // Within SetMainMenu the pointer already names the new menu, and the test fails.
    if (gMainMenu == this) gMainMenu = nullptr;
}

cMenuItemBase *cSubMenuBase::FindById(uint32_t wanted) {
    if (id == wanted) return this;
    return children.FindByKey(wanted);
}

cMenuItemBase *cSubMenuBase::FindCommand(uint32_t wanted) { return FindById(wanted); }

tStatus cSubMenuBase::Translate(int32_t mode, const void *request) {
    // The begin and end modes do nothing to the submenu itself, as TranslateOwnEntry ignores them;
    // they only travel on to the children.
    TranslateOwnEntry(mode, request);
    // Over a snapshot: an item's translation may rebuild the children; one
    // taken out meanwhile is not called.
    const std::vector<cMenuItemBase *> snapshot(children.begin(), children.end());
    tStatus result = RC_OK;
    for (cMenuItemBase *child : snapshot) {
        if (!child || !children.Find(child)) continue;
        tStatus status = child->Translate(mode, request);
        // The lowest status is kept and the walk goes on, so one failing child neither stops the
        // others nor is hidden by a later success.
        if (status < result) result = status;
    }
    return result;
}

// A submenu takes no hint for itself, only its children do. A submenu with two plain items uses up
// two hints but three key names, since TakeKeyNameFromList takes one for the submenu first.
int32_t cSubMenuBase::TakeHintFromList(const char16_t *const *list, int32_t index, int32_t count) {
    for (cMenuItemBase *child : children)
        if (child) index = child->TakeHintFromList(list, index, count);
    return index;
}

int32_t cSubMenuBase::TakeKeyNameFromList(const char16_t *const *list, int32_t index, int32_t count) {
    index = cMenuItemBase::TakeKeyNameFromList(list, index, count);
    for (cMenuItemBase *child : children)
        if (child) index = child->TakeKeyNameFromList(list, index, count);
    return index;
}

void cSubMenuBase::DeleteAllItems() { children.DeleteAll(); }

int32_t cSubMenuBase::GetItemCount() { return int32_t(children.size()); }

cMenuItemBase *cSubMenuBase::GetItem(int32_t index) {
    // The cast turns a negative index into a huge one, -1 into 4294967295, so a single comparison
    // refuses both ends.
    return uint32_t(index) < children.size() ? children[size_t(index)] : nullptr;
}

bool cSubMenuBase::IsCommandEnabled(uint32_t wanted) {
    cMenuItemBase *item = FindCommand(wanted);
    return item && item->IsEnabled();
}

// An unknown command counts as success here and in the disable, check and uncheck calls, so
// callers may name commands this menu lacks. SetCommandText answers RC_FAIL instead.
tStatus cSubMenuBase::EnableCommand(uint32_t wanted) {
    cMenuItemBase *item = FindCommand(wanted);
    return item ? item->Enable() : RC_OK;
}

tStatus cSubMenuBase::DisableCommand(uint32_t wanted) {
    cMenuItemBase *item = FindCommand(wanted);
    return item ? item->Disable() : RC_OK;
}

bool cSubMenuBase::IsCommandChecked(uint32_t wanted) {
    cMenuItemBase *item = FindCommand(wanted);
    return item && item->IsChecked();
}

tStatus cSubMenuBase::CheckCommand(uint32_t wanted) {
    cMenuItemBase *item = FindCommand(wanted);
    return item ? item->Check() : RC_OK;
}

tStatus cSubMenuBase::UncheckCommand(uint32_t wanted) {
    cMenuItemBase *item = FindCommand(wanted);
    return item ? item->Uncheck() : RC_OK;
}

tStatus cSubMenuBase::SetCommandText(uint32_t wanted, const char16_t *newText) {
    cMenuItemBase *item = FindCommand(wanted);
    return item ? item->SetText(newText) : RC_FAIL;
}

const char16_t *cSubMenuBase::GetCommandText(uint32_t wanted) {
    cMenuItemBase *item = FindCommand(wanted);
    return item ? item->GetText() : nullptr;
}

const char16_t *cSubMenuBase::GetCommandPlainLabel(uint32_t wanted) {
    cMenuItemBase *item = FindCommand(wanted);
    return item ? item->GetPlainLabel() : nullptr;
}

const char16_t *cSubMenuBase::GetCommandLabel(uint32_t wanted) {
    cMenuItemBase *item = FindCommand(wanted);
    return item ? item->GetLabel() : nullptr;
}

const char16_t *cSubMenuBase::GetCommandKeyName(uint32_t wanted) {
    // Searches the descendants only, unlike FindCommand, so the submenu's own id is answered as a
    // number.
    if (cMenuItemBase *item = children.FindByKey(wanted)) return TempString(item->GetKeyName());
    return TempStringOf(FormatUnsigned(wanted));
}

tStatus cSubMenuBase::EditCommandTranslation(uint32_t wanted) {
    cMenuItemBase *item = children.FindByKey(wanted);
    return item ? item->EditTranslation() : 1;
}

int32_t cSubMenuBase::IndexOfItem(const cMenuItemBase *item) {
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i] == item) return int32_t(i);
    return -1;
}

cMenuItemBase *cSubMenuBase::AddItem(const char16_t *newText, uint32_t newId, uint32_t newFlags) {
    auto *item = new cMenuItem(newId, this, newText, newFlags);
    children.push_back(item);
    // Clearing the bit leads from the popup copy back to the frame command: 0x4065 looks for 0x65.
    cMenuItemBase *frameItem = gMainMenu ? gMainMenu->FindById(newId & ~kWindowCommandBit) : nullptr;
    if (frameItem) {
        item->SetHint(frameItem->GetHint());
        cMenuItemBase *top = GetTopLevelMenu();
        // The two key names are joined without a separator: "Score" and "File/Save" give
        // "ScoreFile/Save". A popup that is itself a root has no top-level menu and uses its own
        // key name.
        std::u16string key = (top ? top : this)->GetKeyName();
        key += frameItem->GetKeyName();
        item->SetKeyName(key.c_str());
    } else {
        item->SetKeyName(newText ? newText : u"");
    }
    return item;
}

cMenuItemBase *cSubMenuBase::AddItemFrom(cMenuItemBase *item) {
    if (!item) return nullptr;
    std::u16string label = item->GetPlainLabel();
    // The bit is added, not OR-ed, so the source must be a frame command without it: 0x65 becomes
    // 0x4065, but 0x4065 would become 0x8065 and no longer lead back.
    return AddItem(label.c_str(), item->GetId() + kWindowCommandBit, item->GetFlags());
}

tStatus cSubMenuBase::InstallPopup() { return RC_FAIL; }

// Hint and key name come from the caller and gMainMenu is not asked. The item only joins the tree;
// no install is made here.
cMenuItemBase *cSubMenuBase::AddCommand(uint32_t newId, const char16_t *newText, const char16_t *newHint,
                                        const char16_t *newKeyName) {
    auto *item = new cMenuItem(newId, this, newText, 0);
    item->SetHint(newHint);
    item->SetKeyName(newKeyName);
    children.push_back(item);
    return item;
}

tStatus cSubMenuBase::WriteTranslations(cIniFile *languageFile) {
    sTranslateRequest request;
    // The request's default values already carry the size and kind that TranslateOwnEntry checks,
    // so only the file is filled in.
    request.file = languageFile;
    return Translate(kTranslateWrite, &request);
}

tStatus cSubMenuBase::ReadTranslations(cIniFile *languageFile) {
    sTranslateRequest request;
    request.file = languageFile;
    return Translate(kTranslateRead, &request);
}

tStatus cSubMenuBase::DeleteCommand(uint32_t wanted) {
    for (cMenuItemBase *child : children) {
        if (!child || child->GetId() != wanted) continue;
        children.Delete(child);
        // Return at once: the deletion changes the container this loop is walking.
        return RC_OK;
    }
    return RC_FAIL;
}

tStatus cSubMenuBase::ShowCommandHint(uint32_t wanted) {
    if (cMenuItemBase *item = children.FindByKey(wanted)) return item->ShowHint();
    // Clears the help text, so that the hint of the item shown before does not linger over an
    // unknown command.
    if (cStatusBarBase *bar = GetStatusBar()) bar->SetHelpText(u"");
    return RC_FAIL;
}

// The parent stays the one given at construction, and a key name already set survives the new
// text.
tStatus cSubMenuBase::Attach(cViewPortBase *newOwner, const char16_t *newText, uint32_t newId, uint32_t newFlags) {
    owner = newOwner;
    id = newId;
    return SetFlagsAndText(newFlags, newText);
}

cStatusBarBase *cSubMenuBase::GetStatusBar() {
    if (!owner) return nullptr;
    // The owner answers a more general type; a bar of another kind becomes null here and is
    // treated as no bar.
    return dynamic_cast<cStatusBarBase *>(owner->GetStatusBar());
}
