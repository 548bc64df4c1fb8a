/*
 * Settles a name clash for a catalog or template that is about to be created. checkName loops
 * while the name is taken, letting the user rewrite the existing entry or type a new name, which
 * is shaped and validated and then checked again. The two public checks differ only in what counts
 * as taken and how a typed name is shaped.
 */
#include "common/name_check.h"

#include "common/prompt.h"

#include <QFileInfo>

#include <functional>

namespace {

struct ClashTexts {
    QString question;
    QString caption;
    QString label;
};

// The loop both checks share: while `exists` finds the name taken, ask
// whether to rewrite it or to type another one, which `normalise` then shapes.
TNameCheckResult checkName(QString &name, const std::function<bool(const QString &)> &exists,
                           const std::function<QString(const QString &)> &normalise,
                           const ClashTexts &texts)
{
    // The check repeats for each accepted name, so a typed name that is also taken asks again.
    while (exists(name)) {
        switch (prompt().message(texts.question, PromptIcon::Question, PromptButtons::YesNoCancel)) {
        case PromptAnswer::Yes:
            return ncReplace;
        case PromptAnswer::No:
            break;
        default:
            return ncCancel;
        }
        // Input starts from the clashing name. After an invalid entry, it starts from what the
        // user typed, not from the shaped form.
        QString typed = name;
        for (;;) {
            if (!prompt().input(texts.caption, texts.label, typed))
                return ncCancel;
            const QString candidate = normalise(typed);
            if (IsValidEntryName(candidate)) {
                name = candidate;
                break;
            }
            prompt().message(QStringLiteral("\"%1\" cannot be the name of a file or folder.").arg(typed),
                             PromptIcon::Warning, PromptButtons::Ok);
        }
    }
    return ncProceed;
}

} // namespace

bool IsValidEntryName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(u'/') && !name.contains(QChar(0));
}

TNameCheckResult CheckCatalogName(const QString &parent, QString &name)
{
    return checkName(
        name, [&](const QString &n) { return QFileInfo(parent + n).isDir(); },
        [](const QString &typed) {
            const qsizetype dot = typed.indexOf(u'.');
            // "old.new" becomes "new", while "x." becomes empty and is then refused as a name.
            return dot < 0 ? typed : typed.mid(dot + 1);
        },
        {QStringLiteral("Catalog with such name already exists.\n\rRewrite?"),
         QStringLiteral("Name of catalog"), QStringLiteral("Input name of catalog")});
}

TNameCheckResult CheckTemplateName(const QString &folder, QString &name)
{
    return checkName(
        name,
        [&](const QString &n) {
            const QFileInfo info(folder + n);
            // Only an existing non-folder counts; a folder with the template's name is no clash.
            return info.exists() && !info.isDir();
        },
        [](const QString &typed) {
            const qsizetype dot = typed.indexOf(u'.');
            // "Letter.v2.rtf" becomes "Letter.doc", and "Memo" becomes "Memo.doc".
            return (dot < 0 ? typed : typed.left(dot)) + QStringLiteral(".doc");
        },
        {QStringLiteral("Template with such name already exists.\n\rRewrite?"),
         QStringLiteral("Name of template"), QStringLiteral("Input name of template")});
}
