// qm_version_block: writes a program's version-information block from a
// "Key=Value" list (FileVersion and ProductVersion also fill the fixed
// information) as a C++ source that places it in the ELF section ".qm_version".
//
//   qm_version_block STRINGS.txt OUTPUT.cpp

#include "version/executable_image.h"
#include "version/version_block_writer.h"

#include <QFile>
#include <QStringList>
#include <cstdio>

namespace {

constexpr quint16 kLanguage = 0x0409; // English (United States)
constexpr quint16 kCodePage = 1200;   // UTF-16

bool parseVersion(const QString &text, std::array<quint16, 4> &version)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() > 4)
        return false;
    version.fill(0);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        const uint number = parts[i].toUInt(&ok);
        if (!ok || number > 0xFFFF)
            return false;
        version[i] = quint16(number);
    }
    return true;
}

QByteArray cppSource(const QByteArray &block, const QString &input)
{
    QByteArray out = "// Written by qm_version_block from " + input.toUtf8() + "; do not edit.\n"
                     "alignas(4) __attribute__((used, section(\"" + kVersionSectionName + "\")))\n"
                     "static const unsigned char qmVersionBlock[] = {";
    for (qsizetype i = 0; i < block.size(); ++i) {
        out += i % 16 == 0 ? "\n   " : "";
        out += ' ' + QByteArray::number(quint8(block[i])) + ',';
    }
    return out + "\n};\n";
}

int fail(const QString &message)
{
    std::fprintf(stderr, "qm_version_block: %s\n", qUtf8Printable(message));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3)
        return fail(QStringLiteral("usage: qm_version_block STRINGS.txt OUTPUT.cpp"));
    const QString inputName = QString::fromLocal8Bit(argv[1]);
    QFile input(inputName);
    if (!input.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(QStringLiteral("cannot read \"%1\": %2").arg(inputName, input.errorString()));

    VersionBlockContent content;
    VersionStringTable table;
    table.key = QStringLiteral("%1%2").arg(kLanguage, 4, 16, QLatin1Char('0')).arg(kCodePage, 4, 16, QLatin1Char('0')).toUpper();
    const QStringList lines = QString::fromUtf8(input.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            return fail(QStringLiteral("\"%1\" is not a Key=Value line").arg(line));
        const QString key = line.left(equals);
        const QString value = line.mid(equals + 1);
        if ((key == QLatin1String("FileVersion") && !parseVersion(value, content.fileVersion))
            || (key == QLatin1String("ProductVersion") && !parseVersion(value, content.productVersion)))
            return fail(QStringLiteral("\"%1\" is not a version of up to four numbers").arg(value));
        table.strings.append({key, value});
    }
    content.tables.append(table);
    content.translations.append(quint32(kCodePage) << 16 | kLanguage);

    const QString outputName = QString::fromLocal8Bit(argv[2]);
    QFile output(outputName);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || output.write(cppSource(writeVersionNode(versionInfoTree(content)), inputName)) < 0
        || !output.flush())
        return fail(QStringLiteral("cannot write \"%1\": %2").arg(outputName, output.errorString()));
    return 0;
}
