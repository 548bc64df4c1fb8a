// quillmere-fill tags and build on crafted templates whose shape once made
// discovery or filling grow faster than the document: brackets nested
// thousands deep, tens of thousands of distinct tags, and hundreds of
// thousands of complex fields that never end (in .docx and in RTF). Each
// command runs as a child process; the table gives its wall time and peak
// resident memory.
//
//   hostile_scale_bench [SCALE] [LIMIT_SECONDS] [ONLY]
//
// SCALE (default 1) multiplies every size; a run still going after
// LIMIT_SECONDS (default 600) is stopped and shown as "> LIMIT"; ONLY runs
// just the templates whose description holds that text.

#include "engine/word/docx/docx_package.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

QByteArray document(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
           "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
           "<w:body>" + body + "<w:sectPr/></w:body></w:document>";
}

// One paragraph of `pairs` left brackets followed by as many right ones.
QByteArray nestedBrackets(int pairs)
{
    return document("<w:p><w:r><w:t>" + QByteArray("{{").repeated(pairs)
                    + QByteArray("}}").repeated(pairs) + "</w:t></w:r></w:p>");
}

// `tags` distinct tags, ten to a paragraph.
QByteArray distinctTags(int tags)
{
    QByteArray body;
    for (int i = 0; i < tags; i += 10) {
        body += "<w:p><w:r><w:t xml:space=\"preserve\">";
        for (int k = i; k < i + 10 && k < tags; ++k)
            body += "{{Tag" + QByteArray::number(k) + "}} ";
        body += "</w:t></w:r></w:p>";
    }
    return document(body);
}

// `fields` complex fields with a code and a result but no end, a tag in
// every hundredth result, a hundred fields to a paragraph.
QByteArray unfinishedFields(int fields)
{
    QByteArray body = "<w:p>";
    for (int i = 0; i < fields; ++i) {
        body += "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
                "<w:r><w:instrText xml:space=\"preserve\"> PAGE </w:instrText></w:r>"
                "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>";
        body += i % 100 == 0 ? "{{Field" + QByteArray::number(i / 100) + "}}" : QByteArray("7");
        body += "</w:t></w:r>";
        if (i % 100 == 99)
            body += "</w:p><w:p>";
    }
    return document(body + "</w:p>");
}

// The same in RTF: field groups left open, each holding the next.
QByteArray unfinishedRtfFields(int fields)
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard ";
    for (int i = 0; i < fields; ++i) {
        rtf += "{\\field{\\*\\fldinst PAGE}{\\fldrslt ";
        rtf += i % 100 == 0 ? "\\{\\{Field" + QByteArray::number(i / 100) + "\\}\\}" : QByteArray("7");
        rtf += "}";
        if (i % 100 == 99)
            rtf += "\\par ";
    }
    return rtf + "\\par}";
}

struct Outcome {
    double seconds = 0;
    long peakKiB = 0;
    bool stopped = false;
    int status = 0;
};

Outcome run(const QString &program, const QStringList &args, int limitSeconds)
{
    std::vector<QByteArray> bytes{program.toLocal8Bit()};
    for (const QString &a : args)
        bytes.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);

    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Outcome out;
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t done = wait4(child, &status, WNOHANG, &usage);
        if (done == child)
            break;
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(limitSeconds)) {
            kill(child, SIGKILL);
            wait4(child, &status, 0, &usage);
            out.stopped = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    out.peakKiB = usage.ru_maxrss;
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    const double scale = argc > 1 ? std::atof(argv[1]) : 1.0;
    const int limit = argc > 2 ? std::atoi(argv[2]) : 600;
    const QString only = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    const QString program = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteDir().filePath(
        QStringLiteral("quillmere-fill"));
    if (!QFileInfo(program).isExecutable()) {
        std::fprintf(stderr, "Build quillmere-fill first: %s is missing.\n", qUtf8Printable(program));
        return 1;
    }
    QTemporaryDir dir;
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());

    const auto sized = [&](int n) { return qMax(1, int(n * scale)); };
    // Each template is made, written and let go before its commands run:
    // a child's peak counts the memory this program held when it forked.
    struct Case {
        QString label;
        std::function<QByteArray()> make;   // document.xml, or the whole file of an RTF case
        bool rtf = false;
    };
    const std::vector<Case> cases{
        {QStringLiteral("%1 nested bracket pairs").arg(sized(10000)),
         [&] { return nestedBrackets(sized(10000)); }},
        {QStringLiteral("%1 distinct tags").arg(sized(40000)), [&] { return distinctTags(sized(40000)); }},
        {QStringLiteral("%1 unfinished fields").arg(sized(200000)),
         [&] { return unfinishedFields(sized(200000)); }},
        // The RTF reader refuses groups nested 200,000 deep.
        {QStringLiteral("%1 unfinished RTF fields").arg(sized(100000)),
         [&] { return unfinishedRtfFields(sized(100000)); }, true},
    };

    std::printf("%-30s %-6s %12s %14s\n", "template", "job", "seconds", "peak MiB");
    const Outcome start = run(program, {QStringLiteral("--version")}, limit);
    std::printf("%-30s %-6s %12.2f %14.1f\n", "(none: the program's start)", "", start.seconds,
                start.peakKiB / 1024.0);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (!cases[i].label.contains(only))
            continue;
        const QString suffix = cases[i].rtf ? QStringLiteral("rtf") : QStringLiteral("docx");
        const QString file = dir.filePath(QStringLiteral("case%1.%2").arg(i).arg(suffix));
        if (cases[i].rtf) {
            QFile f(file);
            const QByteArray content = cases[i].make();
            if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
                return 1;
        } else {
            DocxPackage::blank()->write(file, {{QStringLiteral("word/document.xml"), cases[i].make()}});
        }
        const QString out = dir.filePath(QStringLiteral("out%1.%2").arg(i).arg(suffix));
        const std::vector<std::pair<const char *, QStringList>> jobs{
            {"tags", {QStringLiteral("tags"), file}},
            {"build", {QStringLiteral("build"), file, QStringLiteral("-o"), out}},
        };
        for (const auto &[job, args] : jobs) {
            const Outcome o = run(program, args, limit);
            const QString seconds = o.stopped ? QStringLiteral("> %1").arg(limit)
                                              : QString::number(o.seconds, 'f', 2);
            std::printf("%-30s %-6s %12s %14.1f%s\n", qUtf8Printable(cases[i].label), job,
                        qUtf8Printable(seconds), o.peakKiB / 1024.0,
                        !o.stopped && o.status != 0 ? "  (failed)" : "");
            std::fflush(stdout);
        }
    }
    return 0;
}
