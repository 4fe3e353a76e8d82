#pragma once
// The registration of the library and drive windows and dialogs (see core/registry.h).

namespace korv {

// Registers the libraries, drives and drives-and-mounts windows and their dialogs.
void registerlibraries();

} // namespace korv
