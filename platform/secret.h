#pragma once
// A password held in memory only: a private buffer (never shared with another copy) that is
// overwritten with zeros when it is cleared or destroyed.

#include <QString>
#include <QStringView>
#include <string>

namespace plat {

class Secret
{
public:
    Secret() = default;
    explicit Secret(QStringView text) { assign(text); }
    Secret(const Secret &o) : m_text(o.m_text) {}
    Secret &operator=(const Secret &o)
    {
        if (this != &o) {
            wipe();
            m_text = o.m_text;
        }
        return *this;
    }
    ~Secret() { wipe(); }

    void assign(QStringView text)
    {
        wipe();
        m_text.assign(reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size()));
    }
    void clear() { wipe(); }
    bool isEmpty() const { return m_text.empty(); }
    QStringView view() const { return QStringView(m_text.data(), qsizetype(m_text.size())); }

private:
    void wipe()
    {
        // Zero the whole capacity, not only the current length: an earlier, longer value may
        // still lie behind it.
        m_text.resize(m_text.capacity());
        volatile char16_t *p = m_text.data();
        for (size_t i = 0; i < m_text.size(); ++i)
            p[i] = 0;
        m_text.clear();
    }

    std::u16string m_text;
};

} // namespace plat
