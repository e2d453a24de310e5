#include "document/edit_session.h"

#include "document/commands.h"
#include "document/guarded_edit.h"
#include "document/undo_list.h"
#include "ui/grf_str_kbd.h"

cEditSession *cEditSession::active = nullptr;
cEditSession *cEditSession::program = nullptr;

// Never destroyed: a symbol that goes at exit after the statics may still
// clear itself from it.
cEditSession &cEditSession::MakeProgramSession() {
    if (!program) program = new cEditSession;
    return *program;
}

cEditSession::cEditSession() = default;
cEditSession::~cEditSession() {
    if (active == this) active = nullptr;
}

cEditSession *cEditSession::Use(cEditSession *session) {
    cEditSession *previous = active;
    active = session;
    return previous;
}

cEditSession &cEditSession::operator=(cEditSession &&) noexcept = default;

// A whole new session, so that no member can be missed.
void cEditSession::StartFresh() {
    const bool recording = undo != nullptr;
    *this = cEditSession();
    if (recording) undo = std::make_unique<cPointUndo>();
}

void cEditSession::DropUndoLists() {
    Current().undo.reset();
    ProgramSession().undo.reset();
}
