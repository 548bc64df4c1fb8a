/*
 * Converts a document with a headless LibreOffice run in a private, throw-away profile, so the run
 * does not join a LibreOffice already open and macros stay off. convertWithLibreOffice checks the
 * source and soffice, writes the profile, and starts the process under a ProcessGroupGuard given
 * the profile's IPC socket names. It waits up to timeoutMs, stops the group in every case, then
 * checks the exit and the result file; each failure raises ELibreOfficeError.
 */
#include "engine/word/doc/libreoffice_converter.h"

#include "engine/word/doc/process_supervisor.h"
#include "engine/word/temporary_files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <unistd.h>

namespace {

// Profile settings that keep documents from running anything: macros are
// disabled outright and the macro security level is the highest.
const char kRegistryModifications[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Common/Security/Scripting"><prop oor:name="DisableMacrosExecution" oor:op="fuse"><value>true</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Security/Scripting"><prop oor:name="MacroSecurityLevel" oor:op="fuse"><value>3</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Security/Scripting"><prop oor:name="BlockUntrustedRefererLinks" oor:op="fuse"><value>true</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="FirstRun" oor:op="fuse"><value>false</value></prop></item>
</oor:items>
)";

// Returns the file URL of the profile folder, the form -env:UserInstallation takes. ipcSockets
// hashes this same string.
QString privateProfile(const QTemporaryDir &dir, const QString &source)
{
    const QString userDir = dir.filePath(QStringLiteral("user"));
    QFile file(userDir + QStringLiteral("/registrymodifications.xcu"));
    // flush is checked too, so a write that fails when buffered data reaches the disk is caught
    // here and not left as a half-written settings file.
    if (!QDir().mkpath(userDir) || !file.open(QIODevice::WriteOnly)
        || file.write(kRegistryModifications) < 0 || !file.flush())
        throw ELibreOfficeError(
            QStringLiteral("Cannot convert %1: the LibreOffice profile folder %2 could not be made.")
                .arg(source, dir.path()));
    // FullyEncoded percent-encodes spaces and other special characters, so a temporary path
    // holding them still forms one valid URL argument.
    return QUrl::fromLocalFile(dir.path()).toString(QUrl::FullyEncoded);
}

// The socket through which a second LibreOffice of the same profile would
// reach the first: named after the profile's URL (the MD5 of its UTF-16
// text, each byte in hex without leading zero), in /tmp, or in /var/tmp
// when /tmp cannot be written. LibreOffice removes it when it ends, but not
// when it is killed.
QStringList ipcSockets(const QString &profileUrl)
{
    QByteArray utf16;
    // Low byte first, e.g. 'f' (0x66) gives the bytes 0x66 0x00.
    for (const QChar c : profileUrl)
        utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    QString hash;
    for (const char byte : QCryptographicHash::hash(utf16, QCryptographicHash::Md5))
        hash += QString::number(uchar(byte), 16);
    const QString name = QStringLiteral("OSL_PIPE_%1_SingleOfficeIPC_%2").arg(::geteuid()).arg(hash);
    return {QStringLiteral("/tmp/") + name, QStringLiteral("/var/tmp/") + name};
}

// LibreOffice's own error lines, on one line; its start-up chatter (Java,
// fonts, the "convert ... using filter" report) is left out.
QString lastLines(const QByteArray &output)
{
    QStringList errors;
    for (const QString &line : QString::fromLocal8Bit(output).split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("Error"), Qt::CaseInsensitive))
            errors << trimmed;
    }
    const QString text = errors.join(u' ');
    // Only the last 300 characters are kept, so a long run of errors does not flood the message.
    // The leading space lets the caller append the text right after a sentence.
    return text.isEmpty() ? QString() : QStringLiteral(" LibreOffice said: ") + text.right(300);
}

} // namespace

QString convertWithLibreOffice(const QString &sourcePath, const QString &format,
                               const QString &outputDir, int timeoutMs)
{
    const QFileInfo source(sourcePath);
    if (!source.isFile())
        throw ELibreOfficeError(
            QStringLiteral("Cannot convert %1: the file does not exist.").arg(sourcePath));
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        throw ELibreOfficeError(
            QStringLiteral("Cannot convert %1: .doc templates and PDF results need LibreOffice, "
                           "which is not installed. Install it with "
                           "\"sudo apt-get install libreoffice-writer-nogui\".")
                .arg(sourcePath));
    if (!QDir().mkpath(outputDir))
        throw ELibreOfficeError(QStringLiteral("Cannot convert %1: the folder %2 could not be made.")
                                    .arg(sourcePath, outputDir));

    // QTemporaryDir removes the folder when profileDir goes out of scope, on return or on throw.
    // The profile and LibreOffice's temporary files go with it.
    QTemporaryDir profileDir(temporaryNameTemplate(QDir::tempPath(), QStringLiteral("-lo")));
    if (!profileDir.isValid())
        throw ELibreOfficeError(
            QStringLiteral("Cannot convert %1: no temporary folder for LibreOffice.").arg(sourcePath));
    const QString profileUrl = privateProfile(profileDir, sourcePath);

    // `format` may carry a filter after a colon, e.g. "pdf:writer_pdf_Export"; only the part
    // before the colon names the result's extension.
    const QString suffix = format.section(u':', 0, 0);
    const QString target =
        QDir(outputDir).absoluteFilePath(source.completeBaseName() + u'.' + suffix);
    // A stale result from an earlier run is removed, so the existence check at the end shows that
    // this run wrote the file.
    QFile::remove(target);

    // LibreOffice's own temporary files go with the profile, even when it is killed.
    const QString tempDir = profileDir.filePath(QStringLiteral("tmp"));
    QDir().mkpath(tempDir);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), tempDir);

    ProcessGroupGuard guard(ipcSockets(profileUrl));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // attach is called before start, so whatever the guard sets on the process is in place when
    // the child begins.
    guard.attach(process);
    // --headless, --norestore and --nodefault start LibreOffice with no window, no document
    // recovery and no empty document.
    process.start(soffice, {QStringLiteral("-env:UserInstallation=") + profileUrl,
                            QStringLiteral("--headless"), QStringLiteral("--norestore"),
                            QStringLiteral("--nolockcheck"), QStringLiteral("--nodefault"),
                            QStringLiteral("--convert-to"), format,
                            QStringLiteral("--outdir"), QDir(outputDir).absolutePath(),
                            source.absoluteFilePath()});
    // waitForStarted uses Qt's default wait of 30 seconds; an soffice that cannot be executed
    // fails here.
    if (!process.waitForStarted())
        throw ELibreOfficeError(QStringLiteral("Cannot convert %1: LibreOffice (%2) did not start: %3.")
                                    .arg(sourcePath, soffice, process.errorString()));
    // On timeout the group is stopped before throwing, so no converter keeps running after the
    // call.
    if (!process.waitForFinished(timeoutMs)) {
        guard.stop(process);
        throw ELibreOfficeError(
            QStringLiteral("Cannot convert %1: LibreOffice did not finish within %2 seconds.")
                .arg(sourcePath)
                .arg(timeoutMs / 1000.0));
    }
    // LibreOffice can leave helpers behind in its group; none may outlive the profile.
    guard.stop(process);
    // Read after the process has ended; with merged channels this holds both its standard output
    // and its errors.
    const QByteArray output = process.readAll();
    // A crash reports as a non-normal exit, so checking the exit code alone would not be enough.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw ELibreOfficeError(QStringLiteral("Cannot convert %1: LibreOffice failed (exit code %2).%3")
                                    .arg(sourcePath)
                                    .arg(process.exitCode())
                                    .arg(lastLines(output)));
    // A zero exit code does not by itself show that a file was written, so the result's existence
    // is checked too.
    if (!QFileInfo(target).isFile())
        throw ELibreOfficeError(
            QStringLiteral("Cannot convert %1 to %2: LibreOffice wrote no result.%3")
                .arg(sourcePath, suffix, lastLines(output)));
    // The absolute path of the result: the source's base name with the format's extension, in
    // outputDir.
    return target;
}
