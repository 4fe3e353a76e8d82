#include "core/passwordedit.h"

#include <QLineEdit>
#include <QProxyStyle>

namespace korv {

namespace {

// The style of a password field: the application's style with "*" as the mask character. A style
// of its own rather than a style sheet rule, which the window's own style sheet would hide.
class PasswordStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returned) const override
    {
        return hint == SH_LineEdit_PasswordCharacter ? int(u'*')
                                                     : QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

} // namespace

void makepassword(QLineEdit *ed)
{
    ed->setEchoMode(QLineEdit::Password);
    auto *style = new PasswordStyle;
    style->setParent(ed);
    ed->setStyle(style);
}

} // namespace korv
