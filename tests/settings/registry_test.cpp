/*
 * Tests TRegistry, a per-user settings store kept as a text file in the layout of a registry
 * export, and RegistryData, which parses and writes that text. Single-process tests cover the file
 * layout and round trips of awkward strings. They also cover case-insensitive names kept in
 * first-written order, type and lookup errors, files that fail to parse or cannot be reached, a
 * full disk, the key-depth limit and large files. The cross-process tests start this same test
 * binary as helper processes through RegistryChild.Work, selected by QM_REGISTRY_CHILD, to check
 * concurrent writers and a writer killed mid-write.
 */
#include "settings/registry.h"
#include "support/scripted_prompt.h"
#include "support/small_disk.h"
#include "support/temp_settings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <cstdio>

#include <functional>

namespace {

// An empty result for an unreadable file lets byte comparisons fail instead of throwing.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates missing parent folders first; a failing ASSERT_TRUE ends only this helper, not the
// calling test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(Registry, FileHasTheRegExportLayout)
{
    TempSettings settings(false);
    TRegistry reg;
    // The default file lives under the settings home set up by TempSettings.
    EXPECT_EQ(reg.FilePath(), settings.configHome() + "/quillmere/registry.reg");
    // A leading backslash names a key from the root, and true creates it if it is absent.
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\qmere", true));
    reg.WriteString("DBPath", "C:\\a \"b\"");
    reg.WriteInteger("MergeTags", 1);
    // Without a leading backslash the path continues from the open key; CurrentPath shows the
    // result without a leading backslash.
    ASSERT_TRUE(reg.OpenKey("Catalogs", true));   // relative to the open key
    EXPECT_EQ(reg.CurrentPath(), "SOFTWARE\\qmere\\Catalogs");
    reg.WriteString("templates", "/x/templates");
    // Every ancestor key gets its own section, even SOFTWARE with no values, each preceded by a
    // blank line. Backslashes and quotes in strings are escaped, and integers are written as dword
    // with eight hex digits.
    EXPECT_EQ(readFile(reg.FilePath()),
              "Windows Registry Editor Version 5.00\n"
              "\n[HKEY_CURRENT_USER\\SOFTWARE]\n"
              "\n[HKEY_CURRENT_USER\\SOFTWARE\\qmere]\n"
              "\"DBPath\"=\"C:\\\\a \\\"b\\\"\"\n"
              "\"MergeTags\"=dword:00000001\n"
              "\n[HKEY_CURRENT_USER\\SOFTWARE\\qmere\\Catalogs]\n"
              "\"templates\"=\"/x/templates\"\n");
}

TEST(Registry, ValuesSurviveTheFileWhateverTheirText)
{
    TempSettings settings(false);
    // Empty, escape-heavy, multi-line, control-character, non-ASCII, embedded-NUL, space-padded
    // and surrogate strings must each read back exactly.
    const QStringList texts = {"", "plain", "back\\slash\\", "\"quoted\"", "a=b;c",
                               "\nline\nbreak\r\nand \\ \"", "tab\tend ", "Größe 😀 ü",
                               QString("nul") + QChar(0) + "inside", "  spaces  ", "\\\"",
                               QString("lone ") + QChar(0xD800) + QChar(0xDFFF) + QChar(0xDC00)};
    {
        TRegistry writer;
        ASSERT_TRUE(writer.OpenKey("\\SOFTWARE\\qmere\\Texts", true));
        for (qsizetype i = 0; i < texts.size(); ++i)
            writer.WriteString("v" + QString::number(i), texts[i]);
        // Values may hold line breaks, but a value name may not, so this write throws.
        EXPECT_THROW(writer.WriteString("two\nlines", "x"), ERegistryException);
        // The extremes of a signed 32-bit value must survive the dword form.
        writer.WriteInteger("min", std::numeric_limits<qint32>::min());
        writer.WriteInteger("minus one", -1);
    }
    TRegistry reader;
    TRegistry &reg = reader;
    // Key and value names are found in any case.
    ASSERT_TRUE(reader.OpenKey("\\software\\QMERE\\texts", false));
    QStringList names;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        names << "v" + QString::number(i);
        EXPECT_EQ(reader.ReadString(names.last()), texts[i]) << i;
    }
    EXPECT_EQ(reader.ReadInteger("MIN"), std::numeric_limits<qint32>::min());
    EXPECT_EQ(reader.ReadInteger("minus one"), -1);
    // Names come back in the order they were first written.
    EXPECT_EQ(reg.GetValueNames(), names + QStringList({"min", "minus one"}));
}

TEST(Registry, NamesIgnoreCaseAndKeepFirstWrittenOrder)
{
    TempSettings settings(false);
    TRegistry reg;
    // Without the create flag a missing key is not opened.
    EXPECT_FALSE(reg.OpenKey("\\SOFTWARE\\qmere\\Recent", false));
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\qmere\\Recent", true));
    for (const char *name : {"b", "A", "c"})
        reg.WriteString(name, name);
    reg.WriteString("a", "again");    // keeps its place and its spelling
    reg.WriteInteger("B", 7);         // a new type, same place
    // The rewrites of a and B changed neither the order nor the first spelling.
    EXPECT_EQ(reg.GetValueNames(), (QStringList{"b", "A", "c"}));
    EXPECT_EQ(reg.ReadString("A"), "again");
    EXPECT_TRUE(reg.ValueExists("C"));
    EXPECT_TRUE(reg.KeyExists("\\software\\QMERE"));
    // DeleteValue reports whether a value was removed, so a second delete under another case
    // returns false.
    EXPECT_TRUE(reg.DeleteValue("C"));
    EXPECT_FALSE(reg.DeleteValue("c"));
    // c was already last, so re-adding it shows no move; b, deleted and re-added, goes to the end.
    reg.WriteString("c", "last");
    EXPECT_EQ(reg.GetValueNames(), (QStringList{"b", "A", "c"}));
    reg.DeleteValue("b");
    reg.WriteString("b", "moved");
    EXPECT_EQ(reg.GetValueNames(), (QStringList{"A", "c", "b"}));
}

TEST(Registry, WrongTypesAndMissingValues)
{
    TempSettings settings(false);
    TRegistry reg;
    EXPECT_THROW(reg.ReadString("x"), ERegistryException);   // no key open
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\qmere", true));
    reg.WriteString("text", "1");
    reg.WriteInteger("number", 1);
    // A missing string reads as empty, but a missing integer throws with the message checked
    // below.
    EXPECT_EQ(reg.ReadString("missing"), "");
    try {
        reg.ReadInteger("missing");
        ADD_FAILURE();
    } catch (const ERegistryException &e) {
        EXPECT_EQ(e.message(), "Failed to get data for 'missing'");
    }
    try {
        reg.ReadInteger("text");
        ADD_FAILURE();
    } catch (const ERegistryException &e) {
        EXPECT_EQ(e.message(), "Invalid data type for 'text'");
    }
    // A type mismatch throws in both directions.
    EXPECT_THROW(reg.ReadString("number"), ERegistryException);
}

TEST(Registry, ReadsWhatAnotherWriterStored)
{
    TempSettings settings(false);
    // Two instances open the same key, and each read must see the other's latest write.
    TRegistry first, second;
    ASSERT_TRUE(first.OpenKey("\\SOFTWARE\\qmere", true));
    ASSERT_TRUE(second.OpenKey("\\SOFTWARE\\qmere", false));
    for (int i = 0; i < 20; ++i) {
        first.WriteInteger("n", i);
        ASSERT_EQ(second.ReadInteger("n"), i);
        second.WriteString("s" + QString::number(i), "x");   // read-modify-write keeps "n"
        ASSERT_EQ(first.ReadInteger("n"), i);
    }
    // n plus the twenty s names gives 21.
    EXPECT_EQ(first.GetValueNames().size(), 21);
}

// Files a user or a crash could leave behind, each kept aside and reported.
TEST(Registry, UnparsableFileIsKeptAsideAndReported)
{
    TempSettings settings(false);
    const QByteArray header = "Windows Registry Editor Version 5.00\n";
    // Each entry breaks the format in one way, from an empty file and a wrong header to malformed
    // values and a key path with an empty segment.
    const QByteArray garbage[] = {
        QByteArray(),
        QByteArray("\x00\x01\xFF garbage", 11),
        "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE]\n",
        header + "\"DBPath\"=\"before any key\"\n",
        header + "[HKEY_LOCAL_MACHINE\\SOFTWARE]\n",
        header + "[HKEY_CURRENT_USER\\SOFTWARE\\qmere]\n\"DBPath\"=\"unterminated\n",
        header + "[HKEY_CURRENT_USER\\SOFTWARE\\qmere]\n\"a\"=\"bad \\n escape\"\n",
        header + "[HKEY_CURRENT_USER\\SOFTWARE\\qmere]\n\"MergeTags\"=dword:1\n",
        header + "[HKEY_CURRENT_USER\\SOFTWARE\\qmere]\n\"b\"=hex(2):41,zz\n",
        header + "[HKEY_CURRENT_USER\\SOFTWARE\\qmere]\n\"b\"=hex(:41,00\n",
        header + "[HKEY_CURRENT_USER\\SOFTWARE\\qmere]\n\"b\"=qword:1\n",
        header + "[HKEY_CURRENT_USER\\SOFTWARE\\qmere]\n\"s\"=hex(1):41,00,\\\n",
        header + "[HKEY_CURRENT_USER\\SOFTWARE\\qmere]\n\"s\"=\"\xC3\x28\"\n",
        header + "[HKEY_CURRENT_USER\\SOFTWARE\\\\qmere]\n",
    };
    int n = 0;
    for (const QByteArray &bytes : garbage) {
        ++n;
        // The same default file is overwritten each round, while earlier aside copies stay.
        const QString path = TRegistry::defaultFilePath();
        writeFile(path, bytes);
        ScriptedPrompt prompt;
        TRegistry reg;
        // Opening still succeeds; the store starts empty, so DBPath is absent.
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\qmere", true)) << n;
        EXPECT_FALSE(reg.ValueExists("DBPath"));
        // The first aside copy is .bad. With earlier ones still present, round n expects .bad.n,
        // so no copy is overwritten.
        const QString aside = path + (n == 1 ? QString(".bad") : ".bad." + QString::number(n));
        // The aside copy holds the original bytes unchanged.
        EXPECT_EQ(readFile(aside), bytes) << n;
        ASSERT_EQ(prompt.messages().size(), 1) << n;
        EXPECT_EQ(prompt.messages()[0].icon, PromptIcon::Warning);
        EXPECT_TRUE(prompt.texts()[0].contains(aside)) << prompt.texts()[0].toStdString();
        reg.WriteString("DBPath", "fresh");   // the program goes on and writes anew
        TRegistry again;
        ASSERT_TRUE(again.OpenKey("\\SOFTWARE\\qmere", false));
        EXPECT_EQ(again.ReadString("DBPath"), "fresh");
        // Writing the fresh file raised no second warning.
        EXPECT_EQ(prompt.messages().size(), 1);
    }
}

TEST(Registry, HandWrittenFileIsRead)
{
    TempSettings settings(false);
    // Accepted variations include CRLF line ends and a comment line. They also include spaces
    // around a quoted name and its =, a hex(1) value continued on the next line, and @ for the
    // unnamed value.
    writeFile(TRegistry::defaultFilePath(),
              "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n"
              "; a comment\r\n"
              "[HKEY_CURRENT_USER\\SOFTWARE\\qmere\\Catalogs]\r\n"
              "  \"Letters\" = \"/srv/letters\"  \r\n"
              "\"Two lines\"=hex(1):41,00,0a,00,\\\r\n  42,00,00,00\r\n"
              "@=dword:FFFFFFFF\r\n");
    ScriptedPrompt prompt;
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\qmere\\Catalogs", false));
    EXPECT_EQ(reg.GetValueNames(), (QStringList{"Letters", "Two lines", ""}));
    EXPECT_EQ(reg.ReadString("letters"), "/srv/letters");
    EXPECT_EQ(reg.ReadString("Two lines"), "A\nB");
    // dword:FFFFFFFF reads back as -1, its signed 32-bit reading.
    EXPECT_EQ(reg.ReadInteger(""), -1);
    EXPECT_TRUE(prompt.messages().isEmpty());
}

TEST(Registry, ValueTypesItDoesNotInterpretAreKeptAndWrittenBack)
{
    TempSettings settings(false);
    // Types the store does not interpret, including an upper-case HEX marker, a continuation line
    // and an empty hex value.
    const QByteArray kept =
        "\"Binary\"=hex:00,ff,10\n"
        "\"Expand\"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,\\\n"
        "  00,00\n"
        "\"Multi\"=HEX(7):41,00,00,00,00,00\n"
        "\"Quad\"=hex(b):01,00,00,00,00,00,00,00\n"
        "\"Empty\"=hex:\n";
    writeFile(TRegistry::defaultFilePath(),
              "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\SOFTWARE\\qmere]\n"
              "\"DBPath\"=\"/data/profiles.db\"\n" + kept);
    ScriptedPrompt prompt;
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\qmere", false));
    EXPECT_EQ(reg.ReadString("DBPath"), "/data/profiles.db");
    EXPECT_EQ(reg.GetValueNames(), (QStringList{"DBPath", "Binary", "Expand", "Multi", "Quad", "Empty"}));
    // Kept values can't be read as text or as an integer.
    EXPECT_THROW(reg.ReadString("Expand"), ERegistryException);
    EXPECT_THROW(reg.ReadInteger("Quad"), ERegistryException);

    reg.WriteInteger("MergeTags", 1);
    // The untouched values are written back byte for byte in their place, with the new value
    // appended after them.
    EXPECT_TRUE(readFile(reg.FilePath()).contains("\"DBPath\"=\"/data/profiles.db\"\n" + kept
                                                  + "\"MergeTags\"=dword:00000001\n"))
        << readFile(reg.FilePath()).toStdString();
    EXPECT_TRUE(prompt.messages().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(reg.FilePath() + ".bad"));
}

// Each way the settings file can be out of reach: the program goes on in
// memory and says so once, naming the file.
TEST(Registry, AFileOutOfReachNeverStopsTheProgram)
{
    // Two ways to make the file unreachable: a plain file where its folder should be, and a folder
    // at the file's own path.
    const std::function<void(const QString &)> blockers[] = {
        [](const QString &file) {   // its folder cannot be made
            writeFile(QFileInfo(file).absolutePath(), "a file where the folder belongs");
        },
        [](const QString &file) {   // it cannot be opened
            QDir().mkpath(file);
        },
    };
    for (const auto &block : blockers) {
        TempSettings settings(false);
        block(TRegistry::defaultFilePath());
        ScriptedPrompt prompt;
        // Two instances share one warning, so other's write must not add a second message.
        TRegistry reg, other;
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\qmere", true));
        reg.WriteString("DBPath", "/kept/for/the/session.db");
        reg.WriteInteger("MergeTags", 1);
        // Writes, reads and deletes all keep working from memory.
        EXPECT_EQ(reg.ReadString("DBPath"), "/kept/for/the/session.db");
        EXPECT_EQ(reg.ReadInteger("MergeTags"), 1);
        EXPECT_TRUE(reg.DeleteValue("MergeTags"));
        EXPECT_FALSE(reg.ValueExists("MergeTags"));
        ASSERT_TRUE(other.OpenKey("\\SOFTWARE\\qmere", true));
        other.WriteString("LeftBracket", "<<");

        ASSERT_EQ(prompt.messages().size(), 1) << prompt.texts().join("\n").toStdString();
        EXPECT_EQ(prompt.messages()[0].icon, PromptIcon::Warning);
        EXPECT_TRUE(prompt.texts()[0].contains(reg.FilePath())) << prompt.texts()[0].toStdString();
        EXPECT_TRUE(prompt.texts()[0].contains("will not be kept"));
    }
}

// Room for the lock file but not for the new settings: the file keeps what
// it had and the change stays in memory, with a warning.
TEST(Registry, AFullDiskKeepsTheFileWhole)
{
    // SmallDisk mounts a tiny filesystem, and the test skips where that isn't allowed.
    SmallDisk disk;
    if (!disk.isMounted())
        GTEST_SKIP() << "a small tmpfs cannot be mounted here (it needs root)";
    const QString file = disk.path() + "/registry.reg";
    ScriptedPrompt prompt;
    // An explicit path puts the file on the small disk.
    TRegistry reg(file);
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\qmere", true));
    reg.WriteString("DBPath", "/home/u/profiles.db");
    const QByteArray before = readFile(file);
    // After this fill the larger file can no longer be written.
    disk.fill(4096);
    reg.WriteString("Notes", QString(8192, 'n'));
    // The earlier content survives whole, so the failed write replaced none of it.
    EXPECT_EQ(readFile(file), before);
    // The new value still reads back for this session.
    EXPECT_EQ(reg.ReadString("Notes"), QString(8192, 'n'));
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_TRUE(prompt.texts()[0].contains("cannot be written")) << prompt.texts()[0].toStdString();
}

TEST(Registry, DeepKeysAreReadPromptlyUpToTheRegistryLimit)
{
    const QByteArray header = "Windows Registry Editor Version 5.00\n";
    for (const int depth : {40, 512, 513}) {
        const QByteArray text = header + "[HKEY_CURRENT_USER" + QByteArray("\\k").repeated(depth) + "]\n";
        QString error;
        const std::optional<RegistryData> data = RegistryData::fromRegFile(text, error);
        if (depth > 512) {
            EXPECT_FALSE(data);
            EXPECT_EQ(error, "line 2: a key nested deeper than 512 levels");
            continue;
        }
        ASSERT_TRUE(data) << error.toStdString();
        // Each level is one key, so every ancestor is created once and HKEY_CURRENT_USER itself is
        // not counted.
        EXPECT_EQ(data->keys().size(), depth);   // each parent once
        // Writing the data out and parsing it again gives equal data.
        EXPECT_EQ(RegistryData::fromRegFile(data->toRegFile(), error), data);
    }
}

TEST(Registry, ManyKeysAndValuesAreFoundByAnyCaseOfTheirName)
{
    // 20000 values go under Big and 20000 keys under Keys; with Big, Keys and the non-ASCII key
    // that makes count + 3 keys.
    constexpr int count = 20000;
    QByteArray text = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Big]\n";
    for (int i = 0; i < count; ++i)
        text += "\"V" + QByteArray::number(i) + "\"=\"" + QByteArray::number(i) + "\"\n";
    for (int i = 0; i < count; ++i)
        text += "[HKEY_CURRENT_USER\\Keys\\K" + QByteArray::number(i) + "]\n";
    text += "[HKEY_CURRENT_USER\\\xc3\x84rger]\n";   // "Ärger"
    QString error;
    std::optional<RegistryData> data = RegistryData::fromRegFile(text, error);
    ASSERT_TRUE(data) << error.toStdString();
    EXPECT_EQ(data->keys().size(), count + 3);
    // Lookups ignore case, also beyond ASCII, and a name one past the last key is not found.
    EXPECT_TRUE(data->key({"keys", "k19999"}));
    EXPECT_TRUE(data->key({QStringLiteral("\u00e4RGER")}));
    EXPECT_FALSE(data->key({"Keys", "K20000"}));

    RegistryKey *big = data->key({"BIG"});
    ASSERT_TRUE(big);
    ASSERT_EQ(big->values().size(), count);
    EXPECT_EQ(big->value("v12345")->text, "12345");
    // Removing a value keeps every later one reachable under its own name.
    EXPECT_TRUE(big->removeValue("V100"));
    EXPECT_FALSE(big->value("V100"));
    EXPECT_EQ(big->value("v101")->text, "101");
    EXPECT_EQ(big->value("V19999")->text, "19999");
    // Setting a new name appends it at the end.
    big->setValue({"v100", RegistryValue::Type::String, "back", 0});
    EXPECT_EQ(big->values().last().name, "v100");
    // The changed data still round-trips through text.
    EXPECT_EQ(RegistryData::fromRegFile(data->toRegFile(), error), data);
}

// The child side of the tests below: runs only when the parent starts this
// program with QM_REGISTRY_CHILD set.
TEST(RegistryChild, Work)
{
    // The role picks the work: writer:<prefix> writes 40 values named after its prefix, and
    // endless keeps writing until killed.
    const QString role = qEnvironmentVariable("QM_REGISTRY_CHILD");
    if (role.isEmpty())
        GTEST_SKIP() << "runs as a helper process only";
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\qmere", true));
    if (role.startsWith("writer:")) {
        const QString prefix = role.mid(7);
        for (int i = 0; i < 40; ++i)
            reg.WriteString(prefix + QString::number(i), prefix);
    } else if (role == "endless") {
        const QString bulk(200000, u'x');
        // bulk is written before counter in each round, so a kill between the two leaves bulk one
        // step ahead; the parent accepts exactly these two states.
        for (int i = 1;; ++i) {
            reg.WriteString("bulk", bulk + QString::number(i));
            reg.WriteInteger("counter", i);
            if (i == 1) {
                std::fputs("written\n", stdout);   // the parent kills only after a whole write
                std::fflush(stdout);
            }
        }
    }
}

// Re-runs this test binary limited to RegistryChild.Work, with this process's environment plus the
// role. stderr passes through while stdout stays readable for the "written" line, and the parent
// QObject deletes the QProcess.
QProcess *startChild(const QString &role, QObject *parent)
{
    auto *child = new QProcess(parent);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QM_REGISTRY_CHILD", role);
    child->setProcessEnvironment(env);
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child->start(QCoreApplication::applicationFilePath(),
                 {"--gtest_filter=RegistryChild.Work", "--gtest_brief=1"});
    return child;
}

TEST(Registry, ConcurrentWritersBothKeepTheirValues)
{
    TempSettings settings(false);
    QObject owner;
    const QStringList prefixes = {"first", "second", "third"};
    QList<QProcess *> children;
    // All three start before any is waited on, so their writes overlap.
    for (const QString &prefix : prefixes)
        children << startChild("writer:" + prefix, &owner);
    for (QProcess *child : children) {
        ASSERT_TRUE(child->waitForFinished(60000));
        EXPECT_EQ(child->exitCode(), 0);
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\qmere", false));
    // Three writers times 40 values means no writer's values were lost to another's.
    EXPECT_EQ(reg.GetValueNames().size(), 40 * prefixes.size());
    for (const QString &prefix : prefixes)
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ(reg.ReadString(prefix + QString::number(i)), prefix);
}

TEST(Registry, WriterKilledMidWriteLeavesAWholeFile)
{
    TempSettings settings(false);
    QObject owner;
    int lastCounter = 0;
    // Eight rounds with kill delays from 20 to 279 ms land at different points of the writer's
    // cycle, and the settings file carries over between rounds.
    for (int round = 0; round < 8; ++round) {
        QProcess *child = startChild("endless", &owner);
        ASSERT_TRUE(child->waitForStarted());
        // A loaded machine can take longer to start the writer than to run it.
        ASSERT_TRUE(child->waitForReadyRead(60000));
        QThread::msleep(20 + 37 * round);
        child->kill();
        ASSERT_TRUE(child->waitForFinished());

        ScriptedPrompt prompt;
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\qmere", true));
        // A kill at any point must leave a file that parses, so there is no warning and no aside
        // copy.
        EXPECT_TRUE(prompt.messages().isEmpty()) << prompt.texts().join("\n").toStdString();
        if (reg.ValueExists("counter")) {
            const int counter = reg.ReadInteger("counter");
            EXPECT_GE(counter, 1);
            const QString bulk = reg.ReadString("bulk");
            // Trace: round i writes bulk ending in i, then counter i. Killed after bulk i+1, the
            // file holds counter i with bulk ending in i+1.
            EXPECT_TRUE(bulk == QString(200000, u'x') + QString::number(counter)
                        || bulk == QString(200000, u'x') + QString::number(counter + 1));
            lastCounter = counter;
        }
        reg.WriteInteger("after kill", round);   // the dead writer's lock is no obstacle
        EXPECT_EQ(reg.ReadInteger("after kill"), round);
        EXPECT_FALSE(QFileInfo::exists(reg.FilePath() + ".bad"));
    }
    // Each child is killed only after its first bulk and counter are written, so some round must
    // have found a counter.
    EXPECT_GE(lastCounter, 1);
}

} // namespace
