// The "Staff Setup" dialog's template and the ids of its controls, as its
// template in the resources numbers them.
#pragma once

#include <cstdint>

constexpr uint32_t kStaffSetupDialogId = 1009;

enum : uint32_t {
    kNameInput = 102,
    kFamilyList = 103,
    kInstrumentList = 104,
    kChannelList = 105,
    kPartList = 106,
    kWidthInput = 110,
    kHeightInput = 111,
    kMarginInput = 112,
    kTranspositionText = 113,
    kTranspositionBar = 114,
    kVisibleBox = 26725,
    kAddButton = 26731,
    kReplaceButton = 26732,
    kDeleteButton = 26733,
    kRepeatBox = 26739,
    kShowAllButton = 26740,
    kHideAllButton = 26741,
    kBarNumbersBox = 26742,
};
