/*
 * Puts the tag grid above the preview and a status row below it, and drives a FillJob through a
 * BackgroundJob worker. LoadTemplate runs FillJob::LoadTemplate off the calling code, writing an
 * RTF preview into a fresh temporary folder; finishLoad then installs the job in the grid model,
 * loads and deletes the preview, highlights the first tag and reports any failure. Generate runs
 * the same way and names the result document in the status text. While the worker runs, the grid
 * is read-only, the Prev and Next buttons are disabled and busyChanged tells the owner; most
 * commands return early while busy.
 */
#include "workpage/ui/work_area.h"

#include "app/fill/fill_job.h"
#include "common/background_job.h"
#include "common/prompt.h"
#include "common/qm_error.h"
#include "common/ui/command_guard.h"
#include "engine/labels/word_label.h"
#include "engine/scan_remark.h"
#include "engine/word/temporary_files.h"
#include "engine/word_report.h"
#include "settings/qm_options.h"
#include "workpage/ui/inplace_edit.h"
#include "workpage/ui/label_grid.h"
#include "workpage/ui/preview_search.h"
#include "workpage/ui/preview_viewer.h"
#include "workpage/ui/work_grid_delegate.h"
#include "workpage/ui/work_grid_model.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSplitter>
#include <QStyle>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

void tell(const QString &text)
{
    // An informational message with no icon and only an OK button.
    prompt().message(text, PromptIcon::None, PromptButtons::Ok);
}

void reportFailure(std::exception_ptr failure)
{
    // A null pointer means the job succeeded, and nothing is shown.
    if (!failure)
        return;
    try {
        // The stored exception is rethrown so that reportCurrentException can handle it from
        // inside a catch block, as it does for exceptions thrown on this side.
        std::rethrow_exception(failure);
    } catch (...) {
        reportCurrentException();
    }
}

} // namespace

TWorkArea::TWorkArea(QWidget *parent)
    : QWidget(parent),
      m_model(new WorkGridModel(this)),
      m_background(new BackgroundJob(this))
{
    buildLayout();
    connect(m_background, &BackgroundJob::progressChanged, FProgr, &QProgressBar::setValue);
    // A single handler locks editing and both tag buttons for every job, whether a load or a
    // generation started it, and unlocks them when it ends.
    connect(m_background, &BackgroundJob::runningChanged, this, [this](bool running) {
        m_model->setReadOnly(running);
        sBitBtn1->setEnabled(!running);
        sBitBtn2->setEnabled(!running);
        emit busyChanged(running);
    });
}

TWorkArea::~TWorkArea()
{
    // The worker may still read the rows: it ends before anything goes.
    delete m_background;
    m_background = nullptr;
}

void TWorkArea::buildLayout()
{
    WorkGrid = new TLabelGrid(this);
    WorkGrid->setObjectName(QStringLiteral("WorkGrid"));
    WorkGrid->setAccessibleName(QStringLiteral("Tags"));
    WorkGrid->setHorizontalHeader(new WorkGridHeader(WorkGrid));
    WorkGrid->setModel(m_model);
    // The delegate asks through the callback each time, so it sees the merge mode as it is now,
    // not as it was when the grid was built.
    WorkGrid->setItemDelegate(new WorkGridDelegate([this] { return MergeLabels(); }, WorkGrid));
    WorkGrid->horizontalHeader()->setStretchLastSection(true);
    WorkGrid->setColumnWidth(WorkGridModel::NumberColumn, 25);
    WorkGrid->setColumnWidth(WorkGridModel::TagsColumn, 101);
    connect(WorkGrid, &TLabelGrid::cellDoubleClicked, this, [this] {
        runCommand([this] { WorkGridDblClick(); });
    });

    GroupBox1 = new QGroupBox(QStringLiteral("View"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setAccessibleName(GroupBox1->title());
    ViewContainer = new TPreviewViewer(GroupBox1);
    ViewContainer->setObjectName(QStringLiteral("ViewContainer"));
    ViewContainer->setAccessibleName(QStringLiteral("Preview"));
    auto *viewLayout = new QVBoxLayout(GroupBox1);
    viewLayout->setContentsMargins(4, 4, 4, 4);
    viewLayout->addWidget(ViewContainer);

    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setAccessibleName(QStringLiteral("Splitter"));
    Splitter1->setChildrenCollapsible(false);
    Splitter1->addWidget(WorkGrid);
    Splitter1->addWidget(GroupBox1);
    // When the area grows, the grid takes the extra height and the preview keeps its size.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    Splitter1->setSizes({300, 197});

    StatusPanel = new QWidget(this);
    StatusPanel->setObjectName(QStringLiteral("StatusPanel"));
    StatusPanel->setAccessibleName(QStringLiteral("Status"));
    sBitBtn1 = new QPushButton(QIcon::fromTheme(QStringLiteral("go-previous"),
                                                style()->standardIcon(QStyle::SP_ArrowLeft)),
                               QStringLiteral("Prev tag"), StatusPanel);
    sBitBtn1->setObjectName(QStringLiteral("sBitBtn1"));
    sBitBtn1->setAccessibleName(sBitBtn1->text());
    sBitBtn1->setMinimumWidth(75);
    sBitBtn2 = new QPushButton(QIcon::fromTheme(QStringLiteral("go-next"),
                                                style()->standardIcon(QStyle::SP_ArrowRight)),
                               QStringLiteral("Next tag"), StatusPanel);
    sBitBtn2->setObjectName(QStringLiteral("sBitBtn2"));
    sBitBtn2->setAccessibleName(sBitBtn2->text());
    sBitBtn2->setMinimumWidth(75);
    sBitBtn2->setLayoutDirection(Qt::RightToLeft);   // the arrow right of the text
    connect(sBitBtn1, &QPushButton::clicked, this, &TWorkArea::prevTagClicked);
    connect(sBitBtn2, &QPushButton::clicked, this, &TWorkArea::nextTagClicked);

    m_statusText = new QLabel(StatusPanel);
    m_statusText->setObjectName(QStringLiteral("StatusText"));
    m_statusText->setAccessibleName(QStringLiteral("Status text"));
    m_statusText->setAlignment(Qt::AlignCenter);
    m_statusText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_statusText->setMinimumWidth(0);
    // The ignored horizontal size lets a long hint or remark text be cut off instead of widening
    // the whole area.
    m_statusText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    FProgr = new QProgressBar(StatusPanel);
    FProgr->setObjectName(QStringLiteral("FProgr"));
    FProgr->setAccessibleName(QStringLiteral("Progress"));
    FProgr->setRange(0, 100);
    FProgr->setFixedWidth(200);
    FProgr->setTextVisible(false);
    // Shown only while a job runs; showProgress and endJob show and hide it.
    FProgr->hide();

    auto *status = new QHBoxLayout(StatusPanel);
    status->setContentsMargins(0, 2, 0, 0);
    status->addWidget(sBitBtn1);
    status->addWidget(m_statusText, 1);
    status->addWidget(FProgr);
    status->addWidget(sBitBtn2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(Splitter1, 1);
    layout->addWidget(StatusPanel);

    setTabOrder(WorkGrid, sBitBtn1);
    setTabOrder(sBitBtn1, sBitBtn2);
}

bool TWorkArea::isBusy() const
{
    return m_background->isRunning();
}

void TWorkArea::waitForJob()
{
    // Blocks until the worker, if any, has ended.
    m_background->wait();
}

void TWorkArea::showProgress()
{
    FProgr->setValue(0);
    FProgr->show();
    setCursor(Qt::BusyCursor);
}

void TWorkArea::endJob()
{
    FProgr->hide();
    unsetCursor();
}

bool TWorkArea::MergeLabels() const
{
    return m_job && m_job->MergeLabels();
}

void TWorkArea::SetMergeLabels(bool merged)
{
    // Nothing happens without a job, during a job, or when the mode is unchanged. Editing is
    // finished first so that no editor stays open on a row the merge replaces.
    if (!m_job || isBusy() || merged == m_job->MergeLabels())
        return;
    WorkGrid->finishEditing();
    m_job->SetMergeLabels(merged);
    m_model->rowsReplaced();
    WorkGrid->selectCell(WorkGridModel::ValuesColumn, 1);
}

bool TWorkArea::IsEmpty() const
{
    // A model that still shows a single row, with no job and no template name, counts as empty.
    return !m_job && FTemplateName.isEmpty() && m_model->rowCount() == 1;
}

TWordLabel *TWorkArea::rowLabel(int row) const
{
    // Grid rows count from 1 here, so row 1 gives the model's label 0.
    return m_model->label(row - 1);
}

void TWorkArea::SetHint(const QString &text)
{
    m_statusText->setText(text);
    m_statusText->setToolTip(QString());
    m_statusText->setAccessibleDescription(QString());
    // Clearing the flag tells ShowLabel that this text is no story note, so a following tag in the
    // main text leaves it standing.
    m_showsStory = false;
}

// Where the scan for tags stopped early or doubted a pair stays in the status
// text until something else is said there: a stray right bracket otherwise
// hides the tags after it without a word.
void TWorkArea::showScanRemarks()
{
    const ScanRemarks remarks = m_job ? m_job->ScanRemarksFound() : ScanRemarks();
    SetHint(RemarksStatusText(remarks));
    // Set after SetHint, which clears the tooltip and the accessible description.
    m_statusText->setToolTip(RemarksListText(remarks));
    m_statusText->setAccessibleDescription(m_statusText->toolTip());
}

void TWorkArea::ShowLabel(const TWordLabel &label)
{
    const LabelStory &story = label.Story();
    TPreviewPart *part = ViewContainer->StoryPart(story);
    // A story the preview does not show leaves no selection, and the status text names that story
    // instead.
    if (!part) {
        ViewContainer->ClearSelection();
        SetHint(QStringLiteral("This tag is in: %1, which the preview does not show.").arg(story.DisplayText()));
        m_showsStory = true;
        return;
    }
    // A tag outside the main text names its story in the status text; going back to the main text
    // afterwards brings the scan remarks back in place of the old story note.
    if (story.kind != LabelStory::Kind::Main) {
        SetHint(QStringLiteral("This tag is in: %1.").arg(story.DisplayText()));
        m_showsStory = true;
    } else if (m_showsStory) {
        showScanRemarks();
    }
    ::HighlightTag(*ViewContainer, *part, label.DisplayLabelName(), label.InTextPosition(),
                   QMOptions().LeftBracket(), QMOptions().RightBracket());
}

QString TWorkArea::hint() const
{
    return m_statusText->text();
}

void TWorkArea::FillTag(const QString &tag_name, const QString &tag_value)
{
    if (!m_job || isBusy())
        return;
    WorkGrid->finishEditing();
    // The model is refreshed only when the job reports that at least one value changed.
    if (m_job->FillTag(tag_name, tag_value) > 0)
        m_model->valuesChanged();
}

void TWorkArea::ClearValues()
{
    if (!m_job || isBusy())
        return;
    WorkGrid->finishEditing();
    m_job->ClearValues();
    m_model->valuesChanged();
}

void TWorkArea::LoadTemplate(const QString &name, bool isMerge)
{
    if (isBusy())
        return;
    // The comparison is on the path string as given, so the same file under another spelling loads
    // again.
    if (name == FTemplateName) {
        tell(QStringLiteral("Template %1 is already loaded.").arg(QFileInfo(name).fileName()));
        return;
    }
    // Set before the folder is made; when the folder fails it is cleared again, so the same name
    // can be tried once more.
    FTemplateName = name;
    // The preview goes through a folder only this user can read, removed
    // with everything in it however the load ends (or by a later start,
    // when the program was killed).
    m_previewDir = std::make_unique<QTemporaryDir>(temporaryNameTemplate(QDir::tempPath()));
    if (!m_previewDir->isValid()) {
        const QString reason = m_previewDir->errorString();
        m_previewDir.reset();
        FTemplateName.clear();
        throw QmError(QStringLiteral("Cannot create a folder for the preview in \"%1\": %2.")
                          .arg(QDir::tempPath(), reason));
    }
    // The template's file name, a random number from 0 to 999 and .rtf: letter.docx with 417 gives
    // letter.docx417.rtf inside the fresh folder.
    const QString previewFile = m_previewDir->filePath(
        QFileInfo(name).fileName() + QString::number(QRandomGenerator::global()->bounded(1000))
        + QStringLiteral(".rtf"));
    auto job = std::make_shared<FillJob>();
    // The worker writes the flag and the completion handler reads it; both lambdas hold the shared
    // pointers, so the job and the flag live as long as either needs them.
    auto found = std::make_shared<bool>(false);
    showProgress();
    // The worker lambda takes only copies and not this, so only the completion handler touches the
    // widget.
    m_background->start(
        [job, found, name, isMerge, previewFile](const BackgroundJob::Progress &progress) {
            *found = job->LoadTemplate(name, isMerge, previewFile, progress);
        },
        [this, job, found, previewFile](std::exception_ptr failure) {
            finishLoad(job, *found, previewFile, failure);
        });
}

void TWorkArea::finishLoad(std::shared_ptr<FillJob> job, bool found, const QString &previewFile,
                           std::exception_ptr failure)
{
    // The job is installed even after a failure, so the grid shows whatever the job holds.
    m_job = std::move(job);
    m_model->setJob(m_job.get());
    // The no-tags message appears only when the load itself succeeded.
    if (!failure && !found)
        tell(QStringLiteral("In this document are not found labels."));
    // The worker's failure wins; an error from the preview is kept only when the worker had none,
    // so at most one error is reported.
    std::exception_ptr later = failure;
    try {
        ViewContainer->LoadRTF(previewFile);
        if (const TWordLabel *first = m_model->label(0))
            ShowLabel(*first);
    } catch (...) {
        if (!later)
            later = std::current_exception();
    }
    // The preview file and its folder are removed on every path, after LoadRTF has read the file
    // whole.
    QFile::remove(previewFile);
    m_previewDir.reset();
    WorkGrid->selectCell(WorkGridModel::ValuesColumn, 1);
    if (!m_job->ScanRemarksFound().isEmpty())
        showScanRemarks();
    endJob();
    // Errors are reported after the progress bar is gone, and templateLoaded is emitted only when
    // nothing failed.
    reportFailure(later);
    if (!later)
        emit templateLoaded(FTemplateName);
}

void TWorkArea::HighlightTag(const QString &text, int count)
{
    // The brackets are the options' current ones, also for tags found
    // before they changed.
    ::HighlightTag(*ViewContainer, text, count, QMOptions().LeftBracket(), QMOptions().RightBracket());
}

void TWorkArea::Generate()
{
    if (!m_job || isBusy())
        return;
    WorkGrid->finishEditing();
    // The worker gets the job as const; Generate is expected not to change the rows the grid
    // shows.
    const std::shared_ptr<const FillJob> job = m_job;
    auto shown = std::make_shared<QStringList>();
    showProgress();
    m_background->start(
        [job, shown](const BackgroundJob::Progress &progress) {
            job->Generate(
                [&](TWordReport &report) {
                    // The report is made visible, and the files it shows are recorded for the
                    // completion handler.
                    report.SetVisible(true);
                    *shown = report.ShownFiles();
                },
                progress);
        },
        [this, shown](std::exception_ptr failure) {
            endJob();
            // Of the files shown, only the last is named in the status text.
            if (!shown->isEmpty())
                SetHint(QStringLiteral("Result document: %1").arg(QDir::toNativeSeparators(shown->last())));
            reportFailure(failure);
        });
}

void TWorkArea::WorkGridDblClick()
{
    const QModelIndex current = WorkGrid->currentIndex();
    // Ignored during a job, with no current cell, or on a row the model has no label for.
    if (isBusy() || !current.isValid() || !m_model->label(current.row()))
        return;
    TfrmInplaceEdit editor(window());
    editor.SetText(current.data(Qt::EditRole).toString());
    editor.SetLabelName(current.siblingAtColumn(WorkGridModel::TagsColumn).data().toString());
    // The new value goes through the model's setData, the same way an edit in the grid does.
    if (editor.exec() == QDialog::Accepted)
        m_model->setData(current, editor.Text());
}
