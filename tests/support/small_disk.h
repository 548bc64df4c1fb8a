#pragma once
// A small, empty file system for tests of full disks: a tmpfs mounted in a
// temporary folder where the test may mount one (as root), unmounted again
// when done.

#include <QString>
#include <QTemporaryDir>

class SmallDisk {
public:
    explicit SmallDisk(const QString &size = QStringLiteral("64k"));
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    // False where no file system can be mounted; tests then skip.
    bool isMounted() const { return m_mounted; }
    QString path() const { return m_path; }
    // Takes all free space but `spareBytes` (rounded down to whole pages)
    // with a file named "filler".
    void fill(qint64 spareBytes = 0) const;

private:
    QTemporaryDir m_dir;
    QString m_path;
    bool m_mounted = false;
};
