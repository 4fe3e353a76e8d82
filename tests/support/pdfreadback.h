#pragma once
// A window printed to a PDF file and read back as text with pdftotext.

#include "core/jform.h"
#include "display/pageengine.h"
#include "display/pageoutput.h"
#include "tests/support/runtool.h"

#include <QString>

#include <gtest/gtest.h>

namespace testsupport {

// Prints w on A4 pages into pdf and gives the number of pages the print built; a PDF not
// written fails the test.
inline int printtopdf(Tjform *w, const QString &pdf)
{
    korv::PageEngine &e = korv::pageengine();
    e = korv::PageEngine{};
    e.setup = korv::documentsetup(200, 287, korv::kTargetPdf);
    printsource = w;
    const int pages = korv::runbuild([&] { w->print(); });
    printsource = nullptr;
    QString error;
    EXPECT_TRUE(korv::writepdf(pdf, {210, 297, e.title}, &error)) << error.toStdString();
    return pages;
}

// Prints w into pdf and gives the text pdftotext reads from it, white space simplified; a print
// without a page fails the test.
inline QString printedpdftext(Tjform *w, const QString &pdf)
{
    EXPECT_GE(printtopdf(w, pdf), 1);
    return runtool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")})
        .simplified();
}

} // namespace testsupport
