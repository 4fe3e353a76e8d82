/*
 * Turns recipe text into control states, picks the window number that stands for a window class,
 * and sets the level a recipe's server reports. setcontrol tries one widget type after another and
 * returns whether the text fitted, which fillvalues turns into a test failure. openrecipe takes
 * its number from recipenumber, after uselevel when it opens for one server.
 */
#include "tests/smoke/smokefixture.h"

namespace smoke {

bool setcontrol(QWidget *ctl, const QString &text)
{
    if (auto *ed = qobject_cast<QLineEdit *>(ctl)) {
        ed->setText(text);
        return true;
    }
    if (auto *combo = qobject_cast<QComboBox *>(ctl)) {
        if (combo->isEditable()) {
            combo->setEditText(text);
            return true;
        }
        int index = combo->findText(text);
        // An exact match wins over an earlier item that merely starts with the text; with neither,
        // index stays -1, which clears the selection.
        if (index < 0)
            index = combo->findText(text, Qt::MatchStartsWith);
        combo->setCurrentIndex(index);
        return index >= 0;
    }
    if (auto *button = qobject_cast<QAbstractButton *>(ctl)) {
        button->setChecked(text == u'1');
        return button->isCheckable() && (text == u'1' || text == u'0');
    }
    if (auto *spin = qobject_cast<QSpinBox *>(ctl)) {
        bool ok = false;
        spin->setValue(text.toInt(&ok));
        return ok;
    }
    if (auto *date = qobject_cast<QDateTimeEdit *>(ctl)) {
        // A text such as "08:30" is no valid date, so it sets the time and keeps the date.
        const QDate d = QDate::fromString(text, Qt::ISODate);
        const QTime t = QTime::fromString(text, Qt::ISODate);
        if (d.isValid())
            date->setDate(d);
        else if (t.isValid())
            date->setTime(t);
        return d.isValid() || t.isValid();
    }
    if (auto *list = qobject_cast<QListWidget *>(ctl)) {
        const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
        for (QListWidgetItem *item : found)
            item->setCheckState(Qt::Checked);
        // setCheckState does not make an item checkable, so the first match's flag is tested too.
        return !found.isEmpty() && (found.first()->flags() & Qt::ItemIsUserCheckable);
    }
    if (auto *memo = qobject_cast<QPlainTextEdit *>(ctl)) {
        memo->setPlainText(text);
        return true;
    }
    if (auto *memo = qobject_cast<QTextEdit *>(ctl)) {
        memo->setPlainText(text);
        return true;
    }
    return false;
}

int firstnumber(const QString &cls)
{
    for (const korv::tformrow &row : korv::windowrows())
        if (cls == QLatin1String(row.cls))
            return row.first;
    return 0;
}

int recipenumber(const korv::WindowClass &cls)
{
    // A nonzero number in the recipe overrides the class's first listed one.
    return cls.smoke.win ? cls.smoke.win : firstnumber(cls.name);
}

void uselevel(const korv::SmokeRecipe &recipe)
{
    // A server in use under this name is changed in both rows, 0 and -1.
    if (recipe.level > 0)
        for (int s = 0; s < tservrow::count; ++s)
            for (const int col : {0, -1})
                if (tservrec &r = servarr.row(col)[s]; r.inuse() && r.con(tservrec::conName) == recipe.server)
                    r.setTsmvers(recipe.level);
}

} // namespace smoke
