// Every sample document made by a word processor opens, lists its tags, and
// builds with no values into a document holding the same text without them.

#include "support/temp_settings.h"

#include "engine/labels/labels_list.h"
#include "engine/labels/word_label.h"
#include "engine/word/word_application.h"
#include "engine/word/word_document.h"
#include "engine/word_report.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Gathers the .docx and .rtf files from the corpus's docx and rtf subfolders, in name order. The
// test is skipped when there are none.
TEST(Corpus, BuildsEverySampleWithNoValues)
{
    const QDir corpus(QStringLiteral(QM_SOURCE_ROOT "/../shared/corpus"));
    QStringList files;
    for (const QString &sub : {QStringLiteral("docx"), QStringLiteral("rtf")}) {
        const QDir dir(corpus.filePath(sub));
        for (const QString &name : dir.entryList({QStringLiteral("*.docx"), QStringLiteral("*.rtf")},
                                                 QDir::Files, QDir::Name))
            files << dir.filePath(name);
    }
    if (files.isEmpty())
        GTEST_SKIP() << "no sample documents at " << corpus.path().toStdString();

    TempSettings settings;
    QTemporaryDir out;
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        try {
            TLabelsList labels;
            QString expected;
            {
                TWordReport load;
                load.Open(file, false);
                load.FindLabels(labels);
                WordApplication app;
                expected = app.Documents().Open(file).Range().Text();
                load.Close();
            }
            TWordReport build;
            build.Open(file, false);
            for (const TWordLabel *tag : labels) {
                build.FindAndReplace(*tag, QString(), false);
                // Removes the first remaining occurrence of each tag's name. Because the labels
                // come in text order, each removal strikes the occurrence that this tag stands
                // for.
                expected.replace(expected.indexOf(tag->LabelName()), tag->LabelName().size(),
                                 QString());
            }
            build.BuildResult();
            // The result's extension comes from the report, matching whatever format BuildResult
            // produced.
            const QString result = out.filePath(QStringLiteral("result.") + build.ResultSuffix());
            build.SaveResultAs(result);
            WordApplication app;
            EXPECT_EQ(app.Documents().Open(result).Range().Text(), expected);
        } catch (const std::exception &e) {
            ADD_FAILURE() << e.what();
        }
    }
}

} // namespace
