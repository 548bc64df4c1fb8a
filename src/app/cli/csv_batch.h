#pragma once
// quillmere-fill build --csv: one document per row of a table, made by a
// pool of workers from one reading of the template.

#include "app/cli/json_values.h"

#include <QString>

// What a CSV batch is given on the command line.
struct CsvBatch {
    QString templateFile;
    QString csvFile;
    QString outDir;
    QString nameColumn;
    bool merge = false;
    int shard = 1;        // this run makes the rows whose index modulo shardCount is shard-1
    int shardCount = 1;
    int jobs = 1;         // workers filling rows at once
    NameValueList values; // for every row, before the row's own
};

// Exit status of a batch whose rows did not all succeed; each failure is
// reported on standard error with its row number.
constexpr int kSomeRowsFailed = 3;

// Makes the documents; returns 0, or kSomeRowsFailed. An error that stops
// the whole batch (the table, the template, the folder) raises a QmError.
int runCsvBatch(const CsvBatch &batch);
