// quillmere-fill tags: every tag occurrence of a template with its format.

#include "app/cli/cli_support.h"
#include "app/cli/commands.h"
#include "app/fill/fill_job.h"
#include "engine/labels/labels_list.h"
#include "engine/labels/word_label.h"

namespace {

QString hexColor(quint32 color)
{
    // Swaps the lowest and third bytes: 0x00336699 becomes 0x996633, written "#996633".
    const quint32 rgb = ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
    return QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0')).toUpper();
}

// Escapes quotes, backslashes and control characters so the result can stand as a JSON string.
QString jsonString(const QString &s)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out + u'"';
}

// A label on one line: control characters (paragraph marks and the like
// inside a tag) written as escapes.
QString oneLine(const QString &s)
{
    // Reuses the JSON escaping and drops its surrounding quotes, so a tab or line break inside a
    // label cannot split the tab-separated line.
    const QString quoted = jsonString(s);
    return quoted.mid(1, quoted.size() - 2);
}

QString jsonBool(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

// One object per occurrence: label, name and occurrence number, font name, size and four style
// flags, text colour and highlight as "#RRGGBB" strings, and the story text.
QString jsonObject(const TWordLabel &tag)
{
    const TLabelFont &f = tag.Font();
    return QStringLiteral("{\"label\": %1, \"name\": %2, \"occurrence\": %3, \"font\": %4, "
                          "\"size\": %5, \"bold\": %6, \"italic\": %7, \"underline\": %8, "
                          "\"strike\": %9, \"color\": \"%10\", \"highlight\": \"%11\", \"story\": %12}")
        .arg(jsonString(tag.LabelName()), jsonString(tag.DisplayLabelName()),
             QString::number(tag.InTextPosition()), jsonString(f.Name()),
             QString::number(f.Size()), jsonBool(f.HasStyle(TFontStyle::Bold)),
             jsonBool(f.HasStyle(TFontStyle::Italic)), jsonBool(f.HasStyle(TFontStyle::Underline)),
             jsonBool(f.HasStyle(TFontStyle::StrikeOut)), hexColor(f.Color()),
             hexColor(tag.BackgroundColor()), jsonString(tag.Story().DisplayText()));
}

// One tab-separated line: label, name, occurrence, font, size with " pt", the styles joined by
// commas or "regular", the two colours and the story text.
QString textLine(const TWordLabel &tag)
{
    const TLabelFont &f = tag.Font();
    QStringList styles;
    if (f.HasStyle(TFontStyle::Bold))
        styles << QStringLiteral("bold");
    if (f.HasStyle(TFontStyle::Italic))
        styles << QStringLiteral("italic");
    if (f.HasStyle(TFontStyle::Underline))
        styles << QStringLiteral("underline");
    if (f.HasStyle(TFontStyle::StrikeOut))
        styles << QStringLiteral("strike");
    return QStringList{oneLine(tag.LabelName()), oneLine(tag.DisplayLabelName()),
                       QString::number(tag.InTextPosition()), f.Name(),
                       QString::number(f.Size()) + QStringLiteral(" pt"),
                       styles.isEmpty() ? QStringLiteral("regular") : styles.join(u','),
                       hexColor(f.Color()), hexColor(tag.BackgroundColor()),
                       tag.Story().DisplayText()}
               .join(u'\t')
        + u'\n';
}

} // namespace

int runTags(const QStringList &args)
{
    ArgumentReader reader(args);
    QString templateFile;
    bool json = false;
    while (!reader.atEnd()) {
        const QString arg = reader.next();
        // Only --json and one TEMPLATE are taken; any other dash argument or a second positional
        // is a usage error.
        if (arg == QLatin1String("--json"))
            json = true;
        else if (arg.startsWith(u'-') || !templateFile.isEmpty())
            throw UsageError(QStringLiteral("unexpected argument \"%1\"").arg(arg));
        else
            templateFile = arg;
    }
    if (templateFile.isEmpty())
        throw UsageError(QStringLiteral("tags needs a TEMPLATE"));

    FillJob job;
    job.LoadTemplate(templateFile, false);
    // A template without tags is only a warning; the command still exits with 0.
    if (job.Labels().Count() == 0)
        warn(QStringLiteral("In this document are not found labels."));
    // Remarks the scan found are passed on as warnings.
    for (const ScanRemark &remark : job.ScanRemarksFound())
        warn(remark.Message());
    // Written tag by tag: the tags of a template with brackets nested
    // thousands deep take far more characters than the template.
    if (!json) {
        for (const TWordLabel *tag : job.Labels())
            printOut(textLine(*tag));
        return 0;
    }
    // With no tags the separator scheme below would print no opening bracket, so the empty list is
    // written here.
    if (job.Labels().Count() == 0) {
        printOut(QStringLiteral("[]\n"));
        return 0;
    }
    // The first object is preceded by "[\n  ", the rest by ",\n  ", then "\n]" closes the list, so
    // no comma ever trails.
    QString separator = QStringLiteral("[\n  ");
    for (const TWordLabel *tag : job.Labels()) {
        printOut(separator + jsonObject(*tag));
        separator = QStringLiteral(",\n  ");
    }
    printOut(QStringLiteral("\n]\n"));
    return 0;
}
