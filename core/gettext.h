#pragma once
// The one-line text prompt: a caption that asks, an edit box, "&Ok" and "&Cancel". Cancel (and
// Esc) empty the edit box, so the caller gets an empty text for "nothing".

#include <QDialog>

class QLineEdit;
class TButton;

class Tgettext_f : public QDialog
{
public:
    explicit Tgettext_f(QWidget *owner = nullptr);

    QLineEdit *data_ed = nullptr;
    TButton *okbut = nullptr;
    TButton *cancelbut = nullptr;

    // "&Cancel", Esc and every other way of declining.
    void reject() override;
};

// Asks with prompt as the caption and initial in the edit box; the text entered, empty after
// Cancel.
QString asktext(QWidget *owner, const QString &prompt, const QString &initial);
