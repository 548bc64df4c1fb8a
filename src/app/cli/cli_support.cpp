#include "app/cli/cli_support.h"

#include <QFileInfo>
#include <cstdio>

QString ArgumentReader::valueOf(const QString &option)
{
    if (atEnd())
        throw UsageError(QStringLiteral("%1 needs a value").arg(option));
    return next();
}

void printOut(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

void warn(const QString &text)
{
    std::fprintf(stderr, "quillmere-fill: warning: %s\n", qUtf8Printable(text));
}

QString requireSuffix(const QString &path, const QStringList &allowed)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (!allowed.contains(suffix))
        throw UsageError(QStringLiteral("\"%1\" must end in .%2")
                             .arg(path, allowed.join(QStringLiteral(" or ."))));
    return suffix;
}
