// Build-time tool: turns the manual's text into the PDF edition that Help hands to the
// system's viewer. Headings are the lines that stand alone and end without a full stop.
//   manual-pdf MANUAL.txt OUTPUT.pdf
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdio>

namespace {

bool IsHeading(const QStringList& lines, qsizetype i)
{
    const QString& line = lines[i];
    const bool alone = (i == 0 || lines[i - 1].isEmpty()) && (i + 1 >= lines.size() || lines[i + 1].isEmpty()
                                                              || !lines[i + 1].startsWith(u'-'));
    return alone && !line.isEmpty() && line.size() < 48 && !line.endsWith(u'.') && !line.startsWith(u'-')
           && !line.front().isDigit() && !line.contains(u'/');
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: manual-pdf MANUAL.txt OUTPUT.pdf\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "manual-pdf: cannot read %s\n", argv[1]);
        return 2;
    }
    const QStringList lines = QString::fromUtf8(in.readAll()).split(u'\n');

    QTextDocument doc;
    QFont body(QStringLiteral("DejaVu Sans"), 10);
    doc.setDefaultFont(body);
    QTextCursor cursor(&doc);
    QTextCharFormat plain;
    plain.setFont(body);
    QTextCharFormat heading = plain;
    heading.setFontWeight(QFont::Bold);
    heading.setFontPointSize(13);
    QTextCharFormat title = heading;
    title.setFontPointSize(20);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            cursor.insertBlock();
        cursor.insertText(lines[i], i == 0 ? title : IsHeading(lines, i) ? heading : plain);
    }

    // Written whole or not at all, so a failed build leaves no broken manual behind.
    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "manual-pdf: cannot write %s\n", argv[2]);
        return 1;
    }
    {
        QPdfWriter writer(&out);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
        writer.setTitle(QStringLiteral("Vantorel Docs"));
        writer.setCreator(QStringLiteral("Vantorel"));
        doc.print(&writer);
    }
    if (!out.commit()) {
        std::fprintf(stderr, "manual-pdf: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
