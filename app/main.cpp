#include "platform/heap.h"

#include <QApplication>

int main(int argc, char **argv)
{
    plat::keepHeapForReuse();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    QApplication::setApplicationName(QStringLiteral("Korvane"));
    return 0;
}
