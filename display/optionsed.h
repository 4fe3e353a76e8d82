#pragma once
// The value picker laid over a grid cell: a memo for a typed value or a list of choices,
// without border. Enter or a click on a choice accepts, Esc cancels; the chosen text is left in
// pickedvalue().

#include <QDialog>
#include <QRect>
#include <QStringList>

class QListWidget;
class QPlainTextEdit;
class QPushButton;

class Toptions_ed_f : public QDialog
{
    Q_OBJECT

public:
    explicit Toptions_ed_f(QWidget *owner);

    // Places the picker over bou (in own's client coordinates) and fills it: a memo holding ini
    // when list is empty, else the list with the item equal to ini (without regard to case), or
    // the first, selected.
    void setparms(QWidget *own, const QRect &bou, const QStringList &list, const QString &ini);

    QPlainTextEdit *Memo = nullptr;
    QListWidget *mylist = nullptr;
    QPushButton *okbut = nullptr;
    QPushButton *canbut = nullptr;
    bool usingmemo = true;

    static constexpr int kItemHeight = 13;
    static constexpr int kMaxVisible = 8;

    void done(int r) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The text chosen in the last picker closed.
QString &pickedvalue();

// Opens the picker modally over cell (in control's client coordinates) with list and the
// initial text; QDialog::Accepted (1) for OK.
int pickvalue(QWidget *control, const QRect &cell, const QString &initial, QWidget *owner,
              const QStringList &list);
