#pragma once
// A window printed to a PDF file and read back as text with pdftotext.

#include "core/jform.h"
#include "display/pageengine.h"
#include "display/pageoutput.h"
#include "tests/support/runtool.h"

#include <QString>

#include <gtest/gtest.h>

namespace testsupport {

// Prints w on A4 pages into pdf and gives the text pdftotext reads from it, white space
// simplified; a print without a page or a PDF not written fails the test.
inline QString printedpdftext(Tjform *w, const QString &pdf)
{
    korv::PageEngine &e = korv::pageengine();
    e = korv::PageEngine{};
    e.setup = korv::documentsetup(200, 287, korv::kTargetPdf);
    printsource = w;
    EXPECT_GE(korv::runbuild([&] { w->print(); }), 1);
    printsource = nullptr;
    QString error;
    EXPECT_TRUE(korv::writepdf(pdf, {210, 297, e.title}, &error)) << error.toStdString();
    return runtool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")})
        .simplified();
}

} // namespace testsupport
