/*
 * Runs each piece of work on a new QThread and completes it on the owning thread. The thread's
 * finished signal, or an explicit wait(), leads to finish(), which joins and deletes the thread,
 * clears the state and calls Done with any exception the work raised.
 */
#include "common/background_job.h"

#include <QThread>

BackgroundJob::BackgroundJob(QObject *parent) : QObject(parent) {}

BackgroundJob::~BackgroundJob()
{
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

bool BackgroundJob::start(Work work, Done done)
{
    if (m_thread)
        return false;
    m_failure = nullptr;
    m_done = std::move(done);
    const quint64 serial = ++m_serial;
    m_thread = QThread::create([this, work = std::move(work)] {
        try {
            // Progress is emitted from the worker thread; receivers living in other threads get it
            // queued.
            work([this](int percent) { emit progressChanged(percent); });
        } catch (...) {
            // Any exception is caught, so it does not escape the thread, and is handed to Done.
            m_failure = std::current_exception();
        }
    });
    // Queued to this object's thread; a job already finished by wait() is
    // told apart by its serial number.
    connect(m_thread, &QThread::finished, this, [this, serial] {
        if (serial == m_serial && m_thread)
            finish();
    });
    emit runningChanged(true);
    m_thread->start();
    return true;
}

void BackgroundJob::wait()
{
    if (m_thread)
        finish();
}

void BackgroundJob::finish()
{
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    // Done is moved out and the thread pointer is cleared before it runs, so Done may start the
    // next job.
    const Done done = std::move(m_done);
    m_done = nullptr;
    const std::exception_ptr failure = std::exchange(m_failure, nullptr);
    emit runningChanged(false);
    if (done)
        done(failure);
}
