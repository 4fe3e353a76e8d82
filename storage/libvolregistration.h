#pragma once
// The registration of the library volume, library function, path, data mover and SAN windows
// and their dialogs (see core/registry.h).

namespace korv {

void registerlibvolpaths();

} // namespace korv
