// The two small dialogs of the profiles editor.

#include "editor_test_support.h"

#include "profiles/ui/custom_field_edit_dialog.h"
#include "profiles/ui/profile_edit_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// One row per dialog: its caption, its fixed size, the object names of its name field and of its
// other field, the refusal text for an empty name, and a factory that creates it.
struct DialogCase {
    const char *title;
    QSize size;
    const char *nameEdit;
    const char *otherEdit;
    QString refusal;
    std::function<QDialog *()> make;
};

QList<DialogCase> dialogs()
{
    // Each call creates the dialogs anew, and the caller takes ownership of what make() returns.
    return {
        {"Profile Edit", QSize(307, 280), "edtProfileName", "mmProfileDescr",
         QStringLiteral("You must enter profile name."), [] { return new TfrmProfileEdit; }},
        {"Custom Field Edit", QSize(307, 153), "edtTagName", "edtTagValue", QStringLiteral("You must enter tag name."),
         [] { return new TfrmCustomFieldEdit; }},
    };
}

} // namespace

TEST(EditDialogs, SaveWithAnEmptyNameIsRefusedAndKeepsTheDialogWithItsText)
{
    for (const DialogCase &c : dialogs()) {
        // The prompt's messages() list, with text, icon and buttons, is read after the clicks
        // below.
        ScriptedPrompt prompt;
        std::unique_ptr<QDialog> dialog(c.make());
        EXPECT_EQ(dialog->windowTitle(), QLatin1String(c.title));
        EXPECT_EQ(dialog->size(), c.size) << c.title;
        // An equal minimum and maximum size means the user cannot resize the dialog.
        EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize()) << c.title;
        dialog->open();
        auto *save = dialog->findChild<QPushButton *>(QStringLiteral("btnSave"));
        ASSERT_TRUE(save);
        // As the default button, Save is also what Enter presses.
        EXPECT_TRUE(save->isDefault());
        QWidget *other = dialog->findChild<QWidget *>(QLatin1String(c.otherEdit));
        ASSERT_TRUE(other);
        // Text goes into the other field so the test can show that a refusal keeps it.
        typeText(other, QStringLiteral("kept"));

        QTest::mouseClick(save, Qt::LeftButton);
        ASSERT_EQ(prompt.messages().size(), 1) << c.title;
        EXPECT_EQ(prompt.messages()[0].text, c.refusal);
        EXPECT_EQ(prompt.messages()[0].icon, PromptIcon::Information);
        EXPECT_EQ(prompt.messages()[0].buttons, PromptButtons::Ok);
        EXPECT_TRUE(dialog->isVisible()) << c.title;
        // The other field is a QLineEdit in one dialog and a QPlainTextEdit in the other, so both
        // kinds are read.
        const QString otherText = qobject_cast<QLineEdit *>(other) ? qobject_cast<QLineEdit *>(other)->text()
                                                                   : qobject_cast<QPlainTextEdit *>(other)->toPlainText();
        EXPECT_EQ(otherText, QStringLiteral("kept"));

        // A name of blanks is a name.
        typeText(dialog->findChild<QLineEdit *>(QLatin1String(c.nameEdit)), QStringLiteral("  "));
        QTest::mouseClick(save, Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible()) << c.title;
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(prompt.messages().size(), 1);
    }
}

TEST(EditDialogs, CancelRejectsAndPropertiesRoundTrip)
{
    TfrmProfileEdit profile;
    profile.SetProfileName(QStringLiteral("Name"));
    // The editor shows "\n" for the CRLF, yet the getter gives back CRLF, so the value round-trips
    // unchanged.
    profile.SetProfileDescription(QStringLiteral("one\r\ntwo"));
    EXPECT_EQ(profile.findChild<QPlainTextEdit *>(QStringLiteral("mmProfileDescr"))->toPlainText(),
              QStringLiteral("one\ntwo"));
    EXPECT_EQ(profile.ProfileName(), QStringLiteral("Name"));
    EXPECT_EQ(profile.ProfileDescription(), QStringLiteral("one\r\ntwo"));

    TfrmCustomFieldEdit field;
    field.SetCustomTagName(QStringLiteral("Tag"));
    field.SetCustomTagValue(QStringLiteral("Value"));
    EXPECT_EQ(field.CustomTagName(), QStringLiteral("Tag"));
    EXPECT_EQ(field.CustomTagValue(), QStringLiteral("Value"));

    for (QDialog *dialog : std::initializer_list<QDialog *>{&profile, &field}) {
        ScriptedPrompt prompt;
        dialog->open();
        // Cancel closes the dialog as rejected without any prompt, whatever the fields hold.
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnCancel")), Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_TRUE(prompt.texts().isEmpty());
    }
}
