/*
 * Index check shared by the positional getters of the profile managers.
 */
#include "profiles/profile_data.h"

void checkItemIndex(int index, int count)
{
    if (index < 0 || index >= count)
        throw TPMException(QStringLiteral("Invalid index range!"));
}
