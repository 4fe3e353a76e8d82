#pragma once
// The registration of the virtual machine backup windows (see core/registry.h).

namespace korv {

void registervmbackupwindows();

} // namespace korv
