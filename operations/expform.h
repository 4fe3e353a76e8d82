#pragma once
// The base of the export, import and expire inventory dialogs: a table of parameters after a
// command start, pick lists of device classes, servers and domains filled on the dialog's
// server with nothing chosen, and a start confirmed in a box.

#include "core/dialogblock.h"

class Texpform : public Tblockform
{
    Q_OBJECT

public:
    // start: the command before the parameters ("exp server"); named: the edit that names the
    // object ("admin", "node"), written after the start, nullptr for none; message: the success
    // text.
    Texpform(QWidget *owner, const korv::DialogSpec &spec, const char *start, const char *named,
             const char *message);

    void okbutClick() override;

protected:
    void picklists() override;
    void filled() override;
    QString command() const override;
    // The command may run longer than the usual limit (it waits for its process).
    virtual bool waits() const { return false; }

private:
    const char *m_start;
    const char *m_named;
    const char *m_message;
};
