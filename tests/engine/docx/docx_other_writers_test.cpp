// Documents written by other programs (python-docx, LibreOffice): tags split
// over formatted runs are found, and read with the format they show.

#include "docx_test_support.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

class DocxOtherWriters : public DocxTest {
protected:
    struct Expected {
        QString tag;
        QString font;
        int halfPoints;
        bool bold;
        quint32 color;
    };

    void expectTags(const DocxDocument &doc, const QList<Expected> &tags)
    {
        for (const Expected &e : tags) {
            SCOPED_TRACE(e.tag.toStdString());
            const int at = doc.find(e.tag, 0, doc.length());
            ASSERT_GE(at, 0) << visible(doc.text()).toStdString();
            const CharFormat f = doc.formatAt(at);
            EXPECT_EQ(f.name, e.font);
            EXPECT_EQ(f.halfPoints, e.halfPoints);
            EXPECT_EQ(f.bold, e.bold);
            EXPECT_EQ(f.color, e.color);
        }
    }
};

TEST_F(DocxOtherWriters, PythonDocx)
{
    if (QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import docx")}) != 0)
        GTEST_SKIP() << "python3-docx is not installed";
    const QString path = file(QStringLiteral("python.docx"));
    const int status = QProcess::execute(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys, docx\n"
                        "from docx.shared import Pt, RGBColor\n"
                        "d = docx.Document()\n"
                        "d.add_heading('Contract {{Number}}', 1)\n"
                        "p = d.add_paragraph('Dear ')\n"
                        "r = p.add_run('{{Na'); r.bold = True\n"
                        "r = p.add_run('me}}'); r.bold = True; r.font.color.rgb = RGBColor(0xFF, 0, 0)\n"
                        "p.add_run(', {{Имя}} {{Όνομα}} {{名前}}')\n"
                        "t = d.add_table(rows=1, cols=2)\n"
                        "t.cell(0, 1).text = '{{Cell}}'\n"
                        "d.add_paragraph('').add_run('{{Small}}').font.size = Pt(10.5)\n"
                        "d.save(sys.argv[1])\n"),
         path});
    ASSERT_EQ(status, 0);
    const auto doc = DocxDocument::open(path);
    // The default template: minor theme font Cambria 11 pt, Heading 1 in the
    // major font Calibri, 14 pt, bold, 365F91.
    expectTags(*doc, {{QStringLiteral("{{Number}}"), QStringLiteral("Calibri"), 28, true, 0x915F36},
                      {QStringLiteral("{{Name}}"), QStringLiteral("Cambria"), 22, true, kAutoColor},
                      {QString::fromUtf8("{{Имя}}"), QStringLiteral("Cambria"), 22, false, kAutoColor},
                      {QString::fromUtf8("{{Όνομα}}"), QStringLiteral("Cambria"), 22, false, kAutoColor},
                      {QString::fromUtf8("{{名前}}"), QStringLiteral("Cambria"), 22, false, kAutoColor},
                      {QStringLiteral("{{Cell}}"), QStringLiteral("Cambria"), 22, false, kAutoColor},
                      {QStringLiteral("{{Small}}"), QStringLiteral("Cambria"), 21, false, kAutoColor}});
}

TEST_F(DocxOtherWriters, LibreOffice)
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    const QString rtf = file(QStringLiteral("source.rtf"));
    QFile f(rtf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\colortbl;\\red255\\green0\\blue0;}\n"
            "\\pard\\f0\\fs24 Hello {\\b \\{\\{Na}{\\i me\\}\\}} and {\\f1\\fs21\\cf1 \\{\\{Mono\\}\\}} \\u1055?\\par\n"
            "\\trowd\\cellx2000\\cellx4000 \\pard\\intbl a\\cell \\pard\\intbl \\{\\{Cell\\}\\}\\cell\\row\n"
            "\\pard second\\par}\n");
    f.close();
    QProcess soffice;
    soffice.start(QStringLiteral("soffice"),
                  {QStringLiteral("-env:UserInstallation=file://") + dir_.filePath(QStringLiteral("lo-profile")),
                   QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("docx"),
                   QStringLiteral("--outdir"), dir_.path(), rtf});
    ASSERT_TRUE(soffice.waitForFinished(120000));
    const auto doc = DocxDocument::open(file(QStringLiteral("source.docx")));
    EXPECT_EQ(visible(doc->text()), QString::fromUtf8("Hello {{Name}} and {{Mono}} П\\ra\\r\\a{{Cell}}\\r\\a\\asecond\\r"));
    expectTags(*doc, {{QStringLiteral("{{Name}}"), QStringLiteral("Arial"), 24, true, kAutoColor},
                      {QStringLiteral("{{Mono}}"), QStringLiteral("Courier New"), 21, false, 0x0000FF}});
    // Filled and saved, LibreOffice's own file reads back the same, here and
    // in LibreOffice.
    int at = doc->find(QStringLiteral("{{Cell}}"), 0, doc->length());
    doc->replace(at, at + 8, QStringLiteral("filled\tcell"));
    at = doc->find(QStringLiteral("{{Name}}"), 0, doc->length());
    doc->replace(at, at + 8, QStringLiteral("Ann"));
    doc->save(file(QStringLiteral("filled.docx")));
    EXPECT_EQ(DocxDocument::open(file(QStringLiteral("filled.docx")))->text(), doc->text());
    soffice.start(QStringLiteral("soffice"),
                  {QStringLiteral("-env:UserInstallation=file://") + dir_.filePath(QStringLiteral("lo-profile")),
                   QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("txt:Text (encoded):UTF8"),
                   QStringLiteral("--outdir"), dir_.path(), file(QStringLiteral("filled.docx"))});
    ASSERT_TRUE(soffice.waitForFinished(120000));
    QFile txt(file(QStringLiteral("filled.txt")));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    const QString shown = QString::fromUtf8(txt.readAll());
    EXPECT_TRUE(shown.contains(QString::fromUtf8("Hello Ann and {{Mono}} П"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("filled\tcell"))) << shown.toStdString();
}

} // namespace
