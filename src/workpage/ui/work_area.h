#pragma once
// TWorkArea: one open template in its tab: the tag grid over the template's
// fill job, the document preview, and a status strip with "Prev tag",
// "Next tag" and a progress bar. Loading and building run on a worker
// thread; while one runs the rows cannot be changed.

#include <QWidget>
#include <memory>

class BackgroundJob;
class FillJob;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTemporaryDir;
class TLabelGrid;
class TPreviewViewer;
class TWordLabel;
class WorkGridModel;

class TWorkArea final : public QWidget {
    Q_OBJECT
public:
    explicit TWorkArea(QWidget *parent = nullptr);
    // Waits for a running job.
    ~TWorkArea() override;

    // Starts loading `name` with one row per distinct tag when `isMerge`.
    // The same path twice is refused with a message. Errors are shown when
    // the job ends; templateLoaded is emitted after a load without error.
    void LoadTemplate(const QString &name, bool isMerge);
    // Starts building the filled document from the rows, top row first;
    // the result is shown to the user and its path put in the status text.
    void Generate();
    // Gives `tag_value` to every row whose tag name matches `tag_name`
    // (only A to Z compared without regard to case).
    void FillTag(const QString &tag_name, const QString &tag_value);
    // Empties every value; tags and their formats stay.
    void ClearValues();

    bool MergeLabels() const;
    // A different mode rebuilds the rows and blanks every value.
    void SetMergeLabels(bool merged);
    // True for a work area that has never loaded a template.
    bool IsEmpty() const;
    QString TemplateName() const { return FTemplateName; }

    // Selects the count-th occurrence of the tag `text` in the preview.
    void HighlightTag(const QString &text, int count);
    // Marks `label` in the preview, within its story. The preview shows the
    // main text and the first page's header and footer: for a tag of another
    // story (another section's header, a note, a text box) the status text
    // says where it stands instead.
    void ShowLabel(const TWordLabel &label);

    bool isBusy() const;
    // Blocks until the running job has ended and its end has been handled.
    void waitForJob();

    TLabelGrid *grid() const { return WorkGrid; }
    TPreviewViewer *viewer() const { return ViewContainer; }
    WorkGridModel *model() const { return m_model; }
    // The tag of grid row `row` (counted from 1), or null.
    TWordLabel *rowLabel(int row) const;

    void SetHint(const QString &text);
    QString hint() const;

signals:
    void templateLoaded(const QString &fileName);
    void busyChanged(bool busy);
    void prevTagClicked();
    void nextTagClicked();

private:
    void buildLayout();
    void finishLoad(std::shared_ptr<FillJob> job, bool found, const QString &previewFile,
                    std::exception_ptr failure);
    void WorkGridDblClick();
    void showScanRemarks();
    void showProgress();
    void endJob();

    QString FTemplateName;
    std::shared_ptr<FillJob> m_job;   // shared with the job that builds from it
    std::unique_ptr<QTemporaryDir> m_previewDir;
    WorkGridModel *m_model;
    BackgroundJob *m_background;

    TLabelGrid *WorkGrid;
    QSplitter *Splitter1;
    QGroupBox *GroupBox1;
    TPreviewViewer *ViewContainer;
    QWidget *StatusPanel;
    QPushButton *sBitBtn1;
    QPushButton *sBitBtn2;
    QLabel *m_statusText;
    bool m_showsStory = false;   // the status text names the current tag's story
    QProgressBar *FProgr;
};
