#pragma once
// The administrator the console works as, and its password, in memory only. Every renewal
// (re-logon, password change) moves the generation on, so that a request that failed under
// older credentials can be repeated without asking the user again.

#include "platform/secret.h"

#include <QString>
#include <cstdint>
#include <mutex>

namespace korv {

struct Credentials
{
    QString admin;
    plat::Secret password;
    uint64_t generation = 0;
};

class CredentialStore
{
public:
    Credentials snapshot() const;
    uint64_t generation() const;
    QString admin() const;
    // A logon or re-logon: both change, the generation moves on.
    void set(const QString &admin, const plat::Secret &password);
    // A password change of the same administrator.
    void setPassword(const plat::Secret &password);
    void clear();

private:
    mutable std::mutex m_mutex;
    Credentials m_cur;
};

// The console's one store.
CredentialStore &credentials();

} // namespace korv
