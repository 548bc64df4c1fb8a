#include "app/cli/csv_batch.h"

#include "app/cli/cli_support.h"
#include "app/cli/csv_table.h"
#include "app/cli/result_names.h"
#include "app/cli/unfilled_warning.h"
#include "app/fill/fill_job.h"
#include "engine/word/file_output.h"
#include "engine/word_report.h"

#include <QDir>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct RowJob {
    int number = 0;           // from 1, the header not counted
    QString path;
    FillJob::RowValues values;
};

// Rows on their way from the table to the workers: a reader waits while it
// is full, so memory stays bounded however long the table is.
class RowQueue {
public:
    explicit RowQueue(size_t capacity) : m_capacity(capacity) {}

    void push(RowJob row)
    {
        std::unique_lock lock(m_mutex);
        m_notFull.wait(lock, [&] { return m_rows.size() < m_capacity; });
        m_rows.push_back(std::move(row));
        m_notEmpty.notify_one();
    }

    // False once the queue is closed and empty; `last` tells whether the
    // row taken is the last one there will be.
    bool pop(RowJob &row, bool &last)
    {
        std::unique_lock lock(m_mutex);
        m_notEmpty.wait(lock, [&] { return !m_rows.empty() || m_closed; });
        if (m_rows.empty())
            return false;
        row = std::move(m_rows.front());
        m_rows.pop_front();
        last = m_closed && m_rows.empty();
        m_notFull.notify_one();
        return true;
    }

    void close()
    {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
        m_notEmpty.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_notEmpty;
    std::condition_variable m_notFull;
    std::deque<RowJob> m_rows;
    size_t m_capacity;
    bool m_closed = false;
};

// The rows that failed.
class Outcome {
public:
    void failed(int row, const QString &reason)
    {
        std::fprintf(stderr, "quillmere-fill: row %d: %s\n", row, qUtf8Printable(reason));
        const std::lock_guard lock(m_mutex);
        ++m_failed;
    }

    int failedRows() const { return m_failed; }

private:
    std::mutex m_mutex;
    int m_failed = 0;
};

// The last row fills the template itself once the others have copied it.
void fillRows(FillJob &job, RowQueue &queue, Outcome &outcome)
{
    RowJob row;
    bool last = false;
    while (queue.pop(row, last)) {
        try {
            bool written = false;
            const auto save = [&](TWordReport &report) { written = report.SaveResultAsNew(row.path); };
            if (last)
                job.GenerateLast(row.values, save);
            else
                job.Generate(row.values, save);
            if (!written)
                outcome.failed(row.number, QStringLiteral("\"%1\" already exists; a batch never replaces "
                                                          "a file it did not write.").arg(row.path));
        } catch (const std::exception &e) {
            outcome.failed(row.number, QString::fromUtf8(e.what()));
        }
    }
}

// Reads the whole table once before anything is made, so that a table that
// is not valid CSV or lacks the name column makes no document at all.
qsizetype checkTable(const CsvBatch &batch)
{
    CsvReader reader(batch.csvFile);
    QStringList header;
    if (!reader.next(header))
        throw QmError(QStringLiteral("\"%1\" has no header row.").arg(batch.csvFile));
    const qsizetype nameColumn = batch.nameColumn.isEmpty() ? -1 : header.indexOf(batch.nameColumn);
    if (!batch.nameColumn.isEmpty() && nameColumn < 0)
        throw QmError(QStringLiteral("\"%1\" has no column named \"%2\".")
                          .arg(batch.csvFile, batch.nameColumn));
    QStringList record;
    while (reader.next(record)) {
    }
    return nameColumn;
}

} // namespace

int runCsvBatch(const CsvBatch &batch)
{
    const qsizetype nameColumn = checkTable(batch);
    if (!QDir().mkpath(batch.outDir))
        throw QmError(QStringLiteral("Cannot create the folder \"%1\".").arg(batch.outDir));
    const QDir outDir(batch.outDir);

    FillJob job;
    job.LoadTemplate(batch.templateFile, batch.merge);
    FillJob::RowValues common = job.BlankValues();
    for (const auto &[name, value] : batch.values)
        job.FillTag(common, name, value);

    RowQueue queue(size_t(batch.jobs) * 2);
    Outcome outcome;
    std::vector<std::thread> workers;
    for (int i = 0; i < batch.jobs; ++i)
        workers.emplace_back([&] { fillRows(job, queue, outcome); });
    const auto finishWorkers = [&] {
        queue.close();
        for (std::thread &worker : workers)
            worker.join();
        workers.clear();
    };

    int made = 0;
    try {
        CsvReader reader(batch.csvFile);
        QStringList header;
        reader.next(header);
        ResultNames names(job.ResultSuffix());
        QStringList record;

        for (int rowNumber = 1; reader.next(record); ++rowNumber) {
            // Every row's name is settled, made here or not, so that the
            // shards of one table name each document as a single run would.
            const QString name = names.settle(nameColumn >= 0 && nameColumn < record.size()
                                                  ? record[nameColumn] : QString(),
                                              rowNumber);
            if ((rowNumber - 1) % batch.shardCount != batch.shard - 1)
                continue;
            RowJob row{rowNumber, outDir.filePath(name), common};
            for (qsizetype c = 0; c < header.size() && c < record.size(); ++c)
                job.FillTag(row.values, header[c], record[c]);
            const QString unfilled = unfilledWarning(job, row.values);
            if (!unfilled.isEmpty())
                warn(QStringLiteral("row %1: %2").arg(rowNumber).arg(unfilled));
            queue.push(std::move(row));
            ++made;
        }
    } catch (...) {
        finishWorkers();
        throw;
    }
    finishWorkers();

    syncFolder(outDir.absolutePath());
    if (outcome.failedRows() > 0) {
        std::fprintf(stderr, "quillmere-fill: %d of %d rows failed.\n",
                     outcome.failedRows(), made);
        return kSomeRowsFailed;
    }
    return 0;
}
