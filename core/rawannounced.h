#pragma once
// What the header of a raw reply announced, beside the bytes a Receiver got: a reply longer
// than the wire reads (proto::kMaxReplyLen) or than the receiver's capacity arrives cut, and
// only the announced length tells.

#include <QtGlobal>

namespace korv {

// The payload length the header of the last raw reply delivered on this thread announced; 0
// when the last raw request delivered nothing.
qsizetype lastrawannounced();

} // namespace korv
