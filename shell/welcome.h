#pragma once
// The welcome window of the first run: a yellow rounded card on a transparent background with a
// hint about the popup menus, and "Close".

#include <QDialog>
#include <QString>

class QPushButton;
class QTextEdit;

class Twelcome_f : public QDialog
{
    Q_OBJECT

public:
    explicit Twelcome_f(QWidget *parent = nullptr);

    QTextEdit *memo = nullptr;
    QPushButton *closebut = nullptr;

    // The memo's text.
    static QString welcometext();

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Shows the welcome window modally through the UI port.
void runwelcome(QWidget *parent);
