#pragma once
// The plain text editor dialog: shows a text fetched from the collector or a client node and,
// when the caller allows it, hands the edited text back. Every editor opens where the last
// one was closed (window position record of window number 98, in the position table of the
// console state), also in the next run.

#include <QDialog>

class QPlainTextEdit;
class QToolButton;
class TButton;

class Teditor2_f : public QDialog
{
public:
    static constexpr int winnum = 98;

    explicit Teditor2_f(QWidget *owner = nullptr);

    // Shows the dialog modally through the UI port; true when it ended with "Save and exit".
    bool showmodal();

    QToolButton *undobut = nullptr;
    QToolButton *cutbut = nullptr;
    QToolButton *copybut = nullptr;
    QToolButton *pastebut = nullptr;
    // Disabled until the caller allows the text to be saved.
    TButton *savebut = nullptr;
    TButton *quitbut = nullptr;
    QPlainTextEdit *memo = nullptr;

    void done(int result) override;

private:
    void FormCreate();
    void savebounds();
};
