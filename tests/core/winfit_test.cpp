// A window made to fit a screen smaller than its content: what scrolls and what stays in view.
#include "core/winframe.h"

#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The client room of a 1280 x 1000 screen under frames of 4 pixels with a title of 26.
const QSize kRoom(1272, 970);

QWidget *tall(QWidget *parent, int height)
{
    auto *w = new QWidget(parent);
    w->setMinimumSize(300, height);
    return w;
}

bool scrolls(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QScrollArea *>(p))
            return true;
    return false;
}

TEST(WindowFit, TheTallestPartScrollsAndTheButtonsStayInView)
{
    QWidget w;
    auto *box = new QVBoxLayout(&w);
    QWidget *pages = tall(&w, 1092);
    auto *ok = new QPushButton(QStringLiteral("OK"), &w);
    box->addWidget(pages, 1);
    box->addWidget(ok);
    korv::fitwithin(&w, kRoom);
    EXPECT_LE(w.minimumHeight(), kRoom.height());
    EXPECT_TRUE(scrolls(pages));
    EXPECT_FALSE(scrolls(ok));
    w.resize(kRoom);
    w.show();
    EXPECT_TRUE(w.rect().contains(QRect(ok->mapTo(&w, QPoint(0, 0)), ok->size())));
    // The part keeps its own minimum inside the scrolled area.
    EXPECT_GE(pages->height(), 1092);
}

TEST(WindowFit, ContentWithoutOneTallPartScrollsWhole)
{
    QWidget w;
    auto *box = new QVBoxLayout(&w);
    auto *inner = new QVBoxLayout;
    QWidget *a = tall(&w, 600), *b = tall(&w, 600);
    inner->addWidget(a);
    inner->addWidget(b);
    box->addLayout(inner);
    korv::fitwithin(&w, kRoom);
    EXPECT_LE(w.minimumHeight(), kRoom.height());
    EXPECT_TRUE(scrolls(a) && scrolls(b));
    EXPECT_EQ(a->window(), &w);
}

TEST(WindowFit, AWindowThatFitsIsLeftAsItIs)
{
    QWidget w;
    auto *box = new QVBoxLayout(&w);
    QWidget *part = tall(&w, 900);
    box->addWidget(part);
    korv::fitwithin(&w, kRoom);
    EXPECT_FALSE(scrolls(part));
    EXPECT_EQ(w.layout(), box);
    // A minimum the window set itself is bounded too.
    w.setMinimumSize(1400, 1200);
    korv::fitwithin(&w, kRoom);
    EXPECT_EQ(w.minimumSize(), kRoom);
}

} // namespace
