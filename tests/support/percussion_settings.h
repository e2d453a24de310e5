// A drum part brings the program's drum set into the settings (an opened
// file's drum part does, as Staff Setup does): a test that may make one
// forgets it at its end, and the next test starts without it.
#pragma once

#include "platform/op_sys_base.h"

namespace test {

inline void ForgetPercussionSettings() { gOpSys->Settings().RemoveSection(u"Percussion", nullptr); }

}  // namespace test
