// Build step: writes the ready profile database (tables, default auto-fill
// rows, sample profile) among the program's read-only defaults. It holds no
// one's data, so every user may read it and copy it into their own folder.

#include "common/qm_error.h"
#include "profiles/profile_database.h"

#include <QFile>
#include <QString>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: qm_make_profile_db DATABASE\n", stderr);
        return 1;
    }
    try {
        const QString path = QString::fromLocal8Bit(argv[1]);
        createProfileDatabase(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                        | QFile::ReadOther);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "qm_make_profile_db: %s\n", e.what());
        return 1;
    }
    return 0;
}
