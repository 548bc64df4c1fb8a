#include "settings/qm_options.h"

#include <memory>

TQMOptions::TQMOptions()
    : FLeftBracket(QStringLiteral("{{")), FRightBracket(QStringLiteral("}}"))
{
}

TQMOptions::~TQMOptions() = default;

void TQMOptions::SetLeftBracket(const QString &value)
{
    FLeftBracket = value;
}

void TQMOptions::SetRightBracket(const QString &value)
{
    FRightBracket = value;
}

namespace {
TQMOptions *current = nullptr;
} // namespace

TQMOptions &QMOptions()
{
    if (current)
        return *current;
    static const std::unique_ptr<TQMOptions> fallback = std::make_unique<TQMOptions>();
    return *fallback;
}

TQMOptions *installQMOptions(TQMOptions *options)
{
    TQMOptions *previous = current;
    current = options;
    return previous;
}
