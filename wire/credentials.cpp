/*
 * Guards one administrator name, password and generation number with a mutex, so that readers on
 * other threads see a renewal as a single change.
 */
#include "credentials.h"

#include "wire/globmod.h"

namespace korv {

Credentials CredentialStore::snapshot() const
{
    // Separate calls to admin() and generation() can straddle a set(); this one copy, made under
    // the lock, cannot.
    std::lock_guard lock(m_mutex);
    return m_cur;
}

uint64_t CredentialStore::generation() const
{
    std::lock_guard lock(m_mutex);
    return m_cur.generation;
}

QString CredentialStore::admin() const
{
    std::lock_guard lock(m_mutex);
    return m_cur.admin;
}

void CredentialStore::set(const QString &admin, const plat::Secret &password)
{
    std::lock_guard lock(m_mutex);
    m_cur.admin = admin;
    m_cur.password = password;
    ++m_cur.generation;
}

void CredentialStore::setPassword(const plat::Secret &password)
{
    std::lock_guard lock(m_mutex);
    m_cur.password = password;
    ++m_cur.generation;
}

void CredentialStore::clear()
{
    std::lock_guard lock(m_mutex);
    m_cur.admin.clear();
    m_cur.password.clear();
    ++m_cur.generation;
}

CredentialStore &credentials()
{
    return state().credentials;
}

} // namespace korv
