#pragma once
// The collector's history database inspector: the keys under a prefix, one key's 730 dated
// entries and 73 averages, an index record by number, keys added and deleted, and one entry
// overwritten.

#include <QDialog>
#include <QLocale>
#include <QStringList>

#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class trec365;

namespace korv {

// The averages of a key: 73 Int32.
inline constexpr qsizetype kAverageBytes = 292;

// The 730 lines of a ring: number, two blanks, the date in loc's short format, three blanks,
// the value.
QStringList ringlines(const trec365 &ring, const QLocale &loc);
// The lines of the 73 averages (292 bytes; missing bytes read as 0): number, three blanks, value.
QStringList averagelines(const QByteArray &bytes);
// A new entry value: a whole number other than -1.
std::optional<int> entryvalue(const QString &text);

} // namespace korv

class Tdbanal_f : public QDialog
{
    Q_OBJECT

public:
    explicit Tdbanal_f(QWidget *owner = nullptr);

    QLineEdit *edprefix = nullptr;
    QPushButton *butgetkeys = nullptr;
    QListWidget *keylist = nullptr;
    QLabel *keycountlab = nullptr;
    QLineEdit *keyedit = nullptr;
    QPushButton *getbut = nullptr;
    QLabel *lakeyname = nullptr;
    QLabel *nextfreelab = nullptr;
    QListWidget *datalist = nullptr;
    QListWidget *avglist = nullptr;
    QLineEdit *edindex = nullptr;
    QPushButton *butgetindex = nullptr;
    QLineEdit *edaddkey = nullptr;
    QPushButton *butaddkey = nullptr;
    QPushButton *deletebut = nullptr;
    QPushButton *editbut = nullptr;

    void butgetkeysClick();
    void keylistClick();
    void getbutClick();
    void show_key(const QString &key);
    void butgetindexClick();
    void butaddkeyClick();
    void deletebutClick();
    void editbutClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // A request and its return code; the first cell of its reply.
    int firstcell(QString &cell, QChar kind, const QString &p1, const QString &p2 = {}, const QString &p3 = {});
    // A raw X/sub request into bytes; nothing when it failed (the user is told that what could
    // not be read; a cancel is quiet).
    std::optional<QByteArray> raw(QChar sub, const QString &p2, const QString &p3, qsizetype size,
                                  const QString &what);
    void fillkeys(const QString &cell, bool count);
    void fill_datalist(const QByteArray &bytes);
    // Shows no ring: nothing that was not read is shown as data.
    void clearring(bool notread);
    void adjust();
    // The key shown: Edit and Delete act on it.
    QString m_key;
};
