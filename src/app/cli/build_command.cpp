// quillmere-fill build: fills a template with values given on the command
// line, in JSON files or in a CSV table (one document per row).

#include "app/cli/cli_support.h"
#include "app/cli/commands.h"
#include "app/cli/csv_batch.h"
#include "app/cli/json_values.h"
#include "app/cli/unfilled_warning.h"
#include "engine/labels/word_label.h"
#include "app/fill/fill_job.h"
#include "common/regular_file.h"
#include "engine/word_report.h"
#include "profiles/profile_database.h"
#include "profiles/profile_tag_values.h"
#include "profiles/sqlite_db.h"
#include "settings/qm_options.h"

#include <QFile>
#include <QRegularExpression>
#include <QThread>

namespace {

// Everything parse() gathers from the command line. When parse returns, `values` already holds the
// profile's values at `profileAt`, so buildOne and buildBatch only read it.
struct BuildArguments {
    QString templateFile;
    QString output;
    QString csvFile;
    QString outDir;
    QString nameColumn;
    QString profile;
    QString db;
    int shard = 1;       // --shard K/N: this run makes the rows whose index modulo N is K-1
    int shardCount = 1;
    int jobs = QThread::idealThreadCount();   // --jobs N: rows filled at once
    bool merge = false;
    NameValueList values;      // in command-line order; later ones win
    QStringList setNames;      // names given with --set, checked against the tags
    qsizetype profileAt = -1;  // where the profile's values go among `values`
};

// A limit for the values files a build reads, far above real use.
constexpr qint64 kMaxValuesFileBytes = 64ll << 20;

// Opens the database named by --db, or the configured one when --db is absent. It then turns the
// profile's fill values into name/value pairs, in the order profileFillValues gives them.
NameValueList profileValues(const BuildArguments &a)
{
    const std::unique_ptr<TSQLiteDB> db = a.db.isEmpty() ? openConfiguredProfileDatabase(QMOptions())
                                                         : openProfileDatabase(a.db);
    const qint32 id = findProfile(*db, a.profile);
    // An id of 0 or less means no such profile. It is reported as a QmError naming the database
    // file, not as a usage error.
    if (id <= 0)
        throw QmError(QStringLiteral("No profile \"%1\" in the profile database \"%2\".")
                          .arg(a.profile, db->FileName()));
    NameValueList values;
    for (const TTagData &pair : profileFillValues(*db, id))
        values.append({pair.tag_name, pair.tag_value});
    return values;
}

// "K/N" with 1 <= K <= N, both decimal numbers.
void parseShard(const QString &text, BuildArguments &a)
{
    // Only digits are accepted, so signs, spaces or "2/3/4" fail to match. The flags then stay
    // false, and the single check below rejects the text.
    static const QRegularExpression form(QStringLiteral("^([0-9]+)/([0-9]+)$"));
    const QRegularExpressionMatch m = form.match(text);
    bool kOk = false;
    bool nOk = false;
    if (m.hasMatch()) {
        a.shard = m.captured(1).toInt(&kOk);
        a.shardCount = m.captured(2).toInt(&nOk);
    }
    // A number too large for int, such as 99999999999/1, leaves its flag false. "3/2" fails on K >
    // N, and "0/4" fails on K < 1.
    if (!kOk || !nOk || a.shard < 1 || a.shard > a.shardCount)
        throw UsageError(QStringLiteral("--shard needs K/N with 1 <= K <= N, not \"%1\"").arg(text));
}

int parseJobs(const QString &text)
{
    bool ok = false;
    const int jobs = text.toInt(&ok);
    if (!ok || jobs < 1)
        throw UsageError(QStringLiteral("--jobs needs a number of at least 1, not \"%1\"").arg(text));
    return jobs;
}

// Options may come in any order, and only one non-option argument is taken, the template. How the
// options combine is checked after the loop, so --db may come before --profile.
BuildArguments parse(const QStringList &args)
{
    bool shardGiven = false;
    bool jobsGiven = false;
    BuildArguments a;
    ArgumentReader reader(args);
    while (!reader.atEnd()) {
        const QString arg = reader.next();
        if (arg == QLatin1String("-o")) {
            a.output = reader.valueOf(arg);
        } else if (arg == QLatin1String("--merge")) {
            a.merge = true;
        } else if (arg == QLatin1String("--set")) {
            const QString pair = reader.valueOf(arg);
            const qsizetype eq = pair.indexOf(u'=');
            // "=VALUE" fills the tag whose name is empty ({{}}).
            if (eq < 0)
                throw UsageError(QStringLiteral("--set needs NAME=VALUE, not \"%1\"").arg(pair));
            a.values.append({pair.left(eq), pair.mid(eq + 1)});
            // Only names given with --set are checked against the template's tags, not those from
            // --values files or the profile.
            a.setNames.append(pair.left(eq));
        } else if (arg == QLatin1String("--values")) {
            const QString file = reader.valueOf(arg);
            a.values.append(readJsonValues(readRegularFile(file, kMaxValuesFileBytes), file));
        } else if (arg == QLatin1String("--profile")) {
            if (a.profileAt >= 0)
                throw UsageError(QStringLiteral("--profile may be given once"));
            a.profile = reader.valueOf(arg);
            if (a.profile.trimmed().isEmpty())
                throw UsageError(QStringLiteral("--profile needs a profile name or id"));
            // Remembers how many values came before --profile. With --set a=1 --profile P --set
            // b=2, profileAt is 1, and the final order is a, then P's values, then b.
            a.profileAt = a.values.size();
        } else if (arg == QLatin1String("--db")) {
            a.db = reader.valueOf(arg);
        } else if (arg == QLatin1String("--csv")) {
            a.csvFile = reader.valueOf(arg);
        } else if (arg == QLatin1String("--out-dir")) {
            a.outDir = reader.valueOf(arg);
        } else if (arg == QLatin1String("--shard")) {
            parseShard(reader.valueOf(arg), a);
            shardGiven = true;
        } else if (arg == QLatin1String("--jobs")) {
            a.jobs = parseJobs(reader.valueOf(arg));
            jobsGiven = true;
        } else if (arg == QLatin1String("--name-column")) {
            a.nameColumn = reader.valueOf(arg);
        } else if (arg.startsWith(u'-') || !a.templateFile.isEmpty()) {
            throw UsageError(QStringLiteral("unexpected argument \"%1\"").arg(arg));
        } else {
            a.templateFile = arg;
        }
    }
    if (a.templateFile.isEmpty())
        throw UsageError(QStringLiteral("build needs a TEMPLATE"));
    // Either --csv or --out-dir alone puts the build in batch mode, so the next check can report
    // the missing partner.
    const bool batch = !a.csvFile.isEmpty() || !a.outDir.isEmpty();
    if (batch && (a.csvFile.isEmpty() || a.outDir.isEmpty() || !a.output.isEmpty()))
        throw UsageError(QStringLiteral("--csv and --out-dir go together, without -o"));
    if (!batch && a.output.isEmpty())
        throw UsageError(QStringLiteral("build needs -o OUT or --csv DATA.csv --out-dir DIR"));
    if (!batch && !a.nameColumn.isEmpty())
        throw UsageError(QStringLiteral("--name-column needs --csv"));
    if (!batch && shardGiven)
        throw UsageError(QStringLiteral("--shard needs --csv"));
    if (!batch && jobsGiven)
        throw UsageError(QStringLiteral("--jobs needs --csv"));
    if (!a.db.isEmpty() && a.profileAt < 0)
        throw UsageError(QStringLiteral("--db needs --profile"));
    // Only the single output is checked for a suffix; batch file names come from the batch itself.
    if (!batch)
        requireSuffix(a.output, {QStringLiteral("docx"), QStringLiteral("rtf"), QStringLiteral("pdf")});
    // The database is opened only after every usage check has passed, so a bad command line never
    // touches it.
    if (a.profileAt >= 0)
        a.values = a.values.mid(0, a.profileAt) + profileValues(a) + a.values.mid(a.profileAt);
    return a;
}


// Applies every value through FillTag in order, then warns about --set names the template lacks
// and about tags left unfilled. Neither warning stops the document from being made.
int buildOne(const BuildArguments &a)
{
    FillJob job;
    job.LoadTemplate(a.templateFile, a.merge);
    FillJob::RowValues values = job.BlankValues();
    for (const auto &[name, value] : a.values)
        job.FillTag(values, name, value);
    for (const QString &name : a.setNames) {
        if (!job.HasTag(name))
            warn(QStringLiteral("the template has no tag named \"%1\"").arg(name));
    }
    const QString unfilled = unfilledWarning(job, values);
    if (!unfilled.isEmpty())
        warn(unfilled);
    // Saving happens inside the generation callback, so the report is written straight to the -o
    // path.
    job.GenerateOnce(values, [&](TWordReport &report) { report.SaveResultAs(a.output); });
    return 0;
}

// Copies the parsed arguments into a CsvBatch. runCsvBatch's result becomes the exit status.
int buildBatch(const BuildArguments &a)
{
    CsvBatch batch;
    batch.templateFile = a.templateFile;
    batch.csvFile = a.csvFile;
    batch.outDir = a.outDir;
    batch.nameColumn = a.nameColumn;
    batch.merge = a.merge;
    batch.shard = a.shard;
    batch.shardCount = a.shardCount;
    batch.jobs = a.jobs;
    batch.values = a.values;
    return runCsvBatch(batch);
}

} // namespace

int runBuild(const QStringList &args)
{
    const BuildArguments a = parse(args);
    // parse has already made sure that csvFile is set exactly when outDir is, so csvFile alone
    // picks the mode.
    return a.csvFile.isEmpty() ? buildOne(a) : buildBatch(a);
}
