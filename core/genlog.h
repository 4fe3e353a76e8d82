#pragma once
// The log window of the whole run: a read-only list of lines that command runners and other
// routines fill and show beside whatever the user is doing. It stays on top and stays usable
// while a modal dialog runs: while one is open the window rides on it as its own top-level
// child (an application-modal dialog blocks every other window), and goes back home when the
// dialog closes.

#include <QPointer>
#include <QWidget>

class QPlainTextEdit;
class TButton;

class Tgenlog_f : public QWidget
{
public:
    // home: the main window, or nullptr.
    explicit Tgenlog_f(QWidget *home = nullptr);

    // Sets the caption and shows the window without waiting for it.
    void display(const QString &caption);
    // Empties the list.
    void clearlines();
    void addline(const QString &line);
    QStringList lines() const;

    QPlainTextEdit *list = nullptr;
    TButton *copybut = nullptr;
    TButton *okbut = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void attach(QWidget *host);
    void gohome();
    void centre();

    QPointer<QWidget> m_home;
    QPointer<QWidget> m_host;
    Qt::WindowFlags m_flags;
};

// The log window of the run. Start-up creates it with the main window as its home; any use
// before that creates it without one. GUI thread only.
Tgenlog_f *genlog_f();
void creategenlog(QWidget *mainwindow);
