/*
 * Builds and inspects folder trees for file tests with no error reporting: a failed creation or
 * read just leaves nothing behind.
 */
#include "support/temp_tree.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

void makeFile(const QString &root, const QString &relativePath, const QByteArray &content)
{
    const QString path = root + u'/' + relativePath;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

void makeFolder(const QString &root, const QString &relativePath)
{
    QDir().mkpath(root + u'/' + relativePath);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void setWritable(const QString &path, bool writable)
{
    // Making a file writable adds back only the owner's write bit, while clearing removes every
    // write bit.
    QFile::Permissions permissions = QFile::permissions(path);
    if (writable)
        permissions |= QFileDevice::WriteOwner;
    else
        permissions &= ~(QFileDevice::WriteOwner | QFileDevice::WriteUser
                         | QFileDevice::WriteGroup | QFileDevice::WriteOther);
    QFile::setPermissions(path, permissions);
}

TreeSnapshot snapshotTree(const QString &root, const QStringList &skip)
{
    TreeSnapshot entries;
    const QDir base(root);
    // Hidden and System take in dot files, links and special files, and the walk enters every
    // sub-folder.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString relative = base.relativeFilePath(it.filePath());
        const bool skipped = std::any_of(skip.begin(), skip.end(), [&](const QString &s) {
            // A skip entry matches itself and its contents only: "a" skips "a/b" but not "ab".
            return relative == s || relative.startsWith(s + u'/');
        });
        if (skipped)
            continue;
        const QFileInfo info = it.fileInfo();
        QString value;
        // Links are checked first, since isDir also holds for a link to a folder.
        if (info.isSymLink())
            value = QStringLiteral("link ") + info.symLinkTarget();
        else if (info.isDir())
            value = QStringLiteral("dir");
        else
            value = QStringLiteral("%1 %2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
        entries[relative.toStdString()] = value.toStdString();
    }
    return entries;
}
