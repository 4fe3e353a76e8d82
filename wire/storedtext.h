#pragma once
// Whole texts the collector stores as they are: a job text, a file of lines. The values of
// commands and selects go through wire/quoting.h; a whole text keeps what those refuse.

#include "wire/quoting.h"

namespace korv {

// The text unchanged, line ends and tabs included. Refused only for what no request can carry:
// characters outside Windows-1252, NUL and the protocol's row and cell ends.
Quoted storedtext(QStringView field, QStringView value);

} // namespace korv
