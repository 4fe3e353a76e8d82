#pragma once
// "SSL certificate handling": the key database the collector uses to reach servers over SSL,
// and the server certificates in it. Each action is sent to the collector and its answer is
// shown in the memo.

#include "core/jform.h"

#include <optional>

class QComboBox;
class QPlainTextEdit;
class QRadioButton;

class Tsslcert_f : public Tjform
{
    Q_OBJECT

public:
    Tsslcert_f(QWidget *owner, bool crosscap = false, int winnum = 179);

    QPlainTextEdit *memo = nullptr;
    QComboBox *servselect = nullptr;
    QRadioButton *bit128 = nullptr;
    QRadioButton *bit256 = nullptr;

    void localformshow() override;
    void buildcontent() override;
    // Sends one action and appends the collector's answer; the return code.
    int doit(const QString &action, const QString &server);
    // Whether the collector holds the file: selector "2" its own folder, "1" a server's folder.
    // Nothing when it could not be asked or the answer lacks its byte: the memo then says why
    // (nothing after a cancelled wait), and the caller does nothing that goes by the answer.
    std::optional<bool> probe(const QString &selector, const QString &file);

    void createbutClick();
    void deletebutClick();
    void showbutClick();
    void addcertbutClick();
    void delcertbutClick();
    void detailsbutClick();
    // Opens the notes on what SSL needs ("sslsetup.rtf", shipped with the program).
    void butprereqClick();

private:
    void add(const QString &line);
    int m_col = -1;
    QString m_server;
};
