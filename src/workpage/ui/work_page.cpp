/*
 * Wraps one TWorkArea and ties its grid and signals to the page's own. Moving to a cell announces
 * the row's tag and marks it in the preview, and the status buttons step one row up or down. The
 * formatting commands change the current tag in place through changeCurrentLabel, which does
 * nothing while a job runs or when the current row has no tag. Auto Fill reads a profile's tag and
 * value pairs from the database and hands each one to the work area. Loading, building, clearing
 * and waiting are passed straight on.
 */
#include "workpage/ui/work_page.h"

#include "engine/labels/label_font.h"
#include "engine/labels/word_label.h"
#include "profiles/profile_tag_values.h"
#include "workpage/ui/color_chosen_event.h"
#include "workpage/ui/label_grid.h"
#include "workpage/ui/work_area.h"
#include "workpage/ui/work_grid_model.h"

#include <QCloseEvent>
#include <QVBoxLayout>

TWorkPage::TWorkPage(QWidget *parent, TSQLiteDB *db)
    : QWidget(parent), FWorkArea(new TWorkArea(this)), FDB(db)
{
    setObjectName(QStringLiteral("WorkPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FWorkArea);
    // The tags column can never become current, so the current cell is always a number or a value.
    FWorkArea->grid()->setSelectCellCheck(
        [this](int column, int row) { return WorkGridSelectCell(column, row); });
    connect(FWorkArea->grid(), &TLabelGrid::cellSelected, this,
            [this](int, int row) { WorkGridCellSelected(row); });
    connect(FWorkArea, &TWorkArea::templateLoaded, this, &TWorkPage::documentLoaded);
    connect(FWorkArea, &TWorkArea::busyChanged, this, &TWorkPage::busyChanged);
    connect(FWorkArea, &TWorkArea::prevTagClicked, this, &TWorkPage::PreviousLabel);
    connect(FWorkArea, &TWorkArea::nextTagClicked, this, &TWorkPage::NextLabel);
}

TWorkPage::~TWorkPage() = default;

void TWorkPage::closeEvent(QCloseEvent *event)
{
    // Waits first, so the end of a running job is handled while the work area still exists.
    FWorkArea->waitForJob();
    QWidget::closeEvent(event);
}

bool TWorkPage::isBusy() const
{
    return FWorkArea->isBusy();
}

void TWorkPage::waitForJob()
{
    FWorkArea->waitForJob();
}

void TWorkPage::LoadTemplate(const QString &FileName, bool isMerge)
{
    FWorkArea->LoadTemplate(FileName, isMerge);
}

bool TWorkPage::WorkGridSelectCell(int column, int)
{
    // The row does not matter; only the tags column is refused.
    return column != WorkGridModel::TagsColumn;
}

void TWorkPage::WorkGridCellSelected(int row)
{
    // In merged mode the row's tag is the first occurrence, which is marked.
    if (TWordLabel *label = FWorkArea->rowLabel(row)) {
        emit labelChanged(label);
        FWorkArea->ShowLabel(*label);
    }
}

void TWorkPage::NextLabel()
{
    const TLabelGrid *grid = FWorkArea->grid();
    // currentRow counts from 1, so the row count is the last row: with 5 rows, row 5 stays put. A
    // move lands in the values column.
    if (isBusy() || grid->currentRow() >= FWorkArea->model()->rowCount())
        return;
    FWorkArea->grid()->selectCell(WorkGridModel::ValuesColumn, grid->currentRow() + 1);
}

void TWorkPage::PreviousLabel()
{
    const TLabelGrid *grid = FWorkArea->grid();
    // Row 1 is the top row; nothing lies above it.
    if (isBusy() || grid->currentRow() <= 1)
        return;
    FWorkArea->grid()->selectCell(WorkGridModel::ValuesColumn, grid->currentRow() - 1);
}

void TWorkPage::Clear()
{
    FWorkArea->ClearValues();
}

void TWorkPage::SetHint(const QString &s)
{
    FWorkArea->SetHint(s);
}

QString TWorkPage::Hint() const
{
    return FWorkArea->hint();
}

TWordLabel *TWorkPage::CurrentLabel() const
{
    return FWorkArea->rowLabel(FWorkArea->grid()->currentRow());
}

void TWorkPage::SetCurrentLabel(const TWordLabel &label)
{
    // A tag passed back as itself is left as it is.
    changeCurrentLabel([&](TWordLabel &current) {
        if (&current != &label)
            current.Assign(label);
    });
}

bool TWorkPage::MergeLabels() const
{
    return FWorkArea->MergeLabels();
}

template<typename Change>
void TWorkPage::changeCurrentLabel(Change change, bool repaint)
{
    // Both checks come before the change, so no tag is altered while a job reads the rows.
    TWordLabel *label = CurrentLabel();
    if (!label || isBusy())
        return;
    change(*label);
    // The grid draws each tag name in the tag's font and colours, so it is repainted to show the
    // change.
    if (repaint)
        FWorkArea->grid()->viewport()->update();
}

void TWorkPage::actionFontNameChange(const QString &NewFontName)
{
    changeCurrentLabel([&](TWordLabel &label) { label.Font().SetName(NewFontName); });
}

void TWorkPage::actionFontSizeChange(int NewFontSize)
{
    // Tag names are drawn at 8 points whatever their size: no repaint.
    changeCurrentLabel([&](TWordLabel &label) { label.Font().SetSize(NewFontSize); }, false);
}

namespace {

void toggle(TWordLabel &label, TFontStyle style)
{
    // Flips the style: set when the tag lacks it, cleared when it has it.
    label.Font().SetStyle(style, !label.Font().HasStyle(style));
}

} // namespace

void TWorkPage::actionBoldClick()
{
    changeCurrentLabel([](TWordLabel &label) { toggle(label, TFontStyle::Bold); });
}

void TWorkPage::actionItalicClick()
{
    changeCurrentLabel([](TWordLabel &label) { toggle(label, TFontStyle::Italic); });
}

void TWorkPage::actionUnderlineClick()
{
    changeCurrentLabel([](TWordLabel &label) { toggle(label, TFontStyle::Underline); });
}

void TWorkPage::actionStrikeClick()
{
    changeCurrentLabel([](TWordLabel &label) { toggle(label, TFontStyle::StrikeOut); });
}

void TWorkPage::actionFontColorChange(quint32 NewColor)
{
    changeCurrentLabel([&](TWordLabel &label) { label.Font().SetColor(NewColor); });
}

void TWorkPage::actionBackgroundColorChange(quint32 NewColor)
{
    changeCurrentLabel([&](TWordLabel &label) { label.SetBackgroundColor(NewColor); });
}

void TWorkPage::actionColorChosen(const TColorChosenEvent &event)
{
    // TXT means the text colour; any other colour type goes to the background.
    if (event.colorType() == TColorType::TXT)
        actionFontColorChange(event.color());
    else
        actionBackgroundColorChange(event.color());
}

void TWorkPage::actionAutoFill(int ProfileID)
{
    // No profile id, no database or a running job ends the call with no value changed.
    if (ProfileID <= 0 || !FDB || isBusy())
        return;
    // A field never filled in the profile keeps what the user typed.
    for (const TTagData &pair : profileFillValues(*FDB, ProfileID))
        FWorkArea->FillTag(pair.tag_name, pair.tag_value);
}

void TWorkPage::actionGenerate()
{
    // The work area starts the build; its result and path show in the work area's status text.
    FWorkArea->Generate();
}

void TWorkPage::actionMergeLabels(bool isMerge)
{
    FWorkArea->SetMergeLabels(isMerge);
}
