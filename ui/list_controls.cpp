/*
 * Keeps a selection index, often the caller's own variable, in step with a list in a window.
 * PrepareDraw carries entries and selection to the window, ReleaseDraw reads the choice back, and
 * OnCommand does the latter when the user picks an entry, then tells the buddy and the event
 * handler. The window counts entries from the start of the shown page, so `first` is subtracted on
 * the way out and added on the way back.
 */
#include "ui/list_controls.h"

#include "foundation/char_string.h"
#include "foundation/string_array.h"
#include "foundation/text_util.h"

namespace {

constexpr uint32_t kListBoxStyle = 0x50A00003;   // child, visible, border, vertical bar, notify, sort
constexpr uint32_t kComboBoxStyle = 0x50200003;  // child, visible, vertical bar, drop-down list
constexpr uint32_t kSelectionChanged = 1;        // LBN_SELCHANGE and CBN_SELCHANGE


}  // namespace

// ---- List box ---------------------------------------------------------------

cListBoxBase::cListBoxBase(cMessageDvcBase *ownerWindow, uint32_t controlId, const sListEntries &entries,
                           int32_t *bound, int32_t page)
    : cListBoxBase(ownerWindow, controlId, entries, bound, page, kListBoxStyle, u"LISTBOX") {}

// A page size of zero or less means no pages. A bound selection is used through its pointer, so
// the variable must outlive the list.
cListBoxBase::cListBoxBase(cMessageDvcBase *ownerWindow, uint32_t controlId, const sListEntries &entries,
                           int32_t *bound, int32_t page, uint32_t style, const char16_t *keyword)
    : cGuiControl(ownerWindow, controlId, style, keyword),
      source(entries),
      pageSize(page > 0 ? page : 0),
      selection(bound ? bound : &ownSelection) {
    // Rounds down to the start of the page: selection 7 with pages of 5 gives 7 - 2 = 5. A
    // selection of -1 gives -1 - (-1) = 0, the first page.
    if (pageSize) first = *selection - *selection % pageSize;
}

// The indirect pointer is followed on each call, so a replaced array is noticed without being
// told.
const char16_t *const *cListBoxBase::Array() const { return source.indirect ? *source.indirect : source.array; }

int32_t cListBoxBase::EntryCount() const {
    if (const char16_t *const *array = Array()) {
        int32_t n = 0;
        while (array[n]) ++n;
        return n;
    }
    return source.list ? source.list->Size() : 0;
}

const char16_t *cListBoxBase::EntryAt(int32_t index) const {
    if (index < 0) return nullptr;
    if (const char16_t *const *array = Array()) {
        // The array's length is known only by its closing null, so the walk stops there and never
        // reads beyond it.
        for (int32_t i = 0; i <= index; ++i)
            if (!array[i]) return nullptr;
        return array[index];
    }
    if (source.list && index < source.list->Size()) return (*source.list)[size_t(index)].c_str();
    return nullptr;
}

tStatus cListBoxBase::ShowPage(bool reload) {
    // Kept current even while no window exists, since the conversions between page and list
    // positions depend on it.
    if (pageSize) first = *selection - *selection % pageSize;
    if (!IsUp()) return RC_OK;
    if (!Array() && (!source.list || source.list->empty())) {
        // A list box emptied since it was shown shows no entries, not the
        // old ones.  A combo box (always reloaded) is left alone: emptying it
        // would also clear the text typed into its field.
        if (listRefresh && !reload) {
            ResetEntries();
            listRefresh = 0;
        }
        return RC_OK;
    }
    cGuiControl::PrepareDraw();
    // Leaves before the refresh flag is cleared, so a pending load waits for a later showing.
    if (!enabled) return RC_OK;
    if (reload || listRefresh) {
        ResetEntries();
        // With pages of 5 and first 5 this loads entries 5 to 9, or fewer at the end; without
        // pages it runs until EntryAt answers null.
        for (int32_t i = first; pageSize == 0 || i < first + pageSize; ++i) {
            const char16_t *entry = EntryAt(i);
            if (!entry) break;
            AddEntry(entry);
        }
        listRefresh = 0;
    }
    // Selection 7 on the page that starts at 5 is entry 2 in the window.
    if (*selection != kNoSelection) SelectEntry(*selection - first);
    return RC_OK;
}

tStatus cListBoxBase::PrepareDraw() { return ShowPage(false); }

tStatus cListBoxBase::ReleaseDraw() {
    if (IsUp()) *selection = SelectedEntry() + first;
    return RC_OK;
}

// Translation editing gets the first chance and may use up the click, leaving the selection
// unstored. Otherwise the selection is stored before the buddy and the handler are called, so both
// see the new value.
tStatus cListBoxBase::OnCommand(sWinMessage &record) {
    if (Notification(record) != kSelectionChanged) return RC_FAIL;
    if (owner && owner->EditTranslation(this, record) >= 0) return RC_OK;
    ReleaseDraw();
    if (buddy) buddy->OnBuddyValue(*selection);
    if (owner) owner->CallEventHandler(id, kDialogEventSelect);
    return RC_OK;
}

tStatus cListBoxBase::LogState() {
    return WriteLogPart(KindName() + (u"<" + FormatUnsigned(id) + u">=") + FormatInt(*selection));
}

int32_t cListBoxBase::SetValueInt(int32_t value) {
    int32_t previous = *selection;
    *selection = value;
    PrepareDraw();
    return previous;
}

// The selection may name no entry at all (none chosen, kNoSelection, a page
// past the end): that is an empty text, never a read past the entries.
const char16_t *cListBoxBase::SelectedText() {
    const char16_t *entry = EntryAt(*selection);
    return TempString(entry ? entry : u"");
}

const char16_t *cListBoxBase::GetValueText() { return SelectedText(); }

// Without a match the selection stays as it is; either way the answer is the text that is current
// afterwards, not the previous one.
const char16_t *cListBoxBase::SetValueText(const char16_t *text) {
    const char16_t *const *array = Array();
    int32_t found = -1;
    if (text && array) {
        for (int32_t i = 0; array[i]; ++i)
            if (CompareNoCase(array[i], text) == 0) {
                found = i;
                break;
            }
    } else if (text && source.list) {
        found = source.list->Find(text);
    }
    if (found >= 0) SetValueInt(found);
    return GetValueText();
}

cGuiControlBase *cListBoxBase::SetBuddy(cGuiControlBase *control) {
    if (control) ReleaseDraw();
    return cGuiControl::SetBuddy(control);
}

int32_t cListBoxBase::OnBuddyValue(int32_t value) {
    if (!pageSize) return SetValueInt(value);
    int32_t previous = *selection;
    // The buddy's value is a page number here: 2 with pages of 5 shows and selects entry 10.
    first = *selection = value * pageSize;
    // The window still holds the old page, and PrepareDraw would otherwise only move the
    // selection.
    listRefresh = 1;
    PrepareDraw();
    return previous;
}

// ---- Combo box --------------------------------------------------------------

cComboBoxBase::cComboBoxBase(cMessageDvcBase *ownerWindow, uint32_t controlId, const sListEntries &entries,
                             int32_t *bound, int32_t page)
    : cListBoxBase(ownerWindow, controlId, entries, bound, page, kComboBoxStyle, u"COMBOBOX") {}

tStatus cComboBoxBase::PrepareDraw() { return ShowPage(true); }

// An entry chosen in the list discards typed text; with none chosen, the typed text is kept and
// the selection is left untouched.
tStatus cComboBoxBase::ReleaseDraw() {
    if (!IsUp()) return RC_OK;
    int32_t index = SelectedEntry();
    if (index >= 0) {
        edited = 0;
        editedText.clear();
        *selection = first + index;
    } else {
        editedText = ReadEditText();
        edited = 1;
    }
    return RC_OK;
}

tStatus cComboBoxBase::OnCommand(sWinMessage &record) {
    if (Notification(record) != kSelectionChanged) return RC_FAIL;
    // Cleared here as well, because the base class may return before it reaches ReleaseDraw.
    edited = 0;
    return cListBoxBase::OnCommand(record);
}

const char16_t *cComboBoxBase::GetValueText() {
    if (edited) return TempStringOf(editedText);
    return SelectedText();
}
