// quillmere-fill: lists the tags of a template and builds filled documents
// from the command line, with the same engine as the window.

#include "app/cli/cli_support.h"
#include "app/cli/commands.h"
#include "common/program_folder.h"
#include "common/prompt.h"
#include "version/file_version_info.h"
#include "version/program_identity.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <exception>

namespace {

// Printed for --help, for an empty command line and after every usage error.
const char *const usage =
    "Usage:\n"
    "  quillmere-fill tags TEMPLATE [--json]\n"
    "  quillmere-fill build TEMPLATE -o OUT [--merge] [--set NAME=VALUE]... [--values FILE.json]\n"
    "                       [--profile NAME|ID] [--db PATH]\n"
    "  quillmere-fill build TEMPLATE --csv DATA.csv --out-dir DIR [--name-column COL]\n"
    "                       [--shard K/N] [--jobs N]\n"
    "  quillmere-fill preview TEMPLATE -o OUT.rtf\n"
    "  quillmere-fill --help | --version\n"
    "\n"
    "--jobs N fills N rows at once (default: one per processor). A batch never\n"
    "replaces a file: a row whose result name is taken fails.\n"
    "Exit status: 0 done, 1 a command line that does not fit, 2 a document or\n"
    "database error, 3 some rows of a --csv batch failed (each named on standard error).\n";

// Messages of the core (such as settings that cannot be kept) become
// warnings on standard error; questions get their cautious answer.
class WarningPrompt final : public Prompt {
public:
    PromptAnswer message(const QString &text, PromptIcon, PromptButtons buttons) override
    {
        warn(text);
        // Only a plain Ok message is answered Ok; any question with other buttons gets Cancel, so
        // nothing goes ahead unasked.
        return buttons == PromptButtons::Ok ? PromptAnswer::Ok : PromptAnswer::Cancel;
    }
    // Refuses every request for text, returning false without touching the answer.
    bool input(const QString &, const QString &, QString &) override { return false; }
};

int run(const QString &command, const QStringList &rest)
{
    if (command == QLatin1String("tags"))
        return runTags(rest);
    if (command == QLatin1String("build"))
        return runBuild(rest);
    if (command == QLatin1String("preview"))
        return runPreview(rest);
    // An unknown command is a usage error, giving exit status 1 and the usage text.
    throw UsageError(QStringLiteral("unknown command \"%1\"").arg(command));
}

int runArguments(const QStringList &args)
{
    // --help and --version count only as the first argument; later they reach the command's own
    // parser.
    if (args.first() == QLatin1String("--help")) {
        printOut(QString::fromLatin1(usage));
        return 0;
    }
    if (args.first() == QLatin1String("--version")) {
        loadProgramVersion();
        printOut(QStringLiteral("%1 %2\n").arg(ProgramName, ProgramVersion));
        return 0;
    }
    // Program defaults are installed only for real commands, not for help or version.
    installProgramDefaults();
    return run(args.first(), args.mid(1));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    WarningPrompt warnings;
    installPrompt(&warnings);
    // The first argument is the program itself.
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fputs(usage, stderr);
        return 1;
    }
    try {
        const int status = runArguments(args);
        // Output written by the command is flushed once the command returns.
        flushOut();
        return status;
    } catch (const UsageError &e) {
        std::fprintf(stderr, "quillmere-fill: %s\n%s", e.what(), usage);
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "quillmere-fill: %s\n", e.what());
        return 2;
    }
}
