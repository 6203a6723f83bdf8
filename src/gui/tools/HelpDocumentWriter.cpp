// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the help document: an HTML source laid out by Qt's text engine into a PDF.
#include <QFile>
#include <QGuiApplication>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char** argv)
{
    // The application object is created first because Qt's text layout and PDF writer need a GUI
    // application before they can be used.
    QGuiApplication app(argc, argv);
    // Exit code 2 means wrong usage, and 1 means the source could not be read or no output file
    // appeared.
    if (argc != 3) {
        std::fprintf(stderr, "usage: vorlix-helpdoc SOURCE.html OUTPUT.pdf\n");
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s: %s\n", argv[1], qPrintable(source.errorString()));
        return 1;
    }
    QTextDocument document;
    // The source bytes are always decoded as UTF-8.
    document.setHtml(QString::fromUtf8(source.readAll()));

    QPdfWriter writer(QString::fromLocal8Bit(argv[2]));
    writer.setTitle(QStringLiteral("Vorlix Pro Help"));
    writer.setCreator(QStringLiteral("Vorlix Pro"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter);
    document.print(&writer);
    // print reports no failure, so the program counts it as a success only when a file exists at
    // the output path.
    return QFile::exists(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
