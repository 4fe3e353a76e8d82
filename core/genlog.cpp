/*
 * Keeps one log window behind a guarded pointer and moves it between two parents. Showing it looks
 * for the active modal dialog and, if there is one, makes that the parent and puts an event filter
 * on it; the dialog's hide event sends the window back to its home. One routine makes both moves,
 * so the filter, the remembered host and the parent change together.
 */
#include "genlog.h"

#include "core/buttonrow.h"
#include "core/flatbutton.h"

#include <QApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Becomes null by itself when a parent deletes the window, so the next genlog_f() makes a new one
// instead of returning a dead pointer.
QPointer<Tgenlog_f> g_genlog;

} // namespace

Tgenlog_f *genlog_f()
{
    if (!g_genlog)
        g_genlog = new Tgenlog_f(nullptr);
    return g_genlog;
}

void creategenlog(QWidget *mainwindow)
{
    // Lines gathered in an earlier window are lost with it, and pointers to it must not be used
    // afterwards.
    delete g_genlog.data();
    g_genlog = new Tgenlog_f(mainwindow);
}

Tgenlog_f::Tgenlog_f(QWidget *home)
    : QWidget(home, Qt::Window | Qt::WindowStaysOnTopHint)
    , m_home(home)
    , m_flags(Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Tgenlog_f"));
    setWindowTitle(QStringLiteral("Detail"));

    list = new QPlainTextEdit(this);
    list->setObjectName(QStringLiteral("list"));
    list->setReadOnly(true);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The window is no dialog: its OK only hides it.
    auto *buttons = new QDialogButtonBox(Qt::Horizontal, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    copybut = korv::addbutton(buttons, QStringLiteral("Copy all text to the clipboard"), "copybut",
                              QDialogButtonBox::ActionRole);
    okbut = korv::addbutton(buttons, QStringLiteral("OK"), "okbut", QDialogButtonBox::AcceptRole);

    auto *col = new QVBoxLayout(this);
    col->addWidget(list, 1);
    col->addWidget(buttons);

    connect(okbut, &QPushButton::clicked, this, &QWidget::hide);
    connect(copybut, &QPushButton::clicked, this, [this] {
        list->selectAll();
        list->copy();
    });
    resize(600, 400);
}

void Tgenlog_f::clearlines()
{
    list->clear();
}

void Tgenlog_f::addline(const QString &line)
{
    list->appendPlainText(line);
}

QStringList Tgenlog_f::lines() const
{
    // Splitting an empty text would give one empty line instead of none.
    if (list->document()->isEmpty())
        return {};
    return list->toPlainText().split(u'\n');
}

void Tgenlog_f::display(const QString &caption)
{
    setWindowTitle(caption);
    QWidget *modal = QApplication::activeModalWidget();
    // The window cannot become a child of itself or of a dialog below it.
    attach(modal && modal != this && !isAncestorOf(modal) ? modal : nullptr);
    if (!isVisible())
        centre();
    show();
    raise();
}

void Tgenlog_f::attach(QWidget *host)
{
    QWidget *target = host ? host : m_home.data();
    if (parentWidget() == target && m_host == host)
        return;
    if (m_host)
        m_host->removeEventFilter(this);
    // setParent() hides the window, so its visibility and place are saved here and restored below.
    const bool shown = isVisible();
    const QRect place = geometry();
    m_host = host;
    // A top-level child of the modal dialog is not blocked by it.
    setParent(target, m_flags);
    setGeometry(place);
    if (host)
        host->installEventFilter(this);
    if (shown)
        show();
}

void Tgenlog_f::gohome()
{
    attach(nullptr);
    // A dialog further out may still be modal: ride on that one once this one is gone.
    QTimer::singleShot(0, this, [this] {
        QWidget *modal = QApplication::activeModalWidget();
        if (isVisible() && modal && modal != this && !isAncestorOf(modal))
            attach(modal);
    });
}

bool Tgenlog_f::eventFilter(QObject *watched, QEvent *event)
{
    // The dialog hides before it is deleted: leave it then, or its deletion would take this
    // window with it.
    if (watched == m_host && event->type() == QEvent::Hide)
        gohome();
    return QWidget::eventFilter(watched, event);
}

void Tgenlog_f::centre()
{
    const QScreen *screen = m_home ? m_home->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame is centred, not just the contents: a 600 x 400 frame in a free area of 1920 x 1040
    // at 0,0 goes to 660,320.
    QRect r = frameGeometry();
    r.moveCenter(screen->availableGeometry().center());
    move(r.topLeft());
}
