#include "staves/preview_note.h"

#include "midi/midi_track.h"
#include "midi/midi_track_base.h"
#include "midi/music_track.h"

void PlayPreviewNote(cMusicTrack *player, uint8_t program, uint8_t channel, int32_t pitch) {
    if (!player || player->GetPlayState() != 0) return;
    // A player that found no output device would only report that it has
    // no stream, once for every choice in the dialog.
    if (auto *device = dynamic_cast<cMidiTrack *>(player); device && !device->HasStream()) return;
    auto *midi = dynamic_cast<cMidiTrackBase *>(player);
    player->ResetState();
    player->Reset();
    // The note is no pass of the score: nobody follows its marks.
    if (midi) midi->SetNotifyWindow(nullptr);
    gTicksPerQuarter = 480;
    player->PutTempo(120);
    player->PutProgramChange(program, 0);
    player->SetChannel(channel);
    player->PutNote(pitch, 0, 240);
    player->PutEndOfTrack();
    if (midi) midi->Play();
}
