/*
 * Runs the tool buttons: their up, pressed and disabled states, their placing in rows, and the one
 * selection of a bar. Clicks go from SelectAt through ItemAt to Select, which presses the new item
 * and releases the old one. A cToolBars holds one array of all items and shows either the whole
 * array or the slice of one group, by pointing the base class's items and count at it. SelectGroup
 * does that switch, so the groups and the array must be set up before it is called.
 */
#include "ui/tool_bar.h"

#include <algorithm>
#include <utility>

namespace {
constexpr int32_t kMinToolWidth = 18;
constexpr int32_t kRowGap = 2;
}  // namespace

// ---- cToolBarItem ----

cToolBarItem::cToolBarItem(int32_t itemX, int32_t itemY, cDispDvcBase *ownerDevice)
    : device(ownerDevice), x(itemX), y(itemY) {}

// A disabled item stays disabled; releasing it must not bring it back to life.
int32_t cToolBarItem::Release() {
    if (state == kToolPressed) state = kToolUp;
    return state;
}

// Select relies on the answer: a disabled item returns kToolDisabled and so refuses the press.
int32_t cToolBarItem::Press() {
    if (state != kToolDisabled) state = kToolPressed;
    return state;
}

cToolBarItem *cToolBarItem::HitTest(int32_t px, int32_t py) {
    if (state == kToolDisabled) return nullptr;
    // The right and bottom edges are outside: an item at x 10 with width 18 takes 10 to 27, and 28
    // belongs to its neighbour.
    return px >= x && py >= y && px < x + width && py < y + height ? this : nullptr;
}

void cToolBarItem::Disable() { state = kToolDisabled; }

// Acts on a disabled item alone, so a pressed one stays pressed. The press is not remembered
// across Disable; the item comes back up.
void cToolBarItem::Enable() {
    if (state == kToolDisabled) state = kToolUp;
}

void cToolBarItem::DrawState() {
    if (state == kToolPressed)
        DrawPressed();
    else
        Draw();
}

void cToolBarItem::SetPosition(int32_t newX, int32_t newY) {
    x = newX;
    y = newY;
}

int32_t cToolBarItem::SetY(int32_t newY) { return std::exchange(y, newY); }
int32_t cToolBarItem::SetWidth(int32_t newWidth) { return std::exchange(width, newWidth); }
int32_t cToolBarItem::SetHeight(int32_t newHeight) { return std::exchange(height, newHeight); }

// ---- cToolBar ----

cToolBar::cToolBar(int32_t barX, int32_t barY, cToolBarItem **barItems, uint32_t barCount, cViewPortBase *barWindow)
    : x(barX), y(barY), items(barItems), count(barCount), window(barWindow) {}

// The bar deletes the window it holds at this moment; one replaced through SetWindow is no longer
// its concern.
cToolBar::~cToolBar() { delete window; }

void cToolBar::Redraw() {
    if (window) window->InvalidateAll();
}

void cToolBar::DrawItems() {
    if (!items) return;
    for (uint32_t i = 0; i < count; ++i)
        if (items[i]) items[i]->DrawState();
}

uint8_t cToolBar::IsEnabled() { return enabled; }

// The two flags are not mirror images: 0 disables the items, while 1 asks for a redraw and leaves
// the item states as they are.
uint8_t cToolBar::SetEnabled(uint8_t flag) {
    uint8_t previous = enabled;
    enabled = flag;
    if (flag == 1) {
        RefreshAll();
    } else if (flag == 0 && items) {
        for (uint32_t i = 0; i < count; ++i)
            if (items[i]) items[i]->Disable();
    }
    return previous;
}

cToolBarItem *cToolBar::GetPressedItem() {
    // The selected item may have been disabled since it was chosen; it is then still the selection
    // but not pressed, and the answer is null.
    return selection && selection->GetState() == kToolPressed ? selection : nullptr;
}

// The end pointer is one past the last item, so first equal to end is an empty row.
void cToolBar::FinishRow(cToolBarItem **first, cToolBarItem **end, int32_t rowY, int32_t height) {
    for (cToolBarItem **p = first; p != end; ++p) {
        if (!*p) continue;
        (*p)->SetHeight(height);
        (*p)->SetY(rowY);
    }
}

// Places items from left to right and wraps at the window's width. With x and y 0, a window 50
// wide and three items 12 wide with pictures 16 high, the widths become 18. The items land at 0
// and 18; the third would end at 36 + 18 - 1 = 53, so it wraps. The first row gets height 16 + 2 =
// 18 and the third item goes to (0, 18).
void cToolBar::Layout() {
    if (!items || !window) return;
    int32_t px = x;
    int32_t rowY = y;
    int32_t h = 0;
    cToolBarItem **rowStart = items;
    int32_t windowWidth = window->GetWidth();
    for (uint32_t i = 0; i < count; ++i) {
        cToolBarItem *item = items[i];
        if (!item) continue;
        int32_t w = item->GetWidth();
        if (w < kMinToolWidth) {
            item->SetWidth(kMinToolWidth);
            w = kMinToolWidth;
        }
        if (windowWidth < px + w - 1) {
            h += kRowGap;
            // The finished row needs the old rowY and h, so it is closed before both move on. The
            // current item is not part of it and starts the next row.
            FinishRow(rowStart, items + i, rowY, h);
            rowY += h;
            h = 0;
            px = x;
            rowStart = items + i;
        }
        item->SetPosition(px, rowY);
        px += w;
        h = std::max(h, item->GetContentHeight());
    }
    // The loop closes a row when an item wraps, so the last row is still open here; it gets no
    // gap.
    FinishRow(rowStart, items + count, rowY, h);
}

int32_t cToolBar::GetWidth() {
    int32_t right = x;
    bool any = false;
    for (uint32_t i = 0; items && i < count; ++i) {
        if (!items[i]) continue;
        // The first item replaces the starting value instead of being compared with it. The
        // positions come from the last Layout, so that has to run first. With x 4 and items ending
        // at 22 and 40 the width is 36.
        right = any ? std::max(right, items[i]->GetX() + items[i]->GetWidth()) : items[i]->GetX() + items[i]->GetWidth();
        any = true;
    }
    return any ? right - x : 0;
}

int32_t cToolBar::GetHeight() {
    int32_t bottom = y;
    bool any = false;
    for (uint32_t i = 0; items && i < count; ++i) {
        if (!items[i]) continue;
        // Uses the picture's height, not the row's, so a row gap is not counted: a lowest item at
        // y 18 with a picture 16 high gives 34 for a bar at y 0.
        int32_t b = items[i]->GetY() + items[i]->GetContentHeight();
        bottom = any ? std::max(bottom, b) : b;
        any = true;
    }
    return any ? bottom - y : 0;
}

cToolBarItem *cToolBar::SelectIndex(uint32_t index) {
    if (items && index < count) Select(items[index]);
    return selection;
}

cToolBarItem *cToolBar::SelectAt(int32_t px, int32_t py) { return Select(ItemAt(px, py)); }

cToolBarItem *cToolBar::Select(cToolBarItem *item) {
    // The new item is pressed before the old one is released, so a null or disabled item leaves
    // the selection untouched. Choosing the selected item again must not release it.
    if (item && item->Press() == kToolPressed) {
        if (selection && selection != item) selection->Release();
        selection = item;
    }
    return selection;
}

cToolBarItem *cToolBar::ItemAt(int32_t px, int32_t py) {
    for (uint32_t i = 0; items && i < count; ++i)
        if (items[i])
            if (cToolBarItem *hit = items[i]->HitTest(px, py)) return hit;
    return nullptr;
}

// The bar stops owning the old window, which passes to the caller together with the duty to delete
// it.
cViewPortBase *cToolBar::SetWindow(cViewPortBase *newWindow) { return std::exchange(window, newWindow); }

cViewPortBase *cToolBar::GetWindow() { return window; }

tStatus cToolBar::IsWindowOpen() { return window ? window->IsOpen() : DVC_NOT_OPEN; }

cToolBarItem **cToolBar::SetItems(cToolBarItem **newItems, uint32_t newCount) {
    // Done while the old items are still alive, since the selection points at one of them. The
    // caller may free them after this call, not before.
    if (selection) selection->Release();
    selection = nullptr;
    cToolBarItem **old = items;
    items = newItems;
    count = newItems ? newCount : 0;
    // A new set starts with its first item pressed; if that one is null, disabled or absent,
    // nothing is selected.
    SelectIndex(0);
    return old;
}

void cToolBar::DisableItem(uint32_t index) {
    if (items && index < count && items[index]) items[index]->Disable();
    Redraw();
}

void cToolBar::EnableItem(uint32_t index) {
    if (items && index < count && items[index]) items[index]->Enable();
    Redraw();
}

void cToolBar::Refresh(int32_t) { Redraw(); }

void cToolBar::RefreshAll() { Refresh(1); }

// ---- cToolBars ----

cToolBars::cToolBars(int32_t barX, int32_t barY, cViewPortBase *barWindow, int32_t groupTotal)
    : cToolBar(barX, barY, nullptr, 0, barWindow),
      groups(groupTotal > 0 ? std::make_unique<sToolGroup[]>(size_t(groupTotal)) : nullptr),
      groupCount(groupTotal > 0 ? groupTotal : 0) {}

cToolBars::~cToolBars() = default;

// Takes over both the array and the items, deleting the earlier items first. It does not show
// them: items, count and the selection are set by SelectGroup or SetItems.
void cToolBars::AdoptAllItems(cToolBarItem **array, int32_t arrayCount) {
    ownedItems.DeleteAll();
    itemArray.reset(array);
    allItems = array;
    allCount = array ? arrayCount : 0;
    for (int32_t i = 0; i < allCount; ++i) ownedItems.push_back(array[i]);
}

void cToolBars::Layout() {
    if (currentGroup == kAllToolsGroup) {
        cToolBar::Layout();
        return;
    }
    if (!allItems || !groups) return;
    // Lays out each valid group, not just the current one, as a single unwrapped row from the same
    // corner. The groups lie on top of each other, so changing from one to another needs no new
    // layout.
    for (int32_t g = 0; g < groupCount; ++g) {
        const sToolGroup &group = groups[g];
        // A group reaching outside the array is skipped: with 10 items, first 8 and count 3 would
        // end at 11.
        if (group.count <= 0 || group.first < 0 || group.first + group.count > allCount) continue;
        int32_t px = x;
        int32_t h = 0;
        cToolBarItem **first = allItems + group.first;
        for (int32_t i = 0; i < group.count; ++i) {
            cToolBarItem *item = first[i];
            if (!item) continue;
            if (item->GetWidth() < kMinToolWidth) item->SetWidth(kMinToolWidth);
            item->SetPosition(px, y);
            px += item->GetWidth();
            h = std::max(h, item->GetContentHeight());
        }
        FinishRow(first, first + group.count, y, h);
    }
}

int32_t cToolBars::GetTallestGroupHeight() {
    int32_t tallest = 0;
    for (int32_t g = 0; groups && allItems && g < groupCount; ++g) {
        const sToolGroup &group = groups[g];
        if (group.count <= 0 || group.first < 0 || group.first + group.count > allCount) continue;
        // Reads picture heights, so it does not depend on an earlier Layout.
        for (int32_t i = group.first; i < group.first + group.count; ++i)
            if (allItems[i]) tallest = std::max(tallest, allItems[i]->GetContentHeight());
    }
    return tallest;
}

void cToolBars::DisableGroupItem(uint32_t group, uint32_t index) {
    if (group >= uint32_t(groupCount) || !allItems || !groups || index >= uint32_t(groups[group].count)) return;
    // The index counts within the group: in a group whose first is 5, index 2 means allItems[7].
    // The group is given by its place in the table, not by its key.
    if (cToolBarItem *item = allItems[groups[group].first + int32_t(index)]) item->Disable();
    Redraw();
}

void cToolBars::EnableGroupItem(uint32_t group, uint32_t index) {
    if (group >= uint32_t(groupCount) || !allItems || !groups || index >= uint32_t(groups[group].count)) return;
    if (cToolBarItem *item = allItems[groups[group].first + int32_t(index)]) item->Enable();
    Redraw();
}

void cToolBars::DisableItem(uint32_t index) {
    // An index refers to what is shown: a place in the current group, or in the whole array when
    // all tools are shown.
    if (currentGroup != kAllToolsGroup) {
        DisableGroupItem(currentGroup, index);
        return;
    }
    if (!allItems || index >= uint32_t(allCount)) return;
    if (allItems[index]) allItems[index]->Disable();
    Redraw();
}

void cToolBars::EnableItem(uint32_t index) {
    if (currentGroup != kAllToolsGroup) {
        EnableGroupItem(currentGroup, index);
        return;
    }
    if (!allItems || index >= uint32_t(allCount)) return;
    if (allItems[index]) allItems[index]->Enable();
    Redraw();
}

// Takes a group's key, whereas currentGroup holds the group's place in the table or
// kAllToolsGroup. The old selection's index is recorded before SetItems changes the array it
// refers to.
void cToolBars::SelectGroup(uint32_t key) {
    if (!groups || !allItems || groupCount <= 0) return;
    bool wasAll = currentGroup == kAllToolsGroup;
    // Remember where the selection stood in the shown items; the all view
    // shares the first group's record.
    sToolGroup &shown = wasAll ? groups[0] : groups[currentGroup < uint32_t(groupCount) ? currentGroup : 0];
    for (uint32_t i = 0; items && selection && i < count; ++i)
        if (items[i] == selection) {
            shown.selected = int32_t(i);
            break;
        }
    if (selection) selection->Release();
    selection = nullptr;
    if (key == kAllToolsGroup) {
        SetItems(allItems, uint32_t(allCount));
        // SetItems selected the first item; the remembered one replaces it.
        if (selection) selection->Release();
        // Cleared so that a remembered item which refuses the press leaves nothing selected,
        // rather than the first item.
        selection = nullptr;
        currentGroup = kAllToolsGroup;
        SelectIndex(uint32_t(groups[0].selected));
        // Layout branches on currentGroup, which therefore has to be set by now. It is needed just
        // when the view changes between rows of all tools and single group rows.
        if (!wasAll) Layout();
        return;
    }
    for (int32_t g = 0; g < groupCount; ++g) {
        if (groups[g].key != key) continue;
        // An empty group gets a null array, which SetItems turns into a count of 0.
        cToolBarItem **slice = groups[g].count > 0 ? allItems + groups[g].first : nullptr;
        SetItems(slice, uint32_t(std::max(groups[g].count, 0)));
        if (selection) selection->Release();
        selection = nullptr;
        currentGroup = uint32_t(g);
        SelectIndex(uint32_t(groups[g].selected));
        if (wasAll) Layout();
        return;
    }
    // No group has this key: items and currentGroup stay as they were, but the selection was
    // already cleared above.
    if (wasAll) Layout();
}
