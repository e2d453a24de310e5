/*
 * Keeps the tracks of one music file in an owning list and ends or dumps them in index order. A
 * released track leaves a null slot, so the indexes of the others stay valid and the code that
 * uses a track tests for null first. Reading in this base only empties the list.
 */
#include "midi/music_file.h"

#include "foundation/replacing_file_stream.h"

cMusicFile::cMusicFile(const char16_t *fileName, uint16_t tpq) : ticksPerQuarter(tpq) {
    if (fileName) name = fileName;
    state.Clear();
}

cMusicFile::~cMusicFile() = default;

cMusicTrack *cMusicFile::GetTrack(int32_t index) const {
    if (index < 0 || index >= GetTrackCount()) return nullptr;
    return tracks[size_t(index)].get();
}

void cMusicFile::ReleaseTrack(int32_t index) {
    if (index >= 0 && index < GetTrackCount()) tracks[size_t(index)].reset();
}

int32_t cMusicFile::Read(std::ostream *) {
    DeleteTracks();
    return 0;
}

int32_t cMusicFile::EndAllTracks() {
    for (auto &track : tracks)
        if (track) track->PutEndOfTrack();
    // Released slots are counted too.
    return GetTrackCount();
}

tStatus cMusicFile::WriteText(const char16_t *textFileName, const char *heading) {
    std::vector<cMusicTrack *> all;
    // The pointers are borrowed for this call; WriteTracksText skips the null ones.
    for (auto &track : tracks) all.push_back(track.get());
    return WriteTracksText(textFileName, heading, all);
}

tStatus cMusicFile::WriteTracksText(const char16_t *textFileName, const char *heading,
                                    const std::vector<cMusicTrack *> &tracks) {
    if (!textFileName || !*textFileName) return RC_FAIL;
    cReplacingFileStream out(textFileName);
    if (!out.is_open()) return RC_FAIL;
    if (heading) out << heading << '\n';
    for (cMusicTrack *track : tracks)
        if (track) track->Dump(&out);
    return out.Close();
}

// The denominator comes as a power of two: 6/8 is passed as 6 and 3.
void cMusicFile::SetTimeSignature(int8_t numerator, uint8_t exponent) {
    state.timeNumerator = numerator;
    state.timeDenominator = exponent;
}
