#pragma once
// A value that the console reads and later stores back whole: a list or text file the collector
// keeps, a settings record, or a file of the data folder. Storing it replaces what is kept, so
// a value whose read failed (no reply, a reply cut short, a return code, a cancelled wait, a
// file that exists but cannot be read) must never be stored: it holds nothing of what is kept.
// The guard remembers whether the read succeeded and refuses the store otherwise, telling the
// user what could not be read; nothing is sent or written and what is kept stays as it is.

#include <QString>

class QWidget;

namespace korv {

class ReadGuard
{
public:
    // Where the value is kept; the refusal says so.
    enum class From { Collector, DataFolder };

    // what names the value in messages, as the start of a sentence: "The web user list".
    explicit ReadGuard(QString what = {}, From from = From::Collector);

    const QString &what() const { return m_what; }
    void setwhat(const QString &what) { m_what = what; }

    // Whether the last read succeeded. An empty reply, or a missing file, is a value that was
    // read: storing over it loses nothing.
    bool isread() const { return m_read; }
    void setread(bool read) { m_read = read; }

    // The message of a refused store.
    QString refusal() const;
    // True when the value may be stored. Otherwise the user is told the refusal (caption
    // "Error") and the caller stores nothing.
    bool maystore() const;

private:
    QString m_what;
    From m_from;
    bool m_read = false;
};

// Shows a control whose value could not be read: emptied (no value such as 0 that was never
// read) and disabled, so that nothing is typed that could not be saved. With notread false the
// control gets back the enabled state it had; the caller then sets its value.
void shownotread(QWidget *control, bool notread);

} // namespace korv
