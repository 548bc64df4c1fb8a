// Fuzz target for the .reg text of the registry stand-in: any bytes either
// parse or are refused with a reason, and what parses writes back to a text
// that parses to the same keys and values.

#include "settings/registry_data.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    const std::optional<RegistryData> parsed = RegistryData::fromRegFile(bytes, error);
    if (!parsed) {
        if (error.isEmpty())
            __builtin_trap();
        return 0;
    }
    const QByteArray written = parsed->toRegFile();
    const std::optional<RegistryData> again = RegistryData::fromRegFile(written, error);
    if (!again || *again != *parsed)
        __builtin_trap();
    if (again->toRegFile() != written)
        __builtin_trap();
    return 0;
}
