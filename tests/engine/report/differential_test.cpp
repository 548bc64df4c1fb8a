// Discovery and replacement against a plain model of both, over random
// templates: fixed seeds first, then fresh ones for a bounded time. A failing
// case names its seed; QM_DIFFERENTIAL_SEED=N runs that one case alone and
// QM_DIFFERENTIAL_MS=N searches for N milliseconds.

#include "random_templates.h"
#include "story_model.h"
#include "support/temp_settings.h"

#include "engine/labels/labels_list.h"
#include "engine/labels/word_label.h"
#include "engine/word/word_application.h"
#include "engine/word/word_document.h"
#include "engine/word_report.h"

#include <QElapsedTimer>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <iostream>

namespace {

using Writer = std::function<std::vector<ModelText>(const QString &, RandomSource &, const QString &,
                                                    const QString &, QString *)>;

struct Brackets {
    QString left;
    QString right;
};

// Control characters shown by name, so a failure reads.
QString shown(QString s)
{
    s.replace(u'\r', QStringLiteral("\\r")).replace(u'\a', QStringLiteral("\\a"));
    s.replace(u'\v', QStringLiteral("\\v")).replace(u'\f', QStringLiteral("\\f"));
    s.replace(u'\t', QStringLiteral("\\t")).replace(QChar(0x01), QStringLiteral("\\1"));
    return s;
}

// The text of each story of the file at `path`, as many as `count`, and
// optionally which story each is.
QStringList storyTexts(const QString &path, size_t count, std::vector<LabelStory> *kinds = nullptr)
{
    WordApplication app;
    WordDocument &document = app.Documents().Open(path);
    QStringList texts;
    // Stops at whichever is smaller, the requested count or the stories in the file, so a lost
    // story gives a shorter list and fails the comparison.
    for (int story = 0; story < int(count) && story < document.StoryCount(); ++story) {
        texts << document.StoryRange(story).Text();
        if (kinds)
            kinds->push_back(document.StoryKind(story));
    }
    return texts;
}

QStringList textsOf(const std::vector<StoryModel> &models)
{
    QStringList texts;
    for (const StoryModel &model : models)
        texts << model.text();
    return texts;
}

class Differential : public ::testing::Test {
protected:
    // Runs one random template through the engine and the model; returns a
    // description of the first disagreement, empty when they agree.
    QString disagreement(const Writer &write, const QString &suffix, quint32 seed)
    {
        // Every choice for this case comes from this one source built from the seed: the brackets,
        // the template, the merged flag and the values. That is why the seed alone reproduces the
        // case.
        RandomSource random(seed);
        const QList<Brackets> brackets = {
            {QStringLiteral("{{"), QStringLiteral("}}")}, {QStringLiteral("{{"), QStringLiteral("}}")},
            {QStringLiteral("["), QStringLiteral("]")}, {QStringLiteral("<<"), QStringLiteral(">>")},
        };
        const Brackets b = random.pick(brackets);
        m_settings.options().SetLeftBracket(b.left);
        m_settings.options().SetRightBracket(b.right);
        const QString path = m_dir.filePath(QStringLiteral("t.") + suffix);
        QString source;
        // The writer returns the model's text for each story and fills source with the template's
        // own text, which each failure message shows.
        const std::vector<ModelText> original = write(path, random, b.left, b.right, &source);
        QStringList originalTexts;
        for (const ModelText &story : original)
            originalTexts << story.text;
        const auto fail = [&](const QString &what) {
            return QStringLiteral("seed %1: %2\n%3").arg(seed).arg(what, source);
        };

        // The engine's side and the comparison; an error the engine raises
        // is a disagreement too.
        const auto compare = [&]() -> QString {
            std::vector<LabelStory> kinds;
            // The stories are compared first, so a difference in reading the file is not reported
            // as a difference in discovery.
            const QStringList engineTexts = storyTexts(path, original.size(), &kinds);
            if (engineTexts != originalTexts)
                return fail(QStringLiteral("the stories read\n  %1\nnot\n  %2")
                                .arg(shown(engineTexts.join(u'|')), shown(originalTexts.join(u'|'))));
            TWordReport discovery;
            discovery.Open(path, false);
            TLabelsList labels;
            discovery.FindLabels(labels);
            QStringList engineTags;
            for (const TWordLabel *tag : labels)
                engineTags << tag->LabelName();
            // Fresh models are built from the writer's output for each case, and the fills below
            // change only these copies.
            std::vector<StoryModel> models(original.begin(), original.end());
            QStringList modelTags;
            for (const StoryModel &model : models)
                modelTags << model.discover(b.left, b.right);
            ++m_templates;
            m_tags += int(modelTags.size());
            if (engineTags != modelTags)
                return fail(QStringLiteral("tags\n  %1\nnot\n  %2\nin\n  %3")
                                .arg(shown(engineTags.join(u'|')), shown(modelTags.join(u'|')),
                                     shown(originalTexts.join(u'|'))));

            // The build job's rows: every tag, or each label name once when merged.
            const bool merged = random.chance(30);
            // The values include empty text, line and page breaks, tabs, a control character,
            // characters outside the Basic Multilingual Plane and text made of the brackets. The
            // engine and the model must agree on how each one lands in the story.
            const QStringList values = {
                QString(), QStringLiteral("Ann"), QStringLiteral("株式会社"), QStringLiteral("a\r\nb"),
                QStringLiteral("x\ty"), b.left + QStringLiteral("A") + b.right, b.right + b.left,
                QStringLiteral("p\fq"), QStringLiteral("l\nm\rn"), QStringLiteral("\x01z"),
                QStringLiteral("😀"), QStringLiteral("Жд€"),
            };
            TWordReport fill;
            fill.Open(path, false);
            QSet<QString> done;
            for (const TWordLabel *tag : labels) {
                // When merged, each name is filled only once, because that one call is expected to
                // fill every story.
                if (merged && done.contains(tag->LabelName()))
                    continue;
                done.insert(tag->LabelName());
                const QString value = random.pick(values);
                fill.FindAndReplace(*tag, value, merged);
                // Merged, every story is filled; else the tag's own.
                for (size_t story = 0; story < models.size(); ++story) {
                    // The kinds were read from the engine earlier. When not merged, only stories
                    // whose kind equals the tag's story take the value in the model.
                    if (merged || tag->Story() == kinds[story])
                        models[story].fill(tag->LabelName(), value, merged);
                }
            }
            const QString out = m_dir.filePath(QStringLiteral("out.") + suffix);
            fill.BuildResult();
            fill.SaveResultAs(out);
            // Reads only as many stories as the model has, so extra stories in the output are not
            // compared.
            const QStringList filled = storyTexts(out, models.size());
            if (filled != textsOf(models))
                return fail(QStringLiteral("filled%1 with %2 reads\n  %3\nnot\n  %4\nfrom\n  %5")
                                .arg(merged ? QStringLiteral(" (merged)") : QString(),
                                     shown(modelTags.join(u'|')), shown(filled.join(u'|')),
                                     shown(textsOf(models).join(u'|')), shown(originalTexts.join(u'|'))));
            return {};
        };
        // An exception becomes a disagreement message too, so it still names the seed.
        try {
            return compare();
        } catch (const std::exception &e) {
            return fail(QStringLiteral("the engine failed: %1").arg(QString::fromUtf8(e.what())));
        }
    }

    // Fixed seeds, then fresh ones until `budgetMs` has passed.
    void check(const Writer &write, const QString &suffix, int fixedSeeds, qint64 budgetMs)
    {
        // Rerunning one reported seed skips both the fixed seeds and the timed search.
        const QByteArray only = qgetenv("QM_DIFFERENTIAL_SEED");
        if (!only.isEmpty()) {
            const QString problem = disagreement(write, suffix, only.toUInt());
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
            return;
        }
        for (int seed = 1; seed <= fixedSeeds; ++seed) {
            const QString problem = disagreement(write, suffix, quint32(seed));
            // ASSERT ends the test at the first failing seed, so the message names exactly one
            // case.
            ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
        }
        std::random_device fresh;
        QElapsedTimer clock;
        clock.start();
        // QM_DIFFERENTIAL_MS, when set, overrides the budget given by the caller.
        const qint64 budget = qEnvironmentVariableIsSet("QM_DIFFERENTIAL_MS")
            ? qEnvironmentVariableIntValue("QM_DIFFERENTIAL_MS") : budgetMs;
        while (clock.elapsed() < budget) {
            const quint32 seed = fresh();
            const QString problem = disagreement(write, suffix, seed);
            ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
        }
        // The counts gather over every case this test ran, fixed seeds included.
        std::cout << m_templates << " random templates with " << m_tags << " tags agreed\n";
    }

    TempSettings m_settings;
    QTemporaryDir m_dir;
    int m_templates = 0;
    int m_tags = 0;
};

TEST_F(Differential, DocxAgreesWithTheModel)
{
    // Thirty fixed seeds, then fresh seeds for 1.5 seconds.
    check(writeRandomDocx, QStringLiteral("docx"), 30, 1500);
}

TEST_F(Differential, RtfAgreesWithTheModel)
{
    check(writeRandomRtf, QStringLiteral("rtf"), 30, 1500);
}

} // namespace
