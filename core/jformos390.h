#pragma once
// Whether a window's target server runs on OS/390, for the windows whose requests and content
// differ there (no tape mounts, other command replies).

class Tjform;

// The window's server in its collector (the current collector when the window names none); false
// when the window has no server there.
bool targetos390(const Tjform &form);
