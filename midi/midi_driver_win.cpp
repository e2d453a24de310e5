// The MIDI driver of the Windows build: the multimedia library's stream,
// MIDI output and timer calls.  The library is loaded when the driver is
// first asked for something (the device report after the first paint, or
// a sound), not when the program starts.
#include <new>

#include "foundation/win32_win.h"
#include "foundation/late_library_win.h"
#include "midi/midi_driver.h"

namespace {

// PrepareHeader builds a MIDIHDR inside the buffer's `system` bytes, so the array must hold one on
// this build's pointer size.
static_assert(sizeof(MIDIHDR) <= sizeof(sMidiStreamBuffer::system), "the header's system record is too small");
// The 16 repeats the alignas of sMidiStreamBuffer::system; change the two together.
static_assert(alignof(MIDIHDR) <= 16, "the header's system record is not aligned for MIDIHDR");

// What a stream handle of this driver points at.
struct sWinStream {
    // Filled in after midiStreamOpen has returned, so a callback during the open must not rely on
    // it.
    HMIDISTRM handle = nullptr;
    cMidiStreamClient *client = nullptr;
};

// The handle's type is only a tag; this undoes the cast made in StreamOpen, so it fits handles
// from this driver alone.
sWinStream *WinStream(tMidiStream stream) { return reinterpret_cast<sWinStream *>(stream); }

// The midiOut functions accept a stream's handle in place of an output handle, which lets one
// stream serve both families of calls.
HMIDIOUT OutHandle(tMidiStream stream) {
    return stream ? reinterpret_cast<HMIDIOUT>(WinStream(stream)->handle) : nullptr;
}

// Meaningful once PrepareHeader has built the MIDIHDR there; before that the bytes are just zeros.
MIDIHDR *SystemHeader(sMidiStreamBuffer *header) { return reinterpret_cast<MIDIHDR *>(header->system); }

// Runs on the driver's thread: it only turns the system's header back into
// ours and passes the message on.
void CALLBACK StreamProc(HMIDIOUT, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR) {
    sWinStream *stream = reinterpret_cast<sWinStream *>(instance);
    if (!stream || !stream->client) return;
    sMidiStreamBuffer *header = nullptr;
    // Opening and closing messages concern no buffer, so the client gets a null header with them.
    if ((message == MOM_DONE || message == MOM_POSITIONCB) && param1) {
        MIDIHDR *system = reinterpret_cast<MIDIHDR *>(param1);
        // PrepareHeader put the address of our buffer into dwUser; this is the way back from the
        // system's header.
        header = reinterpret_cast<sMidiStreamBuffer *>(system->dwUser);
        // The offset is stored before the client is called, so OnStreamMessage already finds the
        // marked record in it.
        if (header && message == MOM_POSITIONCB) header->offset.store(system->dwOffset);
    }
    // The message needs no translation: the kMom values are the system's own MOM numbers, 967 to
    // 970.
    stream->client->OnStreamMessage(message, header);
}

void CALLBACK TimerProc(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    // The cast back must name cMidiTimerClient, the type SetTimer converted from. The client may
    // be one base among several, as in cMetronome, and a cast straight to the whole object could
    // miss its address.
    if (user) reinterpret_cast<cMidiTimerClient *>(user)->OnTimer(id);
}

// The library's functions, looked up once; null when the library or one of
// them is missing, and every call then answers that there is no driver.
struct sMultimedia {
    template <class Function>
    static Function Load(const char *name) {
        return LateFunction<Function>(kMultimediaLibrary, name);
    }
    // The leading :: names the system's declaration, not the member being declared. decltype takes
    // its type without using the function, so no link to the library arises and the lookup by name
    // is the sole tie.
    decltype(&::midiOutGetNumDevs) midiOutGetNumDevs = Load<decltype(&::midiOutGetNumDevs)>("midiOutGetNumDevs");
    decltype(&::midiOutGetDevCapsW) midiOutGetDevCapsW = Load<decltype(&::midiOutGetDevCapsW)>("midiOutGetDevCapsW");
    decltype(&::midiStreamOpen) midiStreamOpen = Load<decltype(&::midiStreamOpen)>("midiStreamOpen");
    decltype(&::midiStreamClose) midiStreamClose = Load<decltype(&::midiStreamClose)>("midiStreamClose");
    decltype(&::midiStreamProperty) midiStreamProperty = Load<decltype(&::midiStreamProperty)>("midiStreamProperty");
    decltype(&::midiOutPrepareHeader) midiOutPrepareHeader =
        Load<decltype(&::midiOutPrepareHeader)>("midiOutPrepareHeader");
    decltype(&::midiOutUnprepareHeader) midiOutUnprepareHeader =
        Load<decltype(&::midiOutUnprepareHeader)>("midiOutUnprepareHeader");
    decltype(&::midiStreamOut) midiStreamOut = Load<decltype(&::midiStreamOut)>("midiStreamOut");
    decltype(&::midiStreamRestart) midiStreamRestart = Load<decltype(&::midiStreamRestart)>("midiStreamRestart");
    decltype(&::midiStreamStop) midiStreamStop = Load<decltype(&::midiStreamStop)>("midiStreamStop");
    decltype(&::midiOutReset) midiOutReset = Load<decltype(&::midiOutReset)>("midiOutReset");
    decltype(&::midiOutShortMsg) midiOutShortMsg = Load<decltype(&::midiOutShortMsg)>("midiOutShortMsg");
    decltype(&::midiOutSetVolume) midiOutSetVolume = Load<decltype(&::midiOutSetVolume)>("midiOutSetVolume");
    decltype(&::midiOutGetVolume) midiOutGetVolume = Load<decltype(&::midiOutGetVolume)>("midiOutGetVolume");
    decltype(&::timeSetEvent) timeSetEvent = Load<decltype(&::timeSetEvent)>("timeSetEvent");
    decltype(&::timeKillEvent) timeKillEvent = Load<decltype(&::timeKillEvent)>("timeKillEvent");

    // It is all or nothing: the driver's methods test the table once and then call through its
    // pointers unchecked. A function added above must be added here too, or a null pointer could
    // be called.
    bool Complete() const {
        return midiOutGetNumDevs && midiOutGetDevCapsW && midiStreamOpen && midiStreamClose && midiStreamProperty &&
               midiOutPrepareHeader && midiOutUnprepareHeader && midiStreamOut && midiStreamRestart && midiStreamStop &&
               midiOutReset && midiOutShortMsg && midiOutSetVolume && midiOutGetVolume && timeSetEvent && timeKillEvent;
    }
};

const sMultimedia *Multimedia() {
    // The lookup runs once, on the first call, even if several threads arrive together. A failure
    // is kept as well: later calls do not try to load again.
    static const sMultimedia functions;
    return functions.Complete() ? &functions : nullptr;
}

// The methods share one pattern: refuse a null stream, refuse a missing library, then call the
// system and hand its result on. The codes pass through unchanged because the kMidi results have
// the system's values, such as 65 for a buffer still playing.
class cWinMidiDriver : public cMidiDriver {
public:
    uint32_t GetNumDevs() override {
        const sMultimedia *mm = Multimedia();
        return mm ? mm->midiOutGetNumDevs() : 0;
    }

    uint32_t GetDevCaps(uint32_t deviceId, sMidiOutCaps &caps) override {
        const sMultimedia *mm = Multimedia();
        if (!mm) return MMSYSERR_NODRIVER;
        MIDIOUTCAPSW system = {};
        MMRESULT result =
            mm->midiOutGetDevCapsW(UINT_PTR(deviceId == kMidiMapper ? MIDI_MAPPER : deviceId), &system, sizeof system);
        // On failure `caps` is left as the caller passed it.
        if (result != MMSYSERR_NOERROR) return result;
        caps.manufacturer = system.wMid;
        caps.product = system.wPid;
        // Ends the name inside its array whatever the device filled in, so reading it as a string
        // cannot run past the end.
        system.szPname[MAXPNAMELEN - 1] = 0;
        caps.name = U(system.szPname);
        caps.technology = system.wTechnology;
        caps.voices = system.wVoices;
        caps.notes = system.wNotes;
        caps.channelMask = system.wChannelMask;
        caps.support = system.dwSupport;
        return kMidiOk;
    }

    uint32_t StreamOpen(uint32_t deviceId, cMidiStreamClient *client, tMidiStream *out) override {
        *out = nullptr;
        const sMultimedia *mm = Multimedia();
        if (!mm) return MMSYSERR_NODRIVER;
        // Running out of memory becomes a result code here instead of an exception.
        sWinStream *stream = new (std::nothrow) sWinStream;
        if (!stream) return MMSYSERR_NOMEM;
        // Set before the open, because the stream's first message can arrive while midiStreamOpen
        // is still running, and StreamProc drops messages that have no client.
        stream->client = client;
        // The library takes the id by pointer and may write to it, so it gets a copy.
        UINT device = deviceId;
        HMIDISTRM handle = nullptr;
        // The record travels as the instance value and comes back to StreamProc as `instance`.
        MMRESULT result =
            mm->midiStreamOpen(&handle, &device, 1, DWORD_PTR(&StreamProc), DWORD_PTR(stream), CALLBACK_FUNCTION);
        // A failed open may still leave a value in the handle: it is not one.
        if (result != MMSYSERR_NOERROR || !handle) {
            delete stream;
            // A null handle reported as success is turned into an error, so that kMidiOk always
            // comes with a usable stream.
            return result != MMSYSERR_NOERROR ? result : MMSYSERR_ERROR;
        }
        stream->handle = handle;
        *out = reinterpret_cast<tMidiStream>(stream);
        return kMidiOk;
    }

    uint32_t StreamClose(tMidiStream stream) override {
        if (!stream) return MMSYSERR_INVALHANDLE;
        const sMultimedia *mm = Multimedia();
        if (!mm) return MMSYSERR_NODRIVER;
        // The record must outlive this call, since the closing message still reaches StreamProc
        // through it. If the close fails the record is kept, and the caller can try again with the
        // same handle.
        MMRESULT result = mm->midiStreamClose(WinStream(stream)->handle);
        // No callback comes after the close has returned.
        if (result == MMSYSERR_NOERROR) delete WinStream(stream);
        return result;
    }

    uint32_t SetTimeDivision(tMidiStream stream, uint32_t ticksPerQuarter) override {
        if (!stream) return MMSYSERR_INVALHANDLE;
        const sMultimedia *mm = Multimedia();
        if (!mm) return MMSYSERR_NODRIVER;
        // The structure starts with its own size, followed by the division itself, such as 128
        // ticks per quarter.
        MIDIPROPTIMEDIV division = {sizeof division, ticksPerQuarter};
        return mm->midiStreamProperty(WinStream(stream)->handle, reinterpret_cast<LPBYTE>(&division),
                                      MIDIPROP_SET | MIDIPROP_TIMEDIV);
    }

    uint32_t PrepareHeader(tMidiStream stream, sMidiStreamBuffer *header) override {
        if (!stream) return MMSYSERR_INVALHANDLE;
        const sMultimedia *mm = Multimedia();
        if (!mm) return MMSYSERR_NODRIVER;
        // The system's header is rebuilt from zero, wiping the flags of an earlier preparation, so
        // a buffer must be unprepared before it comes here again. The data pointer and both
        // lengths are copied now: later changes to our fields do not reach the system until the
        // next preparation.
        MIDIHDR *system = new (header->system) MIDIHDR{};
        system->lpData = reinterpret_cast<LPSTR>(header->data);
        system->dwBufferLength = header->bufferLength;
        system->dwBytesRecorded = header->bytesRecorded;
        // StreamProc finds our buffer through this link; without it the client would get a null
        // header.
        system->dwUser = DWORD_PTR(header);
        return mm->midiOutPrepareHeader(OutHandle(stream), system, sizeof(MIDIHDR));
    }

    uint32_t UnprepareHeader(tMidiStream stream, sMidiStreamBuffer *header) override {
        if (!stream) return MMSYSERR_INVALHANDLE;
        const sMultimedia *mm = Multimedia();
        if (!mm) return MMSYSERR_NODRIVER;
        // A buffer still queued gives kMidiStillPlaying and stays prepared, so its memory must be
        // kept and the call repeated later.
        return mm->midiOutUnprepareHeader(OutHandle(stream), SystemHeader(header), sizeof(MIDIHDR));
    }

    uint32_t StreamOut(tMidiStream stream, sMidiStreamBuffer *header) override {
        if (!stream) return MMSYSERR_INVALHANDLE;
        const sMultimedia *mm = Multimedia();
        if (!mm) return MMSYSERR_NODRIVER;
        // The same MIDIHDR that was prepared must be queued, so the buffer may not move in
        // between. On a paused stream it waits for StreamRestart.
        return mm->midiStreamOut(WinStream(stream)->handle, SystemHeader(header), sizeof(MIDIHDR));
    }

    uint32_t StreamRestart(tMidiStream stream) override {
        if (!stream) return MMSYSERR_INVALHANDLE;
        const sMultimedia *mm = Multimedia();
        // Needed after StreamOpen too, since a new stream starts paused.
        return mm ? mm->midiStreamRestart(WinStream(stream)->handle) : MMSYSERR_NODRIVER;
    }

    uint32_t StreamStop(tMidiStream stream) override {
        if (!stream) return MMSYSERR_INVALHANDLE;
        const sMultimedia *mm = Multimedia();
        return mm ? mm->midiStreamStop(WinStream(stream)->handle) : MMSYSERR_NODRIVER;
    }

    uint32_t OutReset(tMidiStream stream) override {
        if (!stream) return MMSYSERR_INVALHANDLE;
        const sMultimedia *mm = Multimedia();
        return mm ? mm->midiOutReset(OutHandle(stream)) : MMSYSERR_NODRIVER;
    }

    uint32_t OutShortMsg(tMidiStream stream, uint32_t message) override {
        if (!stream) return MMSYSERR_INVALHANDLE;
        const sMultimedia *mm = Multimedia();
        // The status byte is the lowest, the data bytes follow: 0x007F3C90 is a note-on for key 60
        // at velocity 127 on the first channel.
        return mm ? mm->midiOutShortMsg(OutHandle(stream), message) : MMSYSERR_NODRIVER;
    }

    uint32_t OutSetVolume(tMidiStream stream, uint32_t volume) override {
        if (!stream) return MMSYSERR_INVALHANDLE;
        const sMultimedia *mm = Multimedia();
        // For example, 0x8000FFFF is full volume on the left and about half on the right.
        return mm ? mm->midiOutSetVolume(OutHandle(stream), volume) : MMSYSERR_NODRIVER;
    }

    uint32_t OutGetVolume(tMidiStream stream, uint32_t *volume) override {
        if (!stream) return MMSYSERR_INVALHANDLE;
        const sMultimedia *mm = Multimedia();
        if (!mm) return MMSYSERR_NODRIVER;
        // DWORD and uint32_t are different types, so the value goes through a local; *volume
        // changes only on success.
        DWORD value = 0;
        MMRESULT result = mm->midiOutGetVolume(OutHandle(stream), &value);
        if (result == MMSYSERR_NOERROR) *volume = value;
        return result;
    }

    uint32_t SetTimer(uint32_t delayMs, uint32_t resolutionMs, cMidiTimerClient *client) override {
        const sMultimedia *mm = Multimedia();
        if (!mm) return 0;
        // The system keeps the bare client pointer, so the client must live until the timer has
        // fired or been killed; cMetronome waits in Stop for that reason. At 120 beats per minute
        // it asks for 60000 / 120 = 500 ms. A result of 0 means failure, as it does without the
        // library.
        return mm->timeSetEvent(delayMs, resolutionMs, &TimerProc, DWORD_PTR(client),
                                TIME_ONESHOT | TIME_CALLBACK_FUNCTION);
    }

    uint32_t KillTimer(uint32_t timerId) override {
        const sMultimedia *mm = Multimedia();
        // A timer that is no longer pending gives an error, not kMidiOk; cMetronome::WaitForTimer
        // clears its id itself only on kMidiOk.
        return mm ? mm->timeKillEvent(timerId) : MMSYSERR_NODRIVER;
    }

    void PostNotice(HWND window, uintptr_t wParam, intptr_t lParam) override {
        // With a null window PostMessageW would post to the calling thread's own queue, so the
        // notice is dropped instead.
        if (window) PostMessageW(window, WM_USER, WPARAM(wParam), LPARAM(lParam));
    }
};

}  // namespace

cMidiDriver &SystemMidiDriver() {
    // Built on first use; building it does not load the library, which waits for the first call
    // that needs it.
    static cWinMidiDriver driver;
    return driver;
}
