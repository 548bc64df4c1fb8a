#pragma once
// Runs one long piece of work at a time on a thread of its own (a template's
// loading or building) and hands its end back to the thread that owns the
// job object, so that the window stays responsive meanwhile.

#include <QObject>
#include <exception>
#include <functional>

class QThread;

class BackgroundJob : public QObject {
    Q_OBJECT
public:
    // Told the work's progress, 0 to 100; callable from the worker.
    using Progress = std::function<void(int percent)>;
    using Work = std::function<void(const Progress &progress)>;
    // Runs on the owner's thread once the work has ended; `failure` holds
    // what the work raised, or nothing.
    using Done = std::function<void(std::exception_ptr failure)>;

    explicit BackgroundJob(QObject *parent = nullptr);
    // Waits for running work; its Done is then not run.
    ~BackgroundJob() override;

    // Starts `work`; refused (false) while other work runs.
    bool start(Work work, Done done);
    bool isRunning() const { return m_thread != nullptr; }
    // Blocks until the running work has ended and runs its Done now.
    void wait();

signals:
    void progressChanged(int percent);
    void runningChanged(bool running);

private:
    void finish();

    QThread *m_thread = nullptr;
    Done m_done;
    std::exception_ptr m_failure;
    quint64 m_serial = 0;
};
