#pragma once
// "Specific message receiver editing": the collector's list of messages that are mailed to
// receivers of their own ("specmsgrecv.txt"), one MESSAGE=ADDRESS[,ADDRESS...] line each.

#include "core/dialogblock.h"

class QPlainTextEdit;

class Tspecmsgrecv_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tspecmsgrecv_f(QWidget *owner);

    QPlainTextEdit *editor = nullptr;
    // The text as read, whole; false when it could not be read (OK then stores nothing).
    bool loaded = false;

    void sortbutClick();
    // Stores the text only when it was changed.
    void okbutClick() override;

protected:
    void FormShow() override;
};

namespace korv {
inline constexpr char kSpecMsgRecvFile[] = "specmsgrecv.txt";
void runspecmsgrecv(QWidget *owner, int collector, const QString &server);
} // namespace korv
