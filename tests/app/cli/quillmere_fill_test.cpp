// quillmere-fill run as a program: tags, build with --set, --values and
// --csv, preview, and the exit status and message of every kind of error.

#include "fixtures/docx_builder.h"
#include "support/temp_settings.h"

#include "engine/word/word_application.h"
#include "engine/word/word_document.h"
#include "profiles/profile_database.h"
#include "profiles/sqlite_db.h"
#include "settings/registry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The exit code and the UTF-8 text of standard output and standard error of one run of the
// program.
struct Outcome {
    int status = -1;
    QString out;
    QString err;
};

// Each test gets its own settings and temporary directory, plus a template letter.docx holding
// "{{Company}} and {{Name}} at {{Company}}.". That is two Company tags and one Name tag. TearDown
// checks the template is unchanged byte for byte, so no command may write over its input.
class QuillmereFill : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The default run font is Calibri with w:sz 22, in half-points, which the tags listing
        // reports as size 11.
        const QString styles = fixtures::stylesXml(
            R"(<w:rFonts w:ascii="Calibri" w:hAnsi="Calibri"/><w:sz w:val="22"/>)");
        ASSERT_TRUE(fixtures::writeDocx(m_template, fixtures::para(QStringLiteral(
                                            "{{Company}} and {{Name}} at {{Company}}.")),
                                        styles));
        // Kept for TearDown's comparison.
        m_templateBytes = bytes(m_template);
    }

    // Every test ends with this check, so any command that changes its template fails the test
    // that ran it.
    void TearDown() override { EXPECT_EQ(bytes(m_template), m_templateBytes); }

    Outcome run(const QStringList &args, const QString &stdoutFile = QString())
    {
        QProcess p;
        // Runs in the temporary directory, so relative paths and any stray files land there.
        p.setWorkingDirectory(m_dir.path());
        if (!stdoutFile.isEmpty())
            p.setStandardOutputFile(stdoutFile);
        p.start(QStringLiteral(QM_BINARY_DIR "/bin/quillmere-fill"), args);
        // Each run gets 60 seconds. A timeout fails the expectation, but the test goes on with
        // whatever exit code QProcess reports.
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    static QByteArray bytes(const QString &file)
    {
        QFile f(file);
        // A file that cannot be opened reads as no bytes, so a missing result compares unequal to
        // any content.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static void write(const QString &file, const QByteArray &data)
    {
        QFile f(file);
        // An ASSERT in a void helper only returns from the helper; the test goes on after a failed
        // open.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

    static QString textOf(const QString &file)
    {
        WordApplication app;
        // Reads the file back through the engine's own document model. Only the main story is
        // read, and it ends with "\r" for the last paragraph mark.
        return app.Documents().Open(file).Range().Text();
    }

    // The text of every story, the main one first.
    static QString textOfEveryStory(const QString &file)
    {
        WordApplication app;
        WordDocument &document = app.Documents().Open(file);
        QString text;
        // Story indices start at 0 with the main text, so it comes first in the result.
        for (int story = 0; story < document.StoryCount(); ++story)
            text += document.StoryRange(story).Text();
        return text;
    }

    TempSettings m_settings;
    // Members are built in declaration order. m_dir comes before m_template, whose initializer
    // calls m_dir.filePath.
    QTemporaryDir m_dir;
    QString m_template = m_dir.filePath(QStringLiteral("letter.docx"));
    QByteArray m_templateBytes;
};

TEST_F(QuillmereFill, TagsListsEveryOccurrenceAsJson)
{
    // With --json, tags prints one object per occurrence, in document order.
    const Outcome r = run({QStringLiteral("tags"), m_template, QStringLiteral("--json")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // 22 half-points show as size 11. With no colour or highlight in the styles, the tag lists
    // colour #000000 and highlight #FFFFFF, and its story is "Main text".
    EXPECT_TRUE(r.out.contains(QStringLiteral(
        R"({"label": "{{Company}}", "name": "Company", "occurrence": 1, "font": "Calibri", )"
        R"("size": 11, "bold": false, "italic": false, "underline": false, "strike": false, )"
        R"("color": "#000000", "highlight": "#FFFFFF", "story": "Main text"})")))
        << r.out.toStdString();
    const QJsonArray tags = QJsonDocument::fromJson(r.out.toUtf8()).array();
    QStringList seen;
    for (const QJsonValue &t : tags)
        seen << t[QStringLiteral("name")].toString()
                    + QString::number(t[QStringLiteral("occurrence")].toInt());
    EXPECT_EQ(seen, QStringList({"Company1", "Name1", "Company2"}));

    const Outcome plain = run({QStringLiteral("tags"), m_template});
    EXPECT_EQ(plain.status, 0);
    // The plain listing prints one line per occurrence, three here.
    EXPECT_EQ(plain.out.count(u'\n'), 3);
}

TEST_F(QuillmereFill, OutputThatCannotBeWrittenIsAnError)
{
    // /dev/full opens but fails every write with "No space left on device".
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
    for (const QStringList &args : {QStringList{QStringLiteral("tags"), m_template},
                                    QStringList{QStringLiteral("tags"), m_template, QStringLiteral("--json")},
                                    QStringList{QStringLiteral("--help")}}) {
        // Standard output goes to /dev/full, so even --help has to notice its failed write.
        const Outcome r = run(args, QStringLiteral("/dev/full"));
        // Each of the three commands must end with status 2 and the same one-line message.
        EXPECT_EQ(r.status, 2) << args.join(u' ').toStdString();
        EXPECT_EQ(r.err.trimmed(),
                  "quillmere-fill: Cannot write to standard output: No space left on device.")
            << r.err.toStdString();
    }
}

TEST_F(QuillmereFill, BuildAppliesValuesInArgumentOrderLaterOnesWinning)
{
    // JSON keys match tag names in any case, so "company" and "COMPANY" both set Company, the
    // later one winning. The "\n" in the value becomes a line break.
    write(path(QStringLiteral("v.json")),
          R"({"company": "First", "Name": "Ann", "COMPANY": "Acme \"Ltd\"\nLine"})");
    // The order is --set Name=Early, then --values with Name=Ann, then --set name=Bob=B. The last
    // one wins, giving Bob=B; only the first "=" splits name from value.
    const Outcome r = run({QStringLiteral("build"), m_template, QStringLiteral("-o"),
                       path(QStringLiteral("out.docx")), QStringLiteral("--set"),
                       QStringLiteral("Name=Early"), QStringLiteral("--values"),
                       path(QStringLiteral("v.json")), QStringLiteral("--set"),
                       QStringLiteral("name=Bob=B")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    // The "\n" in a value reads back as "\v", the document's line break inside a paragraph, and
    // both Company tags get the same value.
    EXPECT_EQ(textOf(path(QStringLiteral("out.docx"))),
              "Acme \"Ltd\"\vLine and Bob=B at Acme \"Ltd\"\vLine.\r");

    // With --merge and an .rtf output, the result is an RTF file: its bytes start with "{\rtf".
    const Outcome rtf = run({QStringLiteral("build"), m_template, QStringLiteral("--merge"),
                         QStringLiteral("-o"), path(QStringLiteral("out.rtf")),
                         QStringLiteral("--set"), QStringLiteral("Company=X"), QStringLiteral("--set"),
                         QStringLiteral("Nobody=Y")});
    ASSERT_EQ(rtf.status, 0);
    EXPECT_TRUE(bytes(path(QStringLiteral("out.rtf"))).startsWith("{\\rtf"));
    // Name has no value here, so its tag is emptied, leaving two spaces between "and" and "at".
    EXPECT_EQ(textOf(path(QStringLiteral("out.rtf"))), "X and  at X.\r");
    // One warning for the unknown name and one for the unfilled tag, in that order, each on its
    // own line.
    EXPECT_EQ(rtf.err.trimmed(), "quillmere-fill: warning: the template has no tag named \"Nobody\"\n"
                                 "quillmere-fill: warning: no value for Name");
}

TEST_F(QuillmereFill, UnfilledWarningStaysShortForManyOrLongTags)
{
    // Nested brackets make tags as long as the document; the warning names
    // ten, each cut to 100 characters, and counts the rest.
    const QString longName = QString(300, u'L');
    // One tag of 300 letters, then T1 to T11. With T5 set, eleven tags stay unfilled.
    QString text = QStringLiteral("{{") + longName + QStringLiteral("}}");
    for (int i = 1; i <= 11; ++i)
        text += QStringLiteral(" {{T%1}}").arg(i);
    const QString many = path(QStringLiteral("many.docx"));
    ASSERT_TRUE(fixtures::writeDocx(many, fixtures::para(text)));
    const Outcome r = run({QStringLiteral("build"), many, QStringLiteral("-o"),
                           path(QStringLiteral("many-out.docx")), QStringLiteral("--set"),
                           QStringLiteral("T5=x")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // The long name is cut to 100 letters plus "...". Ten names are listed, and T11, the eleventh,
    // is counted as "1 more".
    EXPECT_EQ(r.err.trimmed(),
              QStringLiteral("quillmere-fill: warning: no value for ") + QString(100, u'L') +
                  QStringLiteral("..., T1, T2, T3, T4, T6, T7, T8, T9, T10 and 1 more"));
}

TEST_F(QuillmereFill, BuildTakesAProfilesValuesButNotItsEmptyOnes)
{
    const QString db = path(QStringLiteral("profiles.db"));
    createProfileDatabase(db);
    // Adds an empty Name value to the profile with id 1, and a second profile, id 2, whose name is
    // the text "1".
    TSQLiteDB(db, false).Execute(QStringLiteral(
        "INSERT INTO qm_profile_custom (id_profile, tag_name, tag_value) VALUES (1, 'Name', '');"
        "INSERT INTO qm_profiles (id, name, description) VALUES (2, '1', '');"));
    // The --set values come first and the profile after them. "sample" finds the profile named
    // Sample whatever the case of its letters.
    const Outcome r = run({QStringLiteral("build"), m_template, QStringLiteral("-o"),
                           path(QStringLiteral("out.docx")), QStringLiteral("--set"),
                           QStringLiteral("Company=Early"), QStringLiteral("--set"),
                           QStringLiteral("Name=Kept"), QStringLiteral("--profile"),
                           QStringLiteral("sample"), QStringLiteral("--db"), db});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // The profile's Company replaces "Early" because it comes later. Its empty Name does not
    // replace "Kept".
    EXPECT_EQ(textOf(path(QStringLiteral("out.docx"))),
              "Northwind Supplies Ltd and Kept at Northwind Supplies Ltd.\r");

    // The profile named "1" is not the profile with id 1; its tags stay unfilled and are named.
    const Outcome named = run({QStringLiteral("build"), m_template, QStringLiteral("-o"),
                               path(QStringLiteral("out2.docx")), QStringLiteral("--profile"),
                               QStringLiteral("1"), QStringLiteral("--db"), db});
    ASSERT_EQ(named.status, 0) << named.err.toStdString();
    // Profile id 2 has no values, so both tags are named in one warning.
    EXPECT_EQ(named.err.trimmed(), "quillmere-fill: warning: no value for Company, Name");

    // Without --db the program's own database is used, copied from the defaults.
    const Outcome own = run({QStringLiteral("build"), m_template, QStringLiteral("-o"),
                             path(QStringLiteral("out3.docx")), QStringLiteral("--profile"),
                             QStringLiteral("Sample")});
    ASSERT_EQ(own.status, 0) << own.err.toStdString();
    // In the program's own database, the Sample profile fills Company but not Name.
    EXPECT_EQ(own.err.trimmed(), "quillmere-fill: warning: no value for Name");
}

TEST_F(QuillmereFill, ProfileErrorsNameWhatIsWrong)
{
    const QString db = path(QStringLiteral("profiles.db"));
    createProfileDatabase(db);
    const QString broken = path(QStringLiteral("broken.db"));
    createProfileDatabase(broken);
    // The file exists and opens as a database but has no profiles table, which triggers the read
    // error.
    TSQLiteDB(broken, false).Execute(QStringLiteral("DROP TABLE qm_profiles;"));
    // A misspelt path that never exists; the end of the test checks it was not created.
    const QString typo = path(QStringLiteral("profles.db"));
    const QString out = path(QStringLiteral("out.docx"));
    const QStringList build = {QStringLiteral("build"), m_template, QStringLiteral("-o"), out};
    struct Case {
        QStringList args;
        int status;
        QString message;
    };
    // Status 1 means misuse of the options: an empty or blank profile, or --db alone. Status 2
    // means the database is missing, lacks the profile or cannot be read.
    const QList<Case> cases = {
        {{QStringLiteral("--profile"), QString()}, 1, QStringLiteral("--profile needs a profile name or id")},
        {{QStringLiteral("--profile"), QStringLiteral(" "), QStringLiteral("--db"), db}, 1,
         QStringLiteral("--profile needs a profile name or id")},
        {{QStringLiteral("--db"), db}, 1, QStringLiteral("--db needs --profile")},
        {{QStringLiteral("--profile"), QStringLiteral("Sample"), QStringLiteral("--db"), typo}, 2,
         QStringLiteral("The profile database \"%1\" does not exist.").arg(typo)},
        {{QStringLiteral("--profile"), QStringLiteral("Nobody"), QStringLiteral("--db"), db}, 2,
         QStringLiteral("No profile \"Nobody\" in the profile database \"%1\".").arg(db)},
        {{QStringLiteral("--profile"), QStringLiteral("Sample"), QStringLiteral("--db"), broken}, 2,
         QStringLiteral("The profile database \"%1\" cannot be read: no such table: qm_profiles").arg(broken)},
    };
    for (const Case &c : cases) {
        const Outcome r = run(build + c.args);
        const std::string args = c.args.join(u' ').toStdString();
        EXPECT_EQ(r.status, c.status) << args << "\n" << r.err.toStdString();
        // Only the first line of standard error is compared, prefixed with the program's name.
        EXPECT_EQ(r.err.section(u'\n', 0, 0), QStringLiteral("quillmere-fill: ") + c.message) << args;
        // No case may leave a result file behind.
        EXPECT_FALSE(QFile::exists(out)) << args;
    }
    // Opening a database that does not exist must not create it.
    EXPECT_FALSE(QFile::exists(typo));

    // A database path in the options that no longer exists is not made again.
    const QString moved = path(QStringLiteral("moved/profiles.db"));
    m_settings.options().DBPath();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\SOFTWARE\\qmere"), false));
    // Points the stored DBPath option into a folder that does not exist.
    reg.WriteString(QStringLiteral("DBPath"), moved);
    const Outcome r = run(build + QStringList{QStringLiteral("--profile"), QStringLiteral("Sample")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.trimmed(),
              QStringLiteral("quillmere-fill: The profile database \"%1\" does not exist.").arg(moved));
    // Neither the file nor its folder is created.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("moved"))));
}

TEST_F(QuillmereFill, SettingsThatCannotBeWrittenStopNeitherTagsNorBuild)
{
    // A plain file put where the settings folder belongs makes the settings impossible to write.
    QDir(m_settings.configHome()).removeRecursively();
    write(m_settings.configHome(), "a file where the settings folder belongs");
    const QString settingsFile = m_settings.registryPath();
    const Outcome tags = run({QStringLiteral("tags"), m_template});
    ASSERT_EQ(tags.status, 0) << tags.err.toStdString();
    EXPECT_EQ(tags.out.count(u'\n'), 3);
    // The settings file is named once, in one warning line; the tag listing is unaffected.
    EXPECT_EQ(tags.err.count(settingsFile), 1) << tags.err.toStdString();
    EXPECT_EQ(tags.err.count(u'\n'), 1) << tags.err.toStdString();
    EXPECT_TRUE(tags.err.startsWith(QStringLiteral("quillmere-fill: warning: "))) << tags.err.toStdString();

    const Outcome build = run({QStringLiteral("build"), m_template, QStringLiteral("-o"),
                               path(QStringLiteral("out.docx")), QStringLiteral("--set"),
                               QStringLiteral("Company=C"), QStringLiteral("--set"),
                               QStringLiteral("Name=N")});
    ASSERT_EQ(build.status, 0) << build.err.toStdString();
    EXPECT_EQ(textOf(path(QStringLiteral("out.docx"))), "C and N at C.\r");
    // The build still writes its result, and again the settings file is named once.
    EXPECT_EQ(build.err.count(settingsFile), 1) << build.err.toStdString();
}

TEST_F(QuillmereFill, CsvMakesOneDocumentPerRow)
{
    // The rows hold a quoted field with a comma, doubled quotes and an embedded newline. Line
    // endings are both "\r\n" and "\n". One name has folder parts, and one name is empty.
    write(path(QStringLiteral("data.csv")),
          "Company,Name\r\n"
          "\"Smith, Jones\",\"A \"\"quoted\"\"\nname\"\r\n"
          "../../evil,x\n"
          ",nobody\n");
    const Outcome r = run({QStringLiteral("build"), m_template, QStringLiteral("--csv"),
                       path(QStringLiteral("data.csv")), QStringLiteral("--out-dir"),
                       path(QStringLiteral("out")), QStringLiteral("--name-column"),
                       QStringLiteral("Company")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QDir out(path(QStringLiteral("out")));
    // "../../evil" is written as evil.docx inside the out folder, its folder parts dropped. The
    // row with an empty name is named by its row number, 3.
    EXPECT_EQ(out.entryList(QDir::Files, QDir::Name),
              QStringList({"3.docx", "Smith, Jones.docx", "evil.docx"}));
    EXPECT_EQ(textOf(out.filePath(QStringLiteral("Smith, Jones.docx"))),
              "Smith, Jones and A \"quoted\"\vname at Smith, Jones.\r");
    // An empty Company empties both its tags.
    EXPECT_EQ(textOf(out.filePath(QStringLiteral("3.docx"))), " and nobody at .\r");
}

TEST_F(QuillmereFill, ShardsTogetherMakeEveryRowOnceNamedAsOneRunNamesIt)
{
    // Five rows in which names repeat: Acme in rows 1 and 3, Beta in rows 2 and 5.
    write(path(QStringLiteral("data.csv")),
          "Company,Name\nAcme,r1\nBeta,r2\nAcme,r3\nGamma,r4\nBeta,r5\n");
    const auto batch = [&](const QString &dir, const QStringList &extra) {
        const Outcome r = run(QStringList{QStringLiteral("build"), m_template, QStringLiteral("--csv"),
                                          path(QStringLiteral("data.csv")), QStringLiteral("--out-dir"),
                                          path(dir), QStringLiteral("--name-column"),
                                          QStringLiteral("Company")}
                              + extra);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        return QDir(path(dir)).entryList(QDir::Files, QDir::Name);
    };
    const QStringList whole = batch(QStringLiteral("whole"), {});
    ASSERT_EQ(whole.size(), 5);
    // Shard 1/1 makes the same files as a run without --shard.
    EXPECT_EQ(batch(QStringLiteral("one"), {QStringLiteral("--shard"), QStringLiteral("1/1")}), whole);

    // Rows 1, 4 / 2, 5 / 3: the row index modulo 3 is K-1.
    EXPECT_EQ(batch(QStringLiteral("k1"), {QStringLiteral("--shard"), QStringLiteral("1/3")}),
              QStringList({"Acme.docx", "Gamma.docx"}));
    // Row 5 is "Beta (row 5)" because row 2 took "Beta" first.
    EXPECT_EQ(batch(QStringLiteral("k2"), {QStringLiteral("--shard"), QStringLiteral("2/3")}),
              QStringList({"Beta (row 5).docx", "Beta.docx"}));
    // Row 3 is alone in its shard but is still named "Acme (row 3)", since row 1 takes "Acme" in
    // the whole table's naming.
    EXPECT_EQ(batch(QStringLiteral("k3"), {QStringLiteral("--shard"), QStringLiteral("3/3")}),
              QStringList({"Acme (row 3).docx"}));
    EXPECT_EQ(textOf(path(QStringLiteral("k3/Acme (row 3).docx"))), "Acme and r3 at Acme.\r");

    // More shards than rows: the ones past the end make nothing and succeed.
    EXPECT_TRUE(batch(QStringLiteral("k7"), {QStringLiteral("--shard"), QStringLiteral("7/9")}).isEmpty());
}

// Result names are settled in row order, unique against every other (letter
// case aside) and cut to the file name limit at a character boundary; a row
// whose name is taken by a file the batch did not write (here the template
// itself and a file of the user's) fails alone, reported with its number.
TEST_F(QuillmereFill, CsvRowsGetUniqueNamesAndNeverReplaceAFile)
{
    // 300 "é" letters take 600 bytes in UTF-8, past the 255-byte file name limit.
    const QString longName = QString(300, QChar(0xE9));
    write(path(QStringLiteral("kept.docx")), "mine");
    // Row 2 is already named "A (row 3)", which row 3 would get. Row 4's "a" differs from "A" only
    // in case. Rows 6 and 7 match existing files: the template letter.docx and kept.docx.
    write(path(QStringLiteral("data.csv")),
          "Company,Name\nA,r1\nA (row 3),r2\nA,r3\na,r4\n" + longName.toUtf8()
              + ",r5\nletter,r6\nkept,r7\nB,r8\n");
    const Outcome r = run({QStringLiteral("build"), m_template, QStringLiteral("--csv"),
                           path(QStringLiteral("data.csv")), QStringLiteral("--out-dir"), m_dir.path(),
                           QStringLiteral("--name-column"), QStringLiteral("Company"),
                           QStringLiteral("--jobs"), QStringLiteral("3")});
    // Status 3 means some rows failed while the others were still written.
    EXPECT_EQ(r.status, 3) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("row 6: \"%1\" already exists").arg(path(QStringLiteral("letter.docx")))))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("row 7: \"%1\" already exists").arg(path(QStringLiteral("kept.docx")))));
    EXPECT_TRUE(r.err.trimmed().endsWith(QStringLiteral("2 of 8 rows failed.")));
    // The user's file keeps its content.
    EXPECT_EQ(bytes(path(QStringLiteral("kept.docx"))), "mine");

    // 125 letters of 2 bytes each, plus the 5 bytes of ".docx", make exactly 255; the cut keeps
    // whole characters.
    const QString cut = QString(125, QChar(0xE9)) + QStringLiteral(".docx");   // 255 bytes
    // Row 3 finds "A (row 3)" taken and becomes "A (row 3, 2)". Row 4's "a" clashes with "A" and
    // becomes "a (row 4)". Hidden files are listed too, so no temporary file may remain.
    QStringList expected = {"A (row 3).docx", "A (row 3, 2).docx", "A.docx", "B.docx",
                            "a (row 4).docx", "data.csv", "kept.docx", "letter.docx", cut};
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    EXPECT_EQ(textOf(path(QStringLiteral("A (row 3).docx"))), "A (row 3) and r2 at A (row 3).\r");
    EXPECT_EQ(textOf(path(QStringLiteral("A (row 3, 2).docx"))), "A and r3 at A.\r");
    EXPECT_EQ(textOf(path(cut)), longName + QStringLiteral(" and r5 at ") + longName + QStringLiteral(".\r"));
}

// A batch killed at any moment leaves whole documents under final names;
// only its hidden temporary files can be partial.
TEST_F(QuillmereFill, KilledBatchLeavesOnlyWholeDocuments)
{
    // 2000 rows, so the batch is still running when it is killed.
    QByteArray csv = "Company,Name\n";
    for (int i = 1; i <= 2000; ++i)
        csv += "Firm " + QByteArray::number(i) + ",Person " + QByteArray::number(i) + "\n";
    write(path(QStringLiteral("data.csv")), csv);
    const QDir out(path(QStringLiteral("out")));
    QProcess p;
    p.start(QStringLiteral(QM_BINARY_DIR "/bin/quillmere-fill"),
            {QStringLiteral("build"), m_template, QStringLiteral("--csv"), path(QStringLiteral("data.csv")),
             QStringLiteral("--out-dir"), out.path(), QStringLiteral("--name-column"),
             QStringLiteral("Company"), QStringLiteral("--jobs"), QStringLiteral("2")});
    ASSERT_TRUE(p.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    // Polls every 2 ms until 40 documents stand under final names, or 60 seconds pass.
    while (out.entryList(QDir::Files).size() < 40 && waited.elapsed() < 60000)
        QThread::msleep(2);
    // QProcess::kill sends SIGKILL, so the program has no chance to clean up.
    p.kill();
    p.waitForFinished();
    // CrashExit confirms the kill reached a process that was still running.
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit) << "the batch ended before it was killed";

    // Without QDir::Hidden the listing skips hidden temporary files, which may be partial.
    const QStringList made = out.entryList(QDir::Files);
    EXPECT_GE(made.size(), 40);
    for (const QString &name : made) {
        // "Firm 17.docx" gives "17.docx" after the first space, then "17" before the dot.
        const QString number = name.section(u' ', 1).section(u'.', 0, 0);
        QString text;
        // Every visible file must open as a document and hold its own row's text.
        EXPECT_NO_THROW(text = textOf(out.filePath(name))) << name.toStdString();
        EXPECT_EQ(text, QStringLiteral("Firm %1 and Person %1 at Firm %1.\r").arg(number)) << name.toStdString();
    }
}

// A result written over keeps the permissions of the file it replaces, as
// far as the umask allows.
TEST_F(QuillmereFill, ResultWrittenOverKeepsItsPermissions)
{
    // With umask 022, group and other write bits are removed from new files; the old mask is put
    // back at the end.
    const mode_t oldMask = ::umask(022);
    const QString out = path(QStringLiteral("out.docx"));
    const QStringList args = {QStringLiteral("build"), m_template, QStringLiteral("-o"), out};
    ASSERT_EQ(run(args).status, 0);
    struct Case {
        mode_t before;
        mode_t after;
    };
    // With no file, the new one gets 0666 masked to 0644. An existing file's mode is kept, but
    // 0666 still loses the bits the umask removes and becomes 0644.
    for (const Case c : {Case{0, 0644}, Case{0600, 0600}, Case{0640, 0640}, Case{0666, 0644}}) {
        // A "before" of 0 deletes the file, so the next run creates it anew.
        if (c.before)
            ASSERT_EQ(::chmod(QFile::encodeName(out).constData(), c.before), 0);
        else
            QFile::remove(out);
        EXPECT_EQ(run(args).status, 0);
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(out).constData(), &st), 0);
        // Only the permission bits are compared; a failure prints the starting mode in octal.
        EXPECT_EQ(st.st_mode & 07777, c.after) << std::oct << c.before;
    }
    ::umask(oldMask);
}

// The sample templates of the default catalog list their tags (their footers'
// too) and build with the sample profile of the shipped database, every tag
// filled.
TEST_F(QuillmereFill, SampleTemplatesFillFromTheSampleProfile)
{
    const QString db = path(QStringLiteral("qmere_db.db"));
    // Works on a copy, so runs cannot change the shipped database.
    ASSERT_TRUE(QFile::copy(QStringLiteral(QM_BINARY_DIR "/share/quillmere/qmere_db.db"), db));
    const QDir samples(QStringLiteral(QM_SOURCE_ROOT "/data/templates"));
    const QStringList files = samples.entryList(QDir::Files, QDir::Name);
    // The catalog must hold exactly these three files.
    ASSERT_EQ(files, QStringList({"Letter.docx", "Price offer.docx", "Service contract.rtf"}));
    for (const QString &file : files) {
        const QString sample = samples.filePath(file);
        const QByteArray before = bytes(sample);
        const Outcome tags = run({QStringLiteral("tags"), sample});
        ASSERT_EQ(tags.status, 0) << file.toStdString() << tags.err.toStdString();
        EXPECT_TRUE(tags.out.contains(QStringLiteral("{{Company}}"))) << file.toStdString();
        // Plain output is tab-separated: tag, name, occurrence, font and size. Website appears at
        // 8 pt in Liberation Sans.
        EXPECT_TRUE(tags.out.contains(QStringLiteral("{{Website}}\tWebsite\t1\t")
                                      + QStringLiteral("Liberation Sans\t8 pt")))
            << file.toStdString() << tags.out.toStdString();
        // Footer tags are listed with their story, "Footer 1".
        EXPECT_TRUE(tags.out.contains(QStringLiteral("Footer 1"))) << file.toStdString();

        const QString out = path(file);
        const Outcome built = run({QStringLiteral("build"), sample, QStringLiteral("-o"), out,
                                   QStringLiteral("--profile"), QStringLiteral("Sample"),
                                   QStringLiteral("--db"), db});
        ASSERT_EQ(built.status, 0) << file.toStdString() << built.err.toStdString();
        // No warnings means the sample profile fills every tag of every sample.
        EXPECT_TRUE(built.err.isEmpty()) << file.toStdString() << built.err.toStdString();
        const QString text = textOfEveryStory(out);
        // No "{{" is left in any story, headers and footers included.
        EXPECT_FALSE(text.contains(QStringLiteral("{{"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Northwind Supplies Ltd"))) << file.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Bright Desk Studio"))) << file.toStdString();
        EXPECT_EQ(bytes(sample), before);
    }
}

TEST_F(QuillmereFill, ErrorsExitWithOneLineAndWriteNothing)
{
    // JSON with a trailing comma, a .docx file that is plain text, and a CSV whose quote is never
    // closed.
    write(path(QStringLiteral("bad.json")), R"({"A": "1",})");
    write(path(QStringLiteral("notes.docx")), "plain text");
    write(path(QStringLiteral("open.csv")), "Name\n\"never closed\n");
    const QString out = path(QStringLiteral("out.docx"));
    struct Case {
        QStringList args;
        int status;
        QString message;
    };
    // Status 1 for a bad command line, 2 for a failure reading or writing files. Each case gives a
    // piece its message must contain, and a --shard value outside 1 <= K <= N is quoted back as
    // given.
    const QList<Case> cases = {
        {{}, 1, QStringLiteral("Usage:")},
        {{QStringLiteral("frobnicate")}, 1, QStringLiteral("unknown command")},
        {{QStringLiteral("build"), m_template}, 1, QStringLiteral("-o OUT")},
        {{QStringLiteral("build"), m_template, QStringLiteral("-o"), path(QStringLiteral("o.txt"))},
         1, QStringLiteral(".docx or .rtf or .pdf")},
        {{QStringLiteral("build"), m_template, QStringLiteral("--set"), QStringLiteral("v"),
          QStringLiteral("-o"), out},
         1, QStringLiteral("NAME=VALUE")},
        {{QStringLiteral("build"), path(QStringLiteral("missing.docx")), QStringLiteral("-o"), out},
         2, path(QStringLiteral("missing.docx"))},
        {{QStringLiteral("tags"), path(QStringLiteral("notes.docx"))}, 2,
         QStringLiteral("not a .docx, .rtf or .doc")},
        {{QStringLiteral("build"), m_template, QStringLiteral("--values"),
          path(QStringLiteral("bad.json")), QStringLiteral("-o"), out},
         2, path(QStringLiteral("bad.json"))},
        {{QStringLiteral("build"), m_template, QStringLiteral("-o"),
          path(QStringLiteral("no/such/dir/out.docx"))},
         2, path(QStringLiteral("no/such/dir/out.docx"))},
        {{QStringLiteral("build"), m_template, QStringLiteral("-o"), m_template}, 2,
         QStringLiteral("template")},
        {{QStringLiteral("preview"), m_template, QStringLiteral("-o"), out}, 1,
         QStringLiteral(".rtf")},
        {{QStringLiteral("build"), m_template, QStringLiteral("--csv"), path(QStringLiteral("open.csv")),
          QStringLiteral("--out-dir"), path(QStringLiteral("batch"))},
         2, QStringLiteral("not closed")},
        {{QStringLiteral("build"), m_template, QStringLiteral("--csv"), path(QStringLiteral("bad.json")),
          QStringLiteral("--out-dir"), path(QStringLiteral("batch")), QStringLiteral("--name-column"),
          QStringLiteral("Nope")},
         2, QStringLiteral("no column named \"Nope\"")},
        {{QStringLiteral("build"), m_template, QStringLiteral("--csv"), path(QStringLiteral("open.csv")),
          QStringLiteral("--out-dir"), path(QStringLiteral("batch")), QStringLiteral("--shard"),
          QStringLiteral("0/2")},
         1, QStringLiteral("--shard needs K/N with 1 <= K <= N, not \"0/2\"")},
        {{QStringLiteral("build"), m_template, QStringLiteral("--csv"), path(QStringLiteral("open.csv")),
          QStringLiteral("--out-dir"), path(QStringLiteral("batch")), QStringLiteral("--shard"),
          QStringLiteral("3/2")},
         1, QStringLiteral("--shard needs K/N with 1 <= K <= N, not \"3/2\"")},
        {{QStringLiteral("build"), m_template, QStringLiteral("--csv"), path(QStringLiteral("open.csv")),
          QStringLiteral("--out-dir"), path(QStringLiteral("batch")), QStringLiteral("--shard"),
          QStringLiteral("1/0")},
         1, QStringLiteral("--shard needs K/N with 1 <= K <= N, not \"1/0\"")},
        {{QStringLiteral("build"), m_template, QStringLiteral("--csv"), path(QStringLiteral("open.csv")),
          QStringLiteral("--out-dir"), path(QStringLiteral("batch")), QStringLiteral("--shard"),
          QStringLiteral("2")},
         1, QStringLiteral("--shard needs K/N with 1 <= K <= N, not \"2\"")},
        {{QStringLiteral("build"), m_template, QStringLiteral("--csv"), path(QStringLiteral("open.csv")),
          QStringLiteral("--out-dir"), path(QStringLiteral("batch")), QStringLiteral("--shard"),
          QStringLiteral("a/b")},
         1, QStringLiteral("--shard needs K/N with 1 <= K <= N, not \"a/b\"")},
        {{QStringLiteral("build"), m_template, QStringLiteral("--csv"), path(QStringLiteral("open.csv")),
          QStringLiteral("--out-dir"), path(QStringLiteral("batch")), QStringLiteral("--shard"),
          QStringLiteral("1/2/3")},
         1, QStringLiteral("--shard needs K/N with 1 <= K <= N, not \"1/2/3\"")},
        {{QStringLiteral("build"), m_template, QStringLiteral("--csv"), path(QStringLiteral("open.csv")),
          QStringLiteral("--out-dir"), path(QStringLiteral("batch")), QStringLiteral("--shard"),
          QStringLiteral("-1/2")},
         1, QStringLiteral("--shard needs K/N with 1 <= K <= N, not \"-1/2\"")},
        {{QStringLiteral("build"), m_template, QStringLiteral("--csv"), path(QStringLiteral("open.csv")),
          QStringLiteral("--out-dir"), path(QStringLiteral("batch")), QStringLiteral("--shard"),
          QStringLiteral("1/99999999999")},
         1, QStringLiteral("--shard needs K/N with 1 <= K <= N, not \"1/99999999999\"")},
        {{QStringLiteral("build"), m_template, QStringLiteral("-o"), out, QStringLiteral("--shard"),
          QStringLiteral("1/2")},
         1, QStringLiteral("--shard needs --csv")},
        {{QStringLiteral("build"), m_template, QStringLiteral("-o"), out, QStringLiteral("--jobs"),
          QStringLiteral("2")},
         1, QStringLiteral("--jobs needs --csv")},
        {{QStringLiteral("build"), m_template, QStringLiteral("--csv"), path(QStringLiteral("open.csv")),
          QStringLiteral("--out-dir"), path(QStringLiteral("batch")), QStringLiteral("--jobs"),
          QStringLiteral("0")},
         1, QStringLiteral("--jobs needs a number of at least 1, not \"0\"")},
        {{QStringLiteral("build"), m_template, QStringLiteral("--csv"), path(QStringLiteral("open.csv")),
          QStringLiteral("--out-dir"), path(QStringLiteral("batch")), QStringLiteral("--jobs"),
          QStringLiteral("two")},
         1, QStringLiteral("--jobs needs a number of at least 1, not \"two\"")},
    };
    for (const Case &c : cases) {
        const Outcome r = run(c.args);
        const std::string args = c.args.join(u' ').toStdString();
        EXPECT_EQ(r.status, c.status) << args << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << args << "\n" << r.err.toStdString();
        // Warnings may come first; the error is one line of its own.
        if (c.status == 2)
            EXPECT_TRUE(r.err.trimmed().split(u'\n').last().contains(c.message)) << args;
        // Errors never print to standard output.
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_FALSE(QFile::exists(out)) << args;
    }
    // Only the files the test wrote remain, and no hidden temporary file.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"bad.json", "letter.docx", "notes.docx", "open.csv"}));
    // A refused batch does not create its output folder.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("batch"))));
}

// Pipes and devices named as template, table or values are refused at once;
// nobody writes to the pipe, so reading it would wait for ever.
TEST_F(QuillmereFill, PipesAndDevicesAreRefusedNotWaitedFor)
{
    const QString fifo = path(QStringLiteral("pipe"));
    // A pipe with no writer: reading it would wait for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // /dev/zero never ends, so reading it would never finish either.
    const QString zero = QStringLiteral("/dev/zero");
    const QString batch = path(QStringLiteral("batch"));
    const QList<QStringList> cases = {
        {QStringLiteral("tags"), fifo},
        {QStringLiteral("tags"), zero},
        {QStringLiteral("build"), m_template, QStringLiteral("--values"), fifo, QStringLiteral("-o"),
         path(QStringLiteral("out.docx"))},
        {QStringLiteral("build"), m_template, QStringLiteral("--csv"), fifo, QStringLiteral("--out-dir"), batch},
        {QStringLiteral("build"), m_template, QStringLiteral("--csv"), zero, QStringLiteral("--out-dir"), batch},
    };
    for (const QStringList &args : cases) {
        const Outcome r = run(args);
        // The message quotes the refused path, followed by "it is a" and the kind of file.
        const QString named = args.contains(zero) ? zero : fifo;
        EXPECT_EQ(r.status, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("\"%1\": it is a").arg(named))) << r.err.toStdString();
    }

    // A settings file that is a pipe is set aside for the session with a warning.
    const QString settings = m_settings.registryPath();
    // The settings folder must exist before a pipe can take the settings file's place.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(settings).path()));
    QFile::remove(settings);
    ASSERT_EQ(::mkfifo(QFile::encodeName(settings).constData(), 0600), 0);
    const Outcome r = run({QStringLiteral("tags"), m_template});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("it is a pipe (FIFO), not a regular file"))) << r.err.toStdString();
    // The tags command still runs normally and prints its three lines.
    EXPECT_EQ(r.out.count(u'\n'), 3);
}

TEST_F(QuillmereFill, EmptyTagNamesPageBreaksAndTemplatesWithoutTags)
{
    const QString t = path(QStringLiteral("empty-name.docx"));
    // "{{}}" is a tag with an empty name, which "--set =E" fills.
    ASSERT_TRUE(fixtures::writeDocx(t, fixtures::para(QStringLiteral("[{{}}] {{A}}"))));
    const Outcome r = run({QStringLiteral("build"), t, QStringLiteral("-o"), path(QStringLiteral("out.docx")),
                           QStringLiteral("--set"), QStringLiteral("=E"), QStringLiteral("--set"),
                           QStringLiteral("A=one\ftwo")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    // A "\f" page break in a value stays "\f" in the result, and the empty-named tag and A are
    // both filled without warnings.
    EXPECT_EQ(textOf(path(QStringLiteral("out.docx"))), "[E] one\ftwo\r");

    const QString plain = path(QStringLiteral("plain.docx"));
    ASSERT_TRUE(fixtures::writeDocx(plain, fixtures::para(QStringLiteral("No tags here."))));
    for (const QStringList &args : {QStringList{QStringLiteral("tags"), plain},
                                    QStringList{QStringLiteral("tags"), plain, QStringLiteral("--json")}}) {
        const Outcome tags = run(args);
        EXPECT_EQ(tags.status, 0);
        EXPECT_EQ(tags.err.trimmed(), "quillmere-fill: warning: In this document are not found labels.");
        // A template without tags exits 0 with a warning. JSON output is "[]"; plain output is
        // nothing.
        EXPECT_EQ(tags.out, args.size() == 3 ? "[]\n" : "");
    }
}

TEST_F(QuillmereFill, TagsSaysWhereTheScanStoppedEarly)
{
    const QString stray = path(QStringLiteral("stray.docx"));
    // The stray "}}" starts at position 12, counting from 1, and the scan stops there, so {{B}} is
    // never found.
    ASSERT_TRUE(fixtures::writeDocx(stray, fixtures::para(QStringLiteral("{{A}} oops }} {{B}}"))));
    const Outcome tags = run({QStringLiteral("tags"), stray});
    EXPECT_EQ(tags.status, 0);
    // Only {{A}} is listed.
    EXPECT_EQ(tags.out.count(u'\n'), 1);
    EXPECT_TRUE(tags.err.contains(QStringLiteral(
        "quillmere-fill: warning: Main text, position 12: the search for tags stopped at \"}}\"")))
        << tags.err.toStdString();
    EXPECT_TRUE(tags.err.contains(QStringLiteral("(in \"{{A}} oops }} {{B}} \")")));
}

TEST_F(QuillmereFill, BuildWritesPdfThroughLibreOffice)
{
    // PDF output needs LibreOffice's soffice; without it the test is skipped.
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    const Outcome r = run({QStringLiteral("build"), m_template, QStringLiteral("-o"),
                           path(QStringLiteral("out.pdf")), QStringLiteral("--set"),
                           QStringLiteral("Name=N")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(bytes(path(QStringLiteral("out.pdf"))).startsWith("%PDF"));
}

TEST_F(QuillmereFill, ResultsInTheOtherFormatAreWholeDocuments)
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    // .docx to .rtf keeps the header the main story does not hold.
    fixtures::DocxFixture docx;
    // The second paragraph carries the section properties, whose header reference rIdH points to
    // word/header1.xml.
    docx.body = fixtures::para(QStringLiteral("Dear {{A}}"))
        + QStringLiteral(R"(<w:p><w:pPr><w:sectPr><w:headerReference w:type="default" r:id="rIdH"/></w:sectPr></w:pPr></w:p>)");
    docx.relationships = QStringLiteral(
        R"(<Relationship Id="rIdH" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/header" Target="header1.xml"/>)");
    docx.overrides = QStringLiteral(
        R"(<Override PartName="/word/header1.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml"/>)");
    docx.parts = {{QStringLiteral("word/header1.xml"),
                   QByteArray(R"(<w:hdr xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:p><w:r><w:t>Letterhead</w:t></w:r></w:p></w:hdr>)")}};
    const QString t = path(QStringLiteral("headed.docx"));
    ASSERT_TRUE(docx.write(t));
    const Outcome toRtf = run({QStringLiteral("build"), t, QStringLiteral("-o"), path(QStringLiteral("out.rtf")),
                               QStringLiteral("--set"), QStringLiteral("A=Ann")});
    ASSERT_EQ(toRtf.status, 0) << toRtf.err.toStdString();
    const QByteArray rtf = bytes(path(QStringLiteral("out.rtf")));
    // The RTF keeps a \header group with the header's text, which the main story does not hold.
    EXPECT_TRUE(rtf.contains("\\header")) << rtf.left(2000).constData();
    EXPECT_TRUE(rtf.contains("Letterhead"));
    // The main story begins with the filled greeting.
    EXPECT_TRUE(textOf(path(QStringLiteral("out.rtf"))).startsWith(QStringLiteral("Dear Ann\r")));

    // .rtf to .docx is no longer refused.
    const QString r = path(QStringLiteral("headed.rtf"));
    // In RTF, "\{" and "\}" are literal braces, so the body reads "Dear {{A}}".
    write(r, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\header Letterhead\\par}\\pard Dear \\{\\{A\\}\\}\\par}");
    const Outcome toDocx = run({QStringLiteral("build"), r, QStringLiteral("-o"), path(QStringLiteral("out.docx")),
                                QStringLiteral("--set"), QStringLiteral("A=Ann")});
    ASSERT_EQ(toDocx.status, 0) << toDocx.err.toStdString();
    // Only the main story is read back; the RTF header is not part of it.
    EXPECT_EQ(textOf(path(QStringLiteral("out.docx"))), "Dear Ann\r");
}

TEST_F(QuillmereFill, PreviewWritesTheRtfCopy)
{
    const Outcome r = run({QStringLiteral("preview"), m_template, QStringLiteral("-o"),
                       path(QStringLiteral("p.rtf"))});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // preview writes the template as RTF with every tag left in place.
    EXPECT_EQ(textOf(path(QStringLiteral("p.rtf"))), "{{Company}} and {{Name}} at {{Company}}.\r");
}

} // namespace
