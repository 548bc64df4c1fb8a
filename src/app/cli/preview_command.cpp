// quillmere-fill preview: the RTF copy of a template that the window previews.

#include "app/cli/cli_support.h"
#include "app/cli/commands.h"
#include "engine/word_report.h"

// Takes one positional TEMPLATE and -o; a repeated -o keeps the last value, and any other dash
// argument or a second positional is a usage error.
int runPreview(const QStringList &args)
{
    ArgumentReader reader(args);
    QString templateFile;
    QString output;
    while (!reader.atEnd()) {
        const QString arg = reader.next();
        if (arg == QLatin1String("-o"))
            output = reader.valueOf(arg);
        else if (arg.startsWith(u'-') || !templateFile.isEmpty())
            throw UsageError(QStringLiteral("unexpected argument \"%1\"").arg(arg));
        else
            templateFile = arg;
    }
    if (templateFile.isEmpty() || output.isEmpty())
        throw UsageError(QStringLiteral("preview needs a TEMPLATE and -o OUT.rtf"));
    // The output must carry the rtf suffix.
    requireSuffix(output, {QStringLiteral("rtf")});

    TWordReport report;
    // No tags are filled: the template is opened, saved as RTF and closed.
    report.Open(templateFile, false);
    report.SaveAsRTF(output);
    report.Close();
    return 0;
}
