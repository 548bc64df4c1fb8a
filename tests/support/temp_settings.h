#pragma once
// Points the program's settings at a temporary folder for the life of a test:
// XDG_CONFIG_HOME and XDG_DATA_HOME name sub-folders of a fresh temporary
// folder, and (unless asked not to) a new options store over that registry
// is installed as the program-wide one. Everything is restored at the end.

#include "settings/qm_options.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class TempSettings {
public:
    explicit TempSettings(bool installOptions = true);
    ~TempSettings();
    TempSettings(const TempSettings &) = delete;
    TempSettings &operator=(const TempSettings &) = delete;

    // The installed options store (created on first call when not installed yet).
    TQMOptions &options();

    QString root() const { return m_dir.path(); }
    QString configHome() const;
    QString dataHome() const;
    // The registry file the program uses under this configuration.
    QString registryPath() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldConfig, m_oldData;
    bool m_hadConfig, m_hadData;
    std::unique_ptr<TQMOptions> m_options;
    TQMOptions *m_previousOptions = nullptr;
};
