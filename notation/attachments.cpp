// Attachments and accidentals: everything an accidental answers today comes from
// the attachment base and the catalogue; what attachments do on the score
// goes here.
#include "notation/attachments.h"
