/*
 * Writes RTF templates for the report tests and reads files back as raw bytes. Every template has
 * the same header: code page 1252, Arial as font 0, Courier New as font 1, and red and blue after
 * the default colour. writeRtfTemplate escapes its text into one plain 11-point paragraph of font
 * 0 and passes it to writeRawRtf.
 */
#include "report_files.h"

#include <QFile>

namespace {

QString escapeRtf(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c == u'\r')
            out += QStringLiteral("\\par ");
        else if (c == u'{' || c == u'}' || c == u'\\')
            out += u'\\' + QString(c);
        else if (c.unicode() > 0x7F)
            out += QStringLiteral("\\u%1?").arg(qint16(c.unicode()));
        else
            out += c;
    }
    return out;
}

} // namespace

QString writeRawRtf(const QString &path, const QString &body)
{
    QFile file(path);
    // On failure the empty path is returned, and no file is written.
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1 Courier New;}}"
               "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\n");
    file.write(body.toLatin1());
    file.write("}");
    return path;
}

QString writeRtfTemplate(const QString &path, const QString &text, const QString &format)
{
    return writeRawRtf(path, QStringLiteral("\\pard\\plain\\f0\\fs22") + format + u' '
                                 + escapeRtf(text) + QStringLiteral("\\par\n"));
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
