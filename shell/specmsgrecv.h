#pragma once
// "Specific message receiver editing": the collector's list of messages that are mailed to
// receivers of their own ("specmsgrecv.txt"), one MESSAGE=ADDRESS[,ADDRESS...] line each.

#include "core/dialogblock.h"
#include "core/readguard.h"

class QPlainTextEdit;

class Tspecmsgrecv_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tspecmsgrecv_f(QWidget *owner);

    QPlainTextEdit *editor = nullptr;
    // The text is read whole; when it could not be read, OK stores nothing and says so.
    korv::ReadGuard textread{QStringLiteral("The list of specific message receivers")};

    void sortbutClick();
    // Stores the text only when it was changed; nothing when it could not be read.
    void okbutClick() override;

protected:
    void FormShow() override;
};

namespace korv {
inline constexpr char kSpecMsgRecvFile[] = "specmsgrecv.txt";
void runspecmsgrecv(QWidget *owner, int collector, const QString &server);
} // namespace korv
