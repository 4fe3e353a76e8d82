#pragma once
// Small pieces the report windows build their controls and waits with.

#include "platform/stringgrid.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringList>

namespace korv {

// The hourglass for the life of the object.
struct WaitCursor
{
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

inline QPushButton *repbutton(QWidget *parent, const char *name, const char *caption)
{
    auto *b = new QPushButton(QLatin1String(caption), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

inline QRadioButton *repradio(QWidget *parent, const char *name, const char *caption)
{
    auto *r = new QRadioButton(QLatin1String(caption), parent);
    r->setObjectName(QLatin1String(name));
    return r;
}

// Radio buttons that choose among themselves alone. Buttons made on one parent and laid out
// later into boxes of their own would otherwise clear each other while they still share it.
inline QButtonGroup *repchoice(QWidget *owner, std::initializer_list<QRadioButton *> buttons)
{
    auto *group = new QButtonGroup(owner);
    for (QRadioButton *b : buttons)
        group->addButton(b);
    return group;
}

// The non-empty lines of a stored text, whatever its line ends.
inline QStringList reptextlines(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text.split(u'\n', Qt::SkipEmptyParts);
}

// The first n rows of a reply into a list's rows (at least one row, Tag n), with the
// objects of column 0 (the collector of a merged reply's row).
inline void repcopyrows(const plat::StringGrid &from, plat::StringGrid &to, int n)
{
    to.setRowCount(std::max(1, n));
    for (int i = 0; i < n; ++i) {
        QStringList cells;
        for (int c = 0; c < to.colCount(); ++c)
            cells << from.cell(c, i);
        to.setRowCells(i, cells);
        to.setObject(0, i, from.object(0, i));
    }
    to.setTag(n);
}

} // namespace korv
