#pragma once
// The registration function of the storage library (see core/registry.h).

namespace korv {

// Registers the window and dialog classes of this library with the factory's registry.
void registerstorage();
// The device classes window and its dialogs (storage/devclassreg.cpp).
void registerdevclasses();
// The storage rules and subrules windows and their dialogs (storage/devclassreg.cpp).
void registerstgrules();

} // namespace korv
