/*
 * Table-driven tests of the name checks used when a template or catalog name clashes. Each case
 * fills a fresh temporary folder, queues message answers and typed names, runs the check and
 * compares the result, the final name and every text shown. A clash asks Rewrite with Yes, No and
 * Cancel; No asks for a new name, which is normalised and checked again.
 */
#include "common/name_check.h"
#include "support/scripted_prompt.h"
#include "support/temp_tree.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kTemplateClash = QStringLiteral("Template with such name already exists.\n\rRewrite?");
const QString kCatalogClash = QStringLiteral("Catalog with such name already exists.\n\rRewrite?");
const QString kBadName = QStringLiteral("\"%1\" cannot be the name of a file or folder.");

// One clash check: what exists, how the user answers, and what comes out.
struct ClashCase {
    const char *title;
    QStringList existing;              // files (or folders, for catalogs) in the folder
    QList<PromptAnswer> answers;       // to the message boxes, in order
    QStringList inputs;                // typed into the input boxes; null = Cancel
    QString name;                      // the name asked for
    TNameCheckResult result;
    QString finalName;
    QStringList texts;                 // every message shown
};

// Catalog cases make folders and template cases make files; name is both the requested name and
// the output. The folder is passed with a trailing slash, and the temporary folder is removed when
// this returns.
TNameCheckResult runCase(const ClashCase &c, bool catalog, QString &name, ScriptedPrompt &script)
{
    QTemporaryDir dir;
    for (const QString &entry : c.existing) {
        if (catalog)
            makeFolder(dir.path(), entry);
        else
            makeFile(dir.path(), entry);
    }
    for (PromptAnswer answer : c.answers)
        script.queueAnswer(answer);
    for (const QString &input : c.inputs)
        script.queueInput(input);
    name = c.name;
    const QString folder = dir.path() + u'/';
    return catalog ? CheckCatalogName(folder, name) : CheckTemplateName(folder, name);
}

} // namespace

TEST(NameCheck, TemplateClashes)
{
    using A = PromptAnswer;
    // A null string stands for Cancel in the input box, unlike an empty typed name.
    const QString nul;
    // A typed template name keeps its text before the first dot and always ends in ".doc", for
    // example "offer.final.docx" to "offer.doc". A path gets the bad-name message and is asked for
    // again.
    const QList<ClashCase> cases = {
        {"free name", {"a.doc"}, {}, {}, "b.doc", ncProceed, "b.doc", {}},
        {"rewrite", {"a.doc"}, {A::Yes}, {}, "a.doc", ncReplace, "a.doc", {kTemplateClash}},
        {"cancel", {"a.doc"}, {A::Cancel}, {}, "a.doc", ncCancel, "a.doc", {kTemplateClash}},
        {"new name", {"a.doc"}, {A::No}, {"b"}, "a.doc", ncProceed, "b.doc", {kTemplateClash}},
        {"input cancelled", {"a.doc"}, {A::No}, {nul}, "a.doc", ncCancel, "a.doc", {kTemplateClash}},
        {"second clash cancelled", {"a.doc", "b.doc"}, {A::No, A::Cancel}, {"b"}, "a.doc", ncCancel,
         "b.doc", {kTemplateClash, kTemplateClash}},
        {"second clash rewritten", {"a.doc", "b.doc"}, {A::No, A::Yes}, {"b"}, "a.doc", ncReplace,
         "b.doc", {kTemplateClash, kTemplateClash}},
        {"other extension", {"a.doc"}, {A::No}, {"offer.rtf"}, "a.doc", ncProceed, "offer.doc", {kTemplateClash}},
        {"upper-case extension", {"a.doc"}, {A::No}, {"offer.DOC"}, "a.doc", ncProceed, "offer.doc",
         {kTemplateClash}},
        {"two dots", {"a.doc"}, {A::No}, {"offer.final.docx"}, "a.doc", ncProceed, "offer.doc",
         {kTemplateClash}},
        {"a path is asked again", {"a.doc"}, {A::No}, {"x/y", "c"}, "a.doc", ncProceed, "c.doc",
         {kTemplateClash, kBadName.arg("x/y")}},
    };
    for (const ClashCase &c : cases) {
        SCOPED_TRACE(c.title);
        // A fresh script per case keeps texts and queued answers from leaking between cases.
        ScriptedPrompt script;
        QString name;
        EXPECT_EQ(runCase(c, false, name, script), c.result);
        EXPECT_EQ(name, c.finalName);
        EXPECT_EQ(script.texts(), c.texts);
        // Every clash question offers Yes, No and Cancel.
        for (const ShownMessage &m : script.messages())
            if (m.text == kTemplateClash)
                EXPECT_EQ(m.buttons, PromptButtons::YesNoCancel);
        for (const QString &label : script.inputLabels())
            EXPECT_EQ(label, QStringLiteral("Input name of template"));
    }
}

TEST(NameCheck, CatalogClashes)
{
    using A = PromptAnswer;
    // A catalog name keeps what follows its last dot, so "my.letters" becomes "letters", while
    // ".." is rejected and asked for again.
    const QList<ClashCase> cases = {
        {"free name", {"x"}, {}, {}, "y", ncProceed, "y", {}},
        {"rewrite", {"x"}, {A::Yes}, {}, "x", ncReplace, "x", {kCatalogClash}},
        {"dot drops the front", {"x"}, {A::No}, {"my.letters"}, "x", ncProceed, "letters", {kCatalogClash}},
        {"x.y gives y", {"x"}, {A::No}, {"x.y"}, "x", ncProceed, "y", {kCatalogClash}},
        {"again taken", {"x", "y"}, {A::No, A::Cancel}, {"y"}, "x", ncCancel, "y",
         {kCatalogClash, kCatalogClash}},
        {"dots only", {"x"}, {A::No}, {"..", "z"}, "x", ncProceed, "z", {kCatalogClash, kBadName.arg("..")}},
    };
    for (const ClashCase &c : cases) {
        SCOPED_TRACE(c.title);
        ScriptedPrompt script;
        QString name;
        EXPECT_EQ(runCase(c, true, name, script), c.result);
        EXPECT_EQ(name, c.finalName);
        EXPECT_EQ(script.texts(), c.texts);
        for (const QString &label : script.inputLabels())
            EXPECT_EQ(label, QStringLiteral("Input name of catalog"));
    }
}
