#include "core/upperedit.h"

#include <QLineEdit>

namespace korv {

void keepupper(QLineEdit *ed, QString (*keep)(const QString &))
{
    QObject::connect(ed, &QLineEdit::textEdited, ed, [ed, keep](const QString &text) {
        const auto kept = [keep](const QString &t) { return keep ? keep(t) : t.toUpper(); };
        const QString out = kept(text);
        if (out == text)
            return;
        // What stands before the cursor, kept the same way, is what stands before it afterwards.
        const int at = int(kept(text.left(ed->cursorPosition())).size());
        ed->setText(out);
        ed->setCursorPosition(at);
    });
}

} // namespace korv
