// Build step: writes the ready profile database (tables, default auto-fill
// rows, sample profile) that ships beside the programs.

#include "common/qm_error.h"
#include "profiles/profile_database.h"

#include <QString>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: qm_make_profile_db DATABASE\n", stderr);
        return 1;
    }
    try {
        createProfileDatabase(QString::fromLocal8Bit(argv[1]));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "qm_make_profile_db: %s\n", e.what());
        return 1;
    }
    return 0;
}
