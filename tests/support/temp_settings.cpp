/*
 * Swaps the XDG configuration and data folders and the program-wide options store for temporary
 * ones, and restores both in the destructor.
 */
#include "support/temp_settings.h"

#include "settings/registry.h"

namespace {

void restore(const char *name, bool had, const QByteArray &value)
{
    // qgetenv also gives an empty value for an unset variable, so the had flag decides between
    // putting the value back and unsetting the variable.
    if (had)
        qputenv(name, value);
    else
        qunsetenv(name);
}

} // namespace

TempSettings::TempSettings(bool installOptions)
    : m_oldConfig(qgetenv("XDG_CONFIG_HOME")),
      m_oldData(qgetenv("XDG_DATA_HOME")),
      m_hadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")),
      m_hadData(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
{
    qputenv("XDG_CONFIG_HOME", configHome().toUtf8());
    qputenv("XDG_DATA_HOME", dataHome().toUtf8());
    if (installOptions)
        options();
}

TempSettings::~TempSettings()
{
    // The previous store is reinstalled before this one is destroyed, so the installed pointer
    // never names a deleted store.
    if (m_options)
        installQMOptions(m_previousOptions);
    m_options.reset();
    restore("XDG_CONFIG_HOME", m_hadConfig, m_oldConfig);
    restore("XDG_DATA_HOME", m_hadData, m_oldData);
}

TQMOptions &TempSettings::options()
{
    if (!m_options) {
        m_options = std::make_unique<TQMOptions>();
        m_previousOptions = installQMOptions(m_options.get());
    }
    return *m_options;
}

QString TempSettings::configHome() const
{
    return m_dir.filePath(QStringLiteral("config"));
}

QString TempSettings::dataHome() const
{
    return m_dir.filePath(QStringLiteral("data"));
}

QString TempSettings::registryPath() const
{
    return TRegistry::defaultFilePath();
}
