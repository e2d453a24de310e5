// The short note with which the set-up dialogs let the user hear a choice.
#pragma once

#include <cstdint>

class cMusicTrack;

// The player is emptied and plays one eighth note at 120 beats a minute:
// the program change (written before the channel is chosen), then the note
// of that pitch value on the channel.  Nothing without a player, from a
// player without an output device, or while it plays.
void PlayPreviewNote(cMusicTrack *player, uint8_t program, uint8_t channel, int32_t pitch);
