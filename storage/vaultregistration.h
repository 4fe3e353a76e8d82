#pragma once

namespace korv {
// Windows 56, 57 and 73: the vaulting, its settings and the vault contents.
void registervaulting();
} // namespace korv
