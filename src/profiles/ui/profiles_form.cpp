/*
 * Runs the profiles editor dialog. The constructor builds the window, creates a profiles manager
 * on the given database and fills the profile grid. Tool buttons add, edit and delete profiles and
 * custom fields through their dialogs and managers, then reload the grid they changed. The profile
 * in force is the id on StringGrid1's current row, and every other page works on that profile.
 * Switching pages first stores the page being left, then loads the page entered; if either step
 * fails inside runCommand, the previous tab is shown again and m_activePage keeps its value.
 */
#include "profiles/ui/profiles_form.h"

#include "common/prompt.h"
#include "common/qm_error.h"
#include "common/ui/command_guard.h"
#include "profiles/autofill_manager.h"
#include "profiles/custom_fields_manager.h"
#include "profiles/profiles_manager.h"
#include "profiles/sqlite_transaction.h"
#include "profiles/ui/custom_field_edit_dialog.h"
#include "profiles/ui/memo_text.h"
#include "profiles/ui/profile_edit_dialog.h"
#include "profiles/ui/profile_grid.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabWidget>

namespace {

const QString ChooseProfile = QStringLiteral("You must choose the profile.");
const QString ChooseField = QStringLiteral("You must choose field.");

void showEditorMessage(const QString &text)
{
    prompt().message(text, PromptIcon::None, PromptButtons::Ok);
}

// Anything that is not a QPlainTextEdit is read as a QLineEdit; multi-line values go through
// memoText so they are stored with CR LF.
QString valueText(const QWidget *control)
{
    if (const auto *memo = qobject_cast<const QPlainTextEdit *>(control))
        return memoText(*memo);
    return static_cast<const QLineEdit *>(control)->text();
}

void setValueText(QWidget *control, const QString &value)
{
    if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
        setMemoText(*memo, value);
    else
        static_cast<QLineEdit *>(control)->setText(value);
}

} // namespace

TfrmProfiles::TfrmProfiles(QWidget *parent, TSQLiteDB *db)
    : QDialog(parent), FDB(db)
{
    // The check comes before the window is built, so a null database ends construction with the
    // exception.
    if (!FDB)
        throw QmError(QStringLiteral("The profiles editor needs an open profile database."));
    setObjectName(QStringLiteral("frmProfiles"));
    setWindowTitle(QStringLiteral("Profiles editor"));
    setAccessibleName(windowTitle());
    buildWindow();
    // LoadProfiles uses the manager, so the manager must exist first.
    FProfilesManager = std::make_unique<TProfilesManager>(*FDB);
    LoadProfiles();
}

TfrmProfiles::~TfrmProfiles() = default;

// Profiles page.

void TfrmProfiles::ToolButton1Click()
{
    TfrmProfileEdit dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A new profile goes in with id 0; reloading afterwards rebuilds the whole grid and selects
    // row 1 again.
    FProfilesManager->Add({0, dialog.ProfileName(), dialog.ProfileDescription()});
    LoadProfiles();
}

void TfrmProfiles::ToolButton2Click()
{
    const TProfileData profile = FProfilesManager->GetProfile(selectedProfile());
    // A profile whose id is 0 or less counts as none chosen.
    if (profile.id <= 0) {
        showEditorMessage(ChooseProfile);
        return;
    }
    TfrmProfileEdit dialog(this);
    dialog.SetProfileName(profile.name);
    dialog.SetProfileDescription(profile.description);
    if (dialog.exec() != QDialog::Accepted)
        return;
    FProfilesManager->Update({profile.id, dialog.ProfileName(), dialog.ProfileDescription()});
    LoadProfiles();
}

void TfrmProfiles::ToolButton4Click()
{
    FProfilesManager->Delete(selectedProfile());
    // Reloading after the delete rebuilds the grid and the description from the manager.
    LoadProfiles();
}

void TfrmProfiles::ToolButton5Click(int page)
{
    // The page is not switched while no profile is selected; the message says why.
    if (!profileChosen())
        return;
    pcWorkPages->setCurrentIndex(page);
}

void TfrmProfiles::StringGrid1SelectCell(int, int row)
{
    // Only the row matters, since the id sits in column 1. A row with no id, such as the blank row
    // of an empty grid, leaves the description box as it is.
    const qint32 id = StringGrid1->cellId(1, row);
    if (id > 0)
        setMemoText(*Memo2, FProfilesManager->GetDescription(id));
}

qint32 TfrmProfiles::selectedProfile() const
{
    // With no current cell currentGridRow is 0, and cellId(1, 0) reads the caption item, which
    // never gets an id, so 0 comes back.
    return StringGrid1->cellId(1, StringGrid1->currentGridRow());
}

bool TfrmProfiles::profileChosen()
{
    if (selectedProfile() > 0)
        return true;
    showEditorMessage(ChooseProfile);
    return false;
}

void TfrmProfiles::ResetProfileGrid()
{
    // setGridRowCount keeps existing rows, so the one remaining data row's number, name and id are
    // cleared by hand.
    StringGrid1->setGridRowCount(2);
    StringGrid1->setCellText(0, 1, QString());
    StringGrid1->setCellText(1, 1, QString());
    StringGrid1->setCellId(1, 1, 0);
    // No profile is shown, so neither is a description.
    Memo2->clear();
}

void TfrmProfiles::LoadProfiles()
{
    ResetProfileGrid();
    const int n = FProfilesManager->Count();
    if (n == 0)
        return;
    // n profiles need n data rows plus the caption row.
    StringGrid1->setGridRowCount(n + 1);
    StringGrid1->setCellText(1, 0, QStringLiteral("Profile"));
    for (int i = 0; i < n; ++i) {
        const TProfileData profile = FProfilesManager->GetProfileItem(i);
        StringGrid1->setCellText(0, i + 1, QString::number(i + 1));
        StringGrid1->setCellText(1, i + 1, profile.name);
        StringGrid1->setCellId(1, i + 1, profile.id);
    }
    // Signals are blocked so moving to row 1 notifies no listener; the description is loaded by
    // the direct call instead.
    const QSignalBlocker quiet(StringGrid1);
    StringGrid1->setCurrentGridCell(1, 1);
    StringGrid1SelectCell(1, 1);
}

// Page changes.

void TfrmProfiles::pagesCurrentChanged(int page)
{
    // Nothing is stored or loaded when the page in force is reported again.
    if (page == m_activePage)
        return;
    bool stored = false;
    // stored becomes true only if the lambda runs to its end, which is how a failed store is told
    // apart here.
    runCommand([&] {
        pcWorkPagesChanging(m_activePage);
        stored = true;
    });
    if (!stored) {
        // Stay on the page whose values could not be stored, so that they are not lost.
        showActivePage();
        return;
    }
    bool loaded = false;
    runCommand([&] {
        pcWorkPagesChange(page);
        loaded = true;
    });
    if (!loaded) {
        // A page left half loaded would store another profile's values when it is left.
        showActivePage();
        return;
    }
    // Only after both steps succeed does the new page become the one stored on the next change.
    m_activePage = page;
}

void TfrmProfiles::showActivePage()
{
    // Blocking signals keeps the restoring setCurrentIndex from re-entering pagesCurrentChanged.
    const QSignalBlocker quiet(pcWorkPages);
    pcWorkPages->setCurrentIndex(m_activePage);
}

void TfrmProfiles::pcWorkPagesChanging(int leaving)
{
    // Only the two auto-fill pages hold values to store; the other two pages store through their
    // buttons.
    if (leaving == PageAutoFillInfo)
        SaveAutoFillInfo();
    else if (leaving == PageAutoFillFields)
        SaveAutoFillFields();
}

void TfrmProfiles::pcWorkPagesChange(int entered)
{
    // The profiles page is not reloaded on entry and keeps the grid as last loaded.
    if (entered == PageAutoFillInfo)
        LoadAutoFillInfo();
    else if (entered == PageAutoFillFields)
        LoadAutoFillFields();
    else if (entered == PageCustomFields)
        LoadCustomFields();
}

void TfrmProfiles::btnOKClick()
{
    bool stored = false;
    runCommand([&] {
        // Only the page in force is stored; pages left earlier were stored when they were left.
        pcWorkPagesChanging(m_activePage);
        stored = true;
    });
    // The window stays open when the page could not be stored.
    if (stored)
        accept();
}

// Auto-Fill Information page.

void TfrmProfiles::LoadAutoFillInfo()
{
    // Without a selected profile the message is shown and the controls keep whatever they held.
    if (!profileChosen())
        return;
    const TAutoFillManager fields(*FDB, selectedProfile());
    const int n = fields.Count();
    for (int i = 0; i < n; ++i) {
        const TAutoFillData field = fields.GetAutoFillItem(i);
        // Each stored row is matched to a control by object name; rows with no matching control
        // are skipped, and controls with no row keep their text.
        const auto control = std::find_if(m_valueControls.begin(), m_valueControls.end(), [&](QWidget *c) {
            return c->objectName() == field.control_name;
        });
        if (control != m_valueControls.end())
            setValueText(*control, field.tag_value);
    }
}

void TfrmProfiles::SaveAutoFillInfo()
{
    if (!profileChosen())
        return;
    TAutoFillManager fields(*FDB, selectedProfile());
    // All controls' values are written inside one transaction, and Commit is reached only after
    // every Update returned.
    TSQLiteTransaction transaction(*FDB);
    for (const QWidget *control : std::as_const(m_valueControls))
        fields.Update(control->objectName(), valueText(control));
    transaction.Commit();
}

// Auto-Fill Fields page.

void TfrmProfiles::ResetFieldGrid(TProfileGrid &grid)
{
    grid.setGridRowCount(2);
    for (int column = 0; column < grid.gridColumnCount(); ++column) {
        // Column 2 holds the "=" between name and value, so even the blank row shows it.
        grid.setCellText(column, 1, column == 2 ? QStringLiteral("=") : QString());
        grid.setCellId(column, 1, 0);
    }
}

void TfrmProfiles::LoadAutoFillFields()
{
    if (!profileChosen())
        return;
    // Resetting first clears any rows left from another profile before the new count is known.
    ResetFieldGrid(*StringGrid2);
    StringGrid2->setCellText(1, 0, QStringLiteral("Field"));
    StringGrid2->setCellText(3, 0, QStringLiteral("Tag Name"));
    const TAutoFillManager fields(*FDB, selectedProfile());
    const int n = fields.Count();
    if (n == 0)
        return;
    StringGrid2->setGridRowCount(n + 1);
    for (int i = 0; i < n; ++i) {
        const TAutoFillData field = fields.GetAutoFillItem(i);
        StringGrid2->setCellText(0, i + 1, QString::number(i + 1));
        StringGrid2->setCellText(1, i + 1, field.disp_name);
        StringGrid2->setCellText(2, i + 1, QStringLiteral("="));
        StringGrid2->setCellText(3, i + 1, field.tag_name);
        StringGrid2->setCellId(3, i + 1, field.id);
    }
}

void TfrmProfiles::SaveAutoFillFields()
{
    if (!profileChosen())
        return;
    // An open in-cell editor is committed first, so text still being typed is in the grid before
    // the grid is read.
    StringGrid2->commitEdit();
    TAutoFillManager fields(*FDB, selectedProfile());
    TSQLiteTransaction transaction(*FDB);
    for (int row = 1; row < StringGrid2->gridRowCount(); ++row)
        fields.UpdateTagName(StringGrid2->cellId(3, row), StringGrid2->cellText(3, row));
    transaction.Commit();
}

// Custom Fields page. Text typed into its grid is never stored: custom fields
// change only through the page's buttons, which store at once.

void TfrmProfiles::LoadCustomFields()
{
    if (!profileChosen())
        return;
    ResetFieldGrid(*StringGrid3);
    StringGrid3->setCellText(1, 0, QStringLiteral("Tag Name"));
    StringGrid3->setCellText(3, 0, QStringLiteral("Tag Value"));
    const TCustomFieldsManager fields(*FDB, selectedProfile());
    const int n = fields.Count();
    if (n == 0)
        return;
    StringGrid3->setGridRowCount(n + 1);
    for (int i = 0; i < n; ++i) {
        const TCustomFieldData field = fields.GetCustomFieldItem(i);
        StringGrid3->setCellText(0, i + 1, QString::number(i + 1));
        StringGrid3->setCellText(1, i + 1, field.tag_name);
        StringGrid3->setCellText(2, i + 1, QStringLiteral("="));
        StringGrid3->setCellText(3, i + 1, field.tag_value);
        StringGrid3->setCellId(3, i + 1, field.id);
    }
}

qint32 TfrmProfiles::currentCustomField() const
{
    // As with selectedProfile, 0 comes back when nothing is current and for the blank row.
    return StringGrid3->cellId(3, StringGrid3->currentGridRow());
}

void TfrmProfiles::ToolButton8Click()
{
    if (!profileChosen())
        return;
    TfrmCustomFieldEdit dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Both ids are 0 for a new record; the grid is then reloaded from storage to show it.
    TCustomFieldsManager(*FDB, selectedProfile()).Add({0, 0, dialog.CustomTagName(), dialog.CustomTagValue()});
    LoadCustomFields();
}

void TfrmProfiles::ToolButton9Click()
{
    if (!profileChosen())
        return;
    const qint32 id = currentCustomField();
    if (id <= 0) {
        showEditorMessage(ChooseField);
        return;
    }
    TCustomFieldsManager fields(*FDB, selectedProfile());
    const TCustomFieldData field = fields.GetByID(id);
    if (field.id < 0)
        return; // deleted meanwhile
    TfrmCustomFieldEdit dialog(this);
    dialog.SetCustomTagName(field.tag_name);
    dialog.SetCustomTagValue(field.tag_value);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The manager made before the dialog ran is reused for the update.
    fields.Update(id, dialog.CustomTagName(), dialog.CustomTagValue());
    LoadCustomFields();
}

void TfrmProfiles::ToolButton10Click()
{
    if (!profileChosen())
        return;
    const qint32 id = currentCustomField();
    // Unlike editing, no message is shown when no field is current.
    if (id <= 0)
        return;
    TCustomFieldsManager(*FDB, selectedProfile()).Delete(id);
    LoadCustomFields();
}
