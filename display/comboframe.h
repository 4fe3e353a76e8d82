#pragma once
// A frame that looks like a combo box but holds a list of texts, each with a checked flag. Its
// face shows how many items are checked ("3 selected"); its drop button opens a borderless
// pop-up list below it where a click toggles an item. Owners fill it from a list or item by
// item, set checks by text or by a comma text, and read the checked items back as a comma text.

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QToolButton;

// The pop-up list of the frame: a click on an item toggles its check mark.
class Tcomboframelist_f : public QFrame
{
    Q_OBJECT

public:
    explicit Tcomboframelist_f(QWidget *owner);
    QListWidget *list = nullptr;
    void listClick(QListWidgetItem *item);

Q_SIGNALS:
    void closed();

protected:
    void hideEvent(QHideEvent *event) override;
};

class Tcomboframe_f : public QFrame
{
    Q_OBJECT

public:
    explicit Tcomboframe_f(QWidget *owner = nullptr);
    ~Tcomboframe_f() override;

    int count() const { return int(mylist.size()); }
    // Empty beyond the last item.
    QString item(int index) const;
    void additem(const QString &cap, bool checked);
    // False beyond the last item.
    bool getchecked(int index) const;
    void setchecked(int index, bool value);
    // The first item equal to txt without regard to case; nothing when none is.
    void check(const QString &txt, bool value);
    void uncheckall();
    // The items become a copy of st, all unchecked.
    void fillfromlist(const QStringList &st);
    // Checks each item named in comma; other flags stay.
    void checkcommastring(const QString &comma);
    // The checked items in list order as a comma text; empty when none is checked.
    QString getcommastring() const;
    void updatecount();

    int checkcount = 0;
    bool liston = false;
    QPointer<Tcomboframelist_f> listwin;
    QLabel *head = nullptr;
    QToolButton *dropbut = nullptr;

    // Opens the pop-up, or copies its checks back and closes it when it is open.
    void dropbutClick();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    struct Item
    {
        QString text;
        bool checked = false;
    };
    // Copies the pop-up's checks back and releases it.
    void closelist();
    QList<Item> mylist;
};
