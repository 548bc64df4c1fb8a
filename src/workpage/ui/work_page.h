#pragma once
// TWorkPage: the tab of one open template. It owns the work area, turns grid
// navigation into tag selection (marking the tag in the preview and telling
// the main window which tag is current), applies the formatting commands to
// the current tag, fills values from a profile and starts a build.

#include <QString>
#include <QWidget>

class TColorChosenEvent;
class TSQLiteDB;
class TWordLabel;
class TWorkArea;

Q_DECLARE_OPAQUE_POINTER(TWordLabel *)
Q_DECLARE_METATYPE(TWordLabel *)

class TWorkPage final : public QWidget {
    Q_OBJECT
public:
    // `db` (not owned) serves Auto Fill; it may be null.
    TWorkPage(QWidget *parent, TSQLiteDB *db);
    // Waits for a running load or build.
    ~TWorkPage() override;

    // Starts loading the template; documentLoaded follows when it loaded
    // without error.
    void LoadTemplate(const QString &FileName, bool isMerge);
    void NextLabel();
    void PreviousLabel();
    // Empties every value; tags and their formats stay.
    void Clear();
    // Shows `s` in the status strip between "Prev tag" and "Next tag".
    void SetHint(const QString &s);
    QString Hint() const;

    // The tag of the current row, or null.
    TWordLabel *CurrentLabel() const;
    // Copies `label` into the current tag; nothing without a current tag.
    void SetCurrentLabel(const TWordLabel &label);
    bool MergeLabels() const;

    void actionFontNameChange(const QString &NewFontName);
    void actionFontSizeChange(int NewFontSize);
    void actionBoldClick();
    void actionItalicClick();
    void actionUnderlineClick();
    void actionStrikeClick();
    // Colours in the word-processor layout (red in the low byte).
    void actionFontColorChange(quint32 NewColor);
    // The no-colour value removes the tag's highlight.
    void actionBackgroundColorChange(quint32 NewColor);
    // Passes a chosen colour to the font or background colour command.
    void actionColorChosen(const TColorChosenEvent &event);
    // Fills the rows from the profile's pairs; an id of 0 or less does nothing.
    void actionAutoFill(int ProfileID);
    void actionGenerate();
    void actionMergeLabels(bool isMerge);

    // True while a load or build runs; the commands above then do nothing.
    bool isBusy() const;
    // Blocks until a running load or build has ended and been handled.
    void waitForJob();

    TWorkArea *WorkArea() const { return FWorkArea; }

signals:
    // OnDocumentLoad: a template was loaded.
    void documentLoaded(const QString &fileName);
    // OnLabelChange: another tag became current; CurrentLabel is that tag.
    void labelChanged(TWordLabel *label);
    void busyChanged(bool busy);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Whether the grid's current cell may move to (column, row).
    bool WorkGridSelectCell(int column, int row);
    // The current cell moved: the row's tag is announced and marked in the preview.
    void WorkGridCellSelected(int row);
    // Runs `change` on the current tag and repaints the grid; nothing while
    // a job runs or without a current tag.
    template<typename Change>
    void changeCurrentLabel(Change change, bool repaint = true);

    TWorkArea *FWorkArea;
    TSQLiteDB *FDB;
};
