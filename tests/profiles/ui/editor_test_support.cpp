/*
 * Builds a profile database in a temporary folder and drives the profiles editor over it as a user
 * would: widgets are found by object name, text arrives as key events, and buttons and tabs get
 * mouse clicks. A ProfileDatabase has to outlive any EditorWindow opened on its TSQLiteDB. The
 * fillAndSave helpers are meant to run inside a DialogAnswer callback, while the editor's modal
 * dialog is open and blocking the click that opened it.
 */
#include "editor_test_support.h"

#include "profiles/profile_database.h"
#include "profiles/sqlite_result.h"
#include "profiles/ui/custom_field_edit_dialog.h"
#include "profiles/ui/profile_edit_dialog.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

ProfileDatabase::ProfileDatabase(bool withProfiles)
{
    // The file lives in m_dir. Because m_dir is declared before m_db, the database is closed
    // before the folder is removed.
    const QString path = m_dir.filePath(QStringLiteral("qmere_db.db"));
    createProfileDatabase(path);
    m_db = openProfileDatabase(path);
    // Emptying all three tables leaves no profile, so there are no per-profile auto-fill or custom
    // rows either.
    if (!withProfiles)
        m_db->Execute(QStringLiteral("DELETE FROM qm_profiles; DELETE FROM qm_profile_autofill;"
                                     " DELETE FROM qm_profile_custom;"));
    // The editor's tests work on the sample's first two custom fields; the
    // others it keeps for the sample templates are left out.
    m_db->Execute(QStringLiteral("DELETE FROM qm_profile_custom WHERE id_profile = 1"
                                 " AND tag_name NOT IN ('Department', 'Signature');"));
}

QString ProfileDatabase::value(const QString &sql)
{
    // Reads cell (0, 0) of the result. count() converts this same string with toInt, so a
    // non-numeric answer counts as 0.
    return m_db->Query(sql)->GetAsString(0, 0);
}

QString ProfileDatabase::autoFillValue(const QString &control, int profile)
{
    return value(QStringLiteral("SELECT tag_value FROM qm_profile_autofill WHERE id_profile=%1 AND control_name='%2';")
                     .arg(profile)
                     .arg(control));
}

EditorWindow::EditorWindow(TSQLiteDB &db)
    : m_form(std::make_unique<TfrmProfiles>(nullptr, &db))
{
    m_form->show();
    // Clicks and key events need a shown window. A failure is recorded, but construction still
    // completes.
    if (!QTest::qWaitForWindowExposed(m_form.get()))
        ADD_FAILURE() << "the editor did not show";
}

TProfileGrid *EditorWindow::grid(int number)
{
    // Grids are numbered by object name: grid(3) looks up "StringGrid3".
    return part<TProfileGrid>(qPrintable(QStringLiteral("StringGrid%1").arg(number)));
}

int EditorWindow::page()
{
    return part<QTabWidget>("pcWorkPages")->currentIndex();
}

void EditorWindow::click(const char *button)
{
    auto *widget = part<QAbstractButton>(button);
    // A fatal assertion here returns only from this helper, not from the calling test; the test
    // goes on with the failure recorded.
    ASSERT_TRUE(widget);
    ASSERT_TRUE(widget->isVisible()) << button << " is not on the page shown";
    QTest::mouseClick(widget, Qt::LeftButton);
}

void EditorWindow::clickTab(int page)
{
    QTabBar *bar = part<QTabWidget>("pcWorkPages")->tabBar();
    // Clicks the middle of the tab's rectangle, so the page changes through the tab bar's own
    // handling rather than through setCurrentIndex.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
}

void EditorWindow::type(const char *control, const QString &text)
{
    QWidget *widget = part(control);
    ASSERT_TRUE(widget);
    ASSERT_TRUE(widget->isVisible());
    widget->setFocus();
    // Ctrl+A selects the whole old text, so the typed text replaces it. For empty text, Delete
    // removes the selection instead.
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(widget, Qt::Key_Delete);
    else
        typeText(widget, text);
}

void EditorWindow::typeInCell(TProfileGrid *grid, int column, int row, const QString &text)
{
    grid->setFocus();
    grid->setCurrentGridCell(column, row);
    // F2 opens the in-cell editor. The loop keeps the last visible QLineEdit under the viewport,
    // skipping any hidden editors left from earlier edits.
    QTest::keyClick(grid, Qt::Key_F2);
    QLineEdit *editor = nullptr;
    for (QLineEdit *e : grid->viewport()->findChildren<QLineEdit *>())
        if (e->isVisible())
            editor = e;
    ASSERT_TRUE(editor) << "no in-cell editor opened";
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    typeText(editor, text);
}

void typeText(QWidget *widget, const QString &text)
{
    // Iterating over UCS-4 code points sends a character outside the BMP, such as an emoji, as one
    // event carrying both UTF-16 units, not as two lone surrogates.
    for (const uint codePoint : text.toUcs4()) {
        if (codePoint == '\n') {
            QTest::keyClick(widget, Qt::Key_Return);
            continue;
        }
        const QString character = QString::fromUcs4(reinterpret_cast<const char32_t *>(&codePoint), 1);
        // With Qt::Key_unknown, the widget can act only on the event's text, so each character is
        // inserted as it is rather than read as a shortcut.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, character);
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

namespace {

void typeAndSave(QDialog &dialog, const char *firstEdit, const QString &first, const char *secondEdit,
                 const QString &second)
{
    // Each edit is cleared with Ctrl+A and Delete before typing, so an empty text leaves that
    // field blank.
    for (const auto &[name, text] : {std::pair{firstEdit, first}, std::pair{secondEdit, second}}) {
        QWidget *edit = dialog.findChild<QWidget *>(QLatin1String(name));
        ASSERT_TRUE(edit) << name;
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        typeText(edit, text);
    }
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnSave")), Qt::LeftButton);
}

} // namespace

void fillAndSave(TfrmProfileEdit &dialog, const QString &name, const QString &description)
{
    // The profile dialog's two fields are its name line edit and its description memo, found by
    // these object names.
    typeAndSave(dialog, "edtProfileName", name, "mmProfileDescr", description);
}

void fillAndSave(TfrmCustomFieldEdit &dialog, const QString &name, const QString &value)
{
    typeAndSave(dialog, "edtTagName", name, "edtTagValue", value);
}
