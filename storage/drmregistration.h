#pragma once

namespace korv {

// The disaster recovery manager windows and the database and log windows of servers before 6.1.
void registerdrmanddblog();

} // namespace korv
