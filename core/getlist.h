#pragma once
// The pick-one prompt: a caption that asks, an editable drop-down and "&Ok". There is no way to
// decline: the caller gets the chosen or typed text, empty when nothing was chosen.

#include <QDialog>

class QComboBox;
class TButton;

class Tgetlist_f : public QDialog
{
public:
    explicit Tgetlist_f(QWidget *owner = nullptr);

    QComboBox *datalist = nullptr;
    TButton *okbut = nullptr;
    // Esc declines (the dialog is rejected). Otherwise Esc is ignored: without a cancel button
    // it would only end the dialog with whatever was typed.
    bool cancellable = false;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// Asks with prompt as the caption, offering choices split at ";"; the chosen or typed text.
// The field starts with initial (empty: nothing chosen). A cancellable question can be declined
// with Esc, which gives an empty text whatever the field holds.
QString asklist(QWidget *owner, const QString &prompt, const QString &choices, const QString &initial = {},
                bool cancellable = false);
