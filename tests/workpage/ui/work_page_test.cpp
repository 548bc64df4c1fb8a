// The work page driven through its widgets: rows per occurrence or per tag,
// the select-cell veto, navigation, formatting commands, the colour pop-up,
// the value editor, and loading and building on the worker thread.

#include "fixtures/docx_builder.h"
#include "support/scripted_prompt.h"
#include "support/temp_settings.h"

#include "common/file_opener.h"
#include "engine/labels/word_label.h"
#include "engine/word/word_application.h"
#include "engine/word/word_document.h"
#include "engine/word/word_documents.h"
#include "engine/word/word_range.h"
#include "profiles/custom_fields_manager.h"
#include "profiles/profile_database.h"
#include "profiles/sqlite_db.h"
#include "workpage/ui/color_input.h"
#include "workpage/ui/inplace_edit.h"
#include "workpage/ui/label_grid.h"
#include "workpage/ui/preview_viewer.h"
#include "workpage/ui/work_area.h"
#include "workpage/ui/work_grid_model.h"
#include "workpage/ui/work_page.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Sets an environment variable for the life of a test.
class EnvOverride {
public:
    // Records whether the variable was set, and its old value, before setting it, so the
    // destructor can restore or remove it. The name pointer itself is kept, so it must outlive the
    // object; the string literals used here do.
    EnvOverride(const char *name, const QString &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value.toUtf8());
    }
    ~EnvOverride()
    {
        // A variable that was unset before is removed again rather than left with an empty value.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

// Passes the colour pop-up's message to a page, as the main window does.
class ColorReceiver final : public QWidget {
public:
    // Takes the place of the window that receives the pop-up's choice; the page must outlive it.
    explicit ColorReceiver(TWorkPage &page) : m_page(page) {}
    // Only the colour-chosen event goes to the page, and returning true marks it handled; every
    // other event takes QWidget's path.
    bool event(QEvent *e) override
    {
        if (e->type() != TColorChosenEvent::WM_COLORCHOSEN)
            return QWidget::event(e);
        m_page.actionColorChosen(static_cast<TColorChosenEvent &>(*e));
        return true;
    }

private:
    TWorkPage &m_page;
};

class WorkPageTest : public ::testing::Test {
protected:
    // TMPDIR and QM_RESULTS_DIR point inside the test's own temporary directory, so preview files
    // and results land where the tests can inspect them. The tmp directory is created here because
    // several tests check that it ends up empty.
    WorkPageTest()
        : m_tmp("TMPDIR", m_dir.filePath(QStringLiteral("tmp"))),
          m_results("QM_RESULTS_DIR", m_dir.filePath(QStringLiteral("results")))
    {
        QDir(m_dir.path()).mkdir(QStringLiteral("tmp"));
        // Paths the page would open are recorded in m_shown instead; the destructor puts the
        // previous opener back.
        m_previousOpener = installFileOpener([this](const QString &path) { m_shown.append(path); });
    }
    ~WorkPageTest() override { installFileOpener(m_previousOpener); }

    QString docx(const QString &body, const QString &name = QStringLiteral("t.docx"))
    {
        // Writes a document with the given body into the temporary directory. A failed write fails
        // the test, but the path is still returned.
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(fixtures::writeDocx(path, body));
        return path;
    }

    std::unique_ptr<TWorkPage> load(const QString &path, bool merged = false)
    {
        // The page is shown at a fixed size so the grid has cells to click and measure, and the
        // worker thread's load is awaited before returning. merged asks for one row per tag
        // instead of one per occurrence.
        auto page = std::make_unique<TWorkPage>(nullptr, nullptr);
        page->resize(700, 500);
        page->show();
        page->LoadTemplate(path, merged);
        page->waitForJob();
        return page;
    }

    static TLabelGrid &grid(TWorkPage &page) { return *page.WorkArea()->grid(); }
    static QAbstractItemModel &model(TWorkPage &page) { return *grid(page).model(); }

    static QStringList column(TWorkPage &page, int c)
    {
        // One column's display texts, from top to bottom.
        QStringList texts;
        for (int r = 0; r < model(page).rowCount(); ++r)
            texts << model(page).index(r, c).data().toString();
        return texts;
    }

    static void setValue(TWorkPage &page, int row, const QString &value)
    {
        // Rows are 1-based here and in cellCentre, one more than the model's row.
        model(page).setData(model(page).index(row - 1, WorkGridModel::ValuesColumn), value);
    }

    static QPoint cellCentre(TWorkPage &page, int column, int row)
    {
        return grid(page).visualRect(model(page).index(row - 1, column)).center();
    }

    // Declared before m_tmp and m_results, whose initialisers read its path. Members are built in
    // declaration order, so moving it below them would use it before it exists.
    QTemporaryDir m_dir;
    TempSettings m_settings;
    ScriptedPrompt m_prompt;
    EnvOverride m_tmp;
    EnvOverride m_results;
    FileOpener m_previousOpener;
    QStringList m_shown;
};

QString nameCityBody()
{
    // Four occurrences in one paragraph: Name, City, Name, Name.
    return fixtures::para(QStringLiteral("{{Name}} lives in {{City}}. {{Name}} and {{Name}}."));
}

TEST_F(WorkPageTest, RowsPerOccurrenceOrPerTagAndSwitchingBlanksValuesButKeepsFormats)
{
    auto page = load(docx(nameCityBody()));
    // The tester fails the test at once on any inconsistency the model shows through the switches
    // below.
    QAbstractItemModelTester tester(&model(*page), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(column(*page, WorkGridModel::TagsColumn), QStringList({"Name", "City", "Name", "Name"}));
    EXPECT_EQ(column(*page, WorkGridModel::NumberColumn), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(m_prompt.texts(), QStringList());

    // The value and the bold both go to row 1. Switching to one row per tag then clears the values
    // but keeps the bold on Name's label.
    setValue(*page, 1, QStringLiteral("Ann"));
    page->actionBoldClick();   // on row 1, current after loading
    page->actionMergeLabels(true);
    EXPECT_TRUE(page->MergeLabels());
    EXPECT_EQ(column(*page, WorkGridModel::TagsColumn), QStringList({"Name", "City"}));
    EXPECT_EQ(column(*page, WorkGridModel::ValuesColumn), QStringList({"", ""}));
    // Name's row carries the count of its three occurrences.
    EXPECT_EQ(model(*page).index(0, 1).data(WorkGridModel::OccurrencesRole).toInt(), 3);
    EXPECT_TRUE(page->CurrentLabel()->Font().HasStyle(TFontStyle::Bold));

    // The grey bold "(3)" is drawn after the name.
    const QRect tagCell = grid(*page).visualRect(model(*page).index(0, 1));
    const QImage shot = grid(*page).viewport()->grab().toImage();
    int grey = 0;
    // Counts pixels of exactly 0x828282 from a third of the way across the tag cell to its right
    // edge; more than three means the count is drawn there.
    for (int x = tagCell.left() + tagCell.width() / 3; x < tagCell.right(); ++x)
        for (int y = tagCell.top(); y < tagCell.bottom(); ++y)
            grey += shot.pixelColor(x, y) == QColor(0x82, 0x82, 0x82);
    EXPECT_GT(grey, 3);

    // Switching back restores one row per occurrence.
    page->actionMergeLabels(false);
    EXPECT_EQ(model(*page).rowCount(), 4);
}

TEST_F(WorkPageTest, EachRowSelectsItsOwnOccurrenceInThePreviewAlsoInATableCell)
{
    // A table cell holding one paragraph with one run.
    const QString cell = QStringLiteral("<w:tc><w:p><w:r><w:t>%1</w:t></w:r></w:p></w:tc>");
    auto page = load(docx(fixtures::para(QStringLiteral("{{Name}} and {{Name}}"))
                          + QStringLiteral("<w:tbl><w:tr>") + cell.arg(QStringLiteral("x"))
                          + cell.arg(QStringLiteral("{{City}} {{Name}}")) + QStringLiteral("</w:tr></w:tbl>")
                          + fixtures::para(QStringLiteral("end"))));
    // Rows follow the document's order: the paragraph's two Names, then City and Name from the
    // second cell.
    EXPECT_EQ(column(*page, WorkGridModel::TagsColumn), QStringList({"Name", "Name", "City", "Name"}));
    TPreviewViewer &viewer = *page->WorkArea()->viewer();
    QList<TPreviewSelection> selections;
    for (int row = 1; row <= 4; ++row) {
        // Clicking each row's value cell moves the preview's selection to that row's occurrence.
        QTest::mouseClick(grid(*page).viewport(), Qt::LeftButton, {},
                          cellCentre(*page, WorkGridModel::ValuesColumn, row));
        EXPECT_EQ(viewer.SelectedText(), row == 3 ? QStringLiteral("{{City}}") : QStringLiteral("{{Name}}"))
            << "row " << row;
        selections.append(viewer.Selection());
    }
    EXPECT_EQ(selections[0].part, &viewer.Document());
    EXPECT_EQ(selections[1].part, &viewer.Document());
    // Orders the two main-text selections as item × 100 + offset, which works while offsets stay
    // below 100.
    EXPECT_GT(selections[1].startOffset + 100 * selections[1].startItem,
              selections[0].startOffset + 100 * selections[0].startItem);
    ASSERT_TRUE(selections[3].part);
    EXPECT_TRUE(selections[3].part->isCell());
    // Both tags in the cell share its part, and the Name after City starts further in.
    EXPECT_EQ(selections[3].part, selections[2].part);
    EXPECT_GT(selections[3].startOffset, selections[2].startOffset);
}

TEST_F(WorkPageTest, TagsOfTheFirstPagesHeaderAndFooterAreMarkedThereOthersNamed)
{
    // A text box as a word processor writes it, its fallback copy beside it.
    const QString box = QStringLiteral("<w:txbxContent>") + fixtures::para(QStringLiteral("Boxed {{Name}}"))
        + QStringLiteral("</w:txbxContent>");
    // The box content sits in both mc:Choice and mc:Fallback, yet it yields a single row, as the
    // five rows below show.
    const QString textBox = QStringLiteral(
        R"(<w:p><w:r><mc:AlternateContent><mc:Choice Requires="wps"><w:drawing><wp:anchor>)"
        R"(<a:graphic><a:graphicData><wps:wsp><wps:txbx>%1</wps:txbx></wps:wsp></a:graphicData>)"
        R"(</a:graphic></wp:anchor></w:drawing></mc:Choice><mc:Fallback><w:pict><v:shape>)"
        R"(<v:textbox>%1</v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r></w:p>)").arg(box);
    fixtures::DocxFixture f;
    f.body = fixtures::para(QStringLiteral("Dear {{Name}}")) + textBox;
    // The section refers to a default header and footer through the relationships added next.
    f.sectionExtra = QStringLiteral(R"(<w:headerReference w:type="default" r:id="rIdH"/><w:footerReference w:type="default" r:id="rIdF"/>)");
    const QString type = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");
    f.relationships = QStringLiteral(R"(<Relationship Id="rIdH" Type="%1header" Target="header1.xml"/>)"
                                     R"(<Relationship Id="rIdF" Type="%1footer" Target="footer1.xml"/>)").arg(type);
    // Builds a header or footer part holding one paragraph with the given text.
    const auto part = [](const char *root, const char *text) {
        return QByteArray("<w:") + root + ' ' + fixtures::kWordNamespaces + "><w:p><w:r><w:t xml:space=\"preserve\">"
            + text + "</w:t></w:r></w:p></w:" + root + '>';
    };
    f.parts = {{QStringLiteral("word/header1.xml"), part("hdr", "Head {{Name}} and {{Name}}")},
               {QStringLiteral("word/footer1.xml"), part("ftr", "Page {{Date}}")}};
    const QString path = m_dir.filePath(QStringLiteral("h.docx"));
    ASSERT_TRUE(f.write(path));
    auto page = load(path);
    // Main text first, then the header's two Names, the footer's Date and the text box's Name.
    ASSERT_EQ(column(*page, WorkGridModel::TagsColumn), QStringList({"Name", "Name", "Name", "Date", "Name"}));
    TPreviewViewer &viewer = *page->WorkArea()->viewer();
    const auto shown = [&] { return viewer.textView()->textCursor().selectedText(); };

    // After loading, row 1's occurrence in the main text is selected.
    EXPECT_EQ(viewer.Selection().part, &viewer.Document());
    EXPECT_EQ(shown(), QStringLiteral("{{Name}}"));
    const int mainStart = viewer.textView()->textCursor().selectionStart();
    // A hint set here must give way to the header's location message on the next move.
    page->SetHint(QStringLiteral("hint"));

    // The header's tags count within the header: its first, then its second.
    page->NextLabel();
    EXPECT_EQ(page->Hint(), QStringLiteral("This tag is in: Header 1."));
    EXPECT_EQ(viewer.Selection().part, &viewer.Header());
    // "Head " is five characters, so the tag starts at offset 6.
    EXPECT_EQ(viewer.Selection().startOffset, 6);
    EXPECT_EQ(shown(), QStringLiteral("{{Name}}"));
    const int firstInHeader = viewer.textView()->textCursor().selectionStart();
    // The preview puts the header's text before the main text in its document, and the footer's
    // text after it.
    EXPECT_LT(firstInHeader, mainStart);
    page->NextLabel();
    EXPECT_EQ(viewer.Selection().part, &viewer.Header());
    EXPECT_EQ(shown(), QStringLiteral("{{Name}}"));
    // The second header tag starts 13 characters later: "{{Name}} and " is 8 + 5.
    EXPECT_EQ(viewer.textView()->textCursor().selectionStart(), firstInHeader + 13);

    page->NextLabel();
    EXPECT_EQ(page->Hint(), QStringLiteral("This tag is in: Footer 1."));
    EXPECT_EQ(viewer.Selection().part, &viewer.Footer());
    EXPECT_EQ(shown(), QStringLiteral("{{Date}}"));
    EXPECT_GT(viewer.textView()->textCursor().selectionStart(), mainStart);

    page->NextLabel();
    // A tag in a text box gets a hint naming where it is, and the selection is cleared.
    EXPECT_EQ(page->Hint(), QStringLiteral("This tag is in: Text box 1, which the preview does not show."));
    EXPECT_TRUE(viewer.Selection().isEmpty());

    // Back on row 1 in the main text, the hint is empty and the selection is where it started.
    for (int i = 0; i < 4; ++i)
        page->PreviousLabel();
    EXPECT_EQ(page->Hint(), QString());
    EXPECT_EQ(viewer.Selection().part, &viewer.Document());
    EXPECT_EQ(viewer.textView()->textCursor().selectionStart(), mainStart);
}

TEST_F(WorkPageTest, WhereTheScanStoppedOrDoubtedAPairStaysInTheStatusText)
{
    // A stray right bracket hides {{City}}; {{Co\rmpany}} spans two paragraphs.
    auto page = load(docx(fixtures::para(QStringLiteral("{{Name}} wrote {{Co")) + fixtures::para(QStringLiteral("mpany}} }} {{City}}"))));
    // Only two rows result from this text.
    ASSERT_EQ(column(*page, WorkGridModel::TagsColumn).size(), 2);
    const QString first = page->Hint();
    // The hint starts with the remark count and then the first remark. "{{Name}} wrote " is 15
    // characters, so the split tag is at position 16, with the paragraph end shown as a space.
    EXPECT_TRUE(first.startsWith(QStringLiteral("2 remarks on the tags (point here to read them all). Main text, "
                                                "position 16: the tag \"{{Co mpany}}\" spans more than one paragraph")))
        << first.toStdString();
    const QLabel *status = page->findChild<QLabel *>(QStringLiteral("StatusText"));
    ASSERT_TRUE(status);
    // The status text's tooltip holds all the remarks, including where the scan stopped.
    EXPECT_TRUE(status->toolTip().contains(QStringLiteral("stopped at \"}}\""))) << status->toolTip().toStdString();

    // Moving between the main text's tags keeps it; a build's result replaces it.
    page->NextLabel();
    page->PreviousLabel();
    EXPECT_EQ(page->Hint(), first);
    // A build's result hint clears the tooltip.
    page->SetHint(QStringLiteral("Result document: x"));
    EXPECT_TRUE(status->toolTip().isEmpty());
}

TEST_F(WorkPageTest, AnRtfTemplateWithADistinctFirstPageMarksItsFirstPageHeaderOnly)
{
    const QString path = m_dir.filePath(QStringLiteral("first.rtf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // With \titlepg, the first-page header and footer are what the preview shows, and the
    // every-page header's tag still gets a row.
    file.write("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\sectd\\titlepg"
               "{\\headerf\\pard First \\{\\{Company\\}\\}\\par}{\\header\\pard Every \\{\\{Company\\}\\}\\par}"
               "{\\footerf\\pard Foot \\{\\{City\\}\\}\\par}\\pard Dear \\{\\{Company\\}\\}\\par}");
    file.close();
    auto page = load(path);
    // The rows are ordered main text, first-page header, every-page header, first-page footer.
    ASSERT_EQ(column(*page, WorkGridModel::TagsColumn), QStringList({"Company", "Company", "Company", "City"}));
    TPreviewViewer &viewer = *page->WorkArea()->viewer();

    page->NextLabel();
    EXPECT_EQ(viewer.Selection().part, &viewer.Header());
    EXPECT_EQ(viewer.SelectedText(), QStringLiteral("{{Company}}"));
    EXPECT_EQ(page->Hint(), QStringLiteral("This tag is in: Header 1 (first page)."));
    page->NextLabel();
    // The every-page header is not in the preview, so its tag selects nothing and only the hint
    // names it.
    EXPECT_TRUE(viewer.Selection().isEmpty());
    EXPECT_EQ(page->Hint(), QStringLiteral("This tag is in: Header 1, which the preview does not show."));
    page->NextLabel();
    EXPECT_EQ(viewer.Selection().part, &viewer.Footer());
    EXPECT_EQ(viewer.SelectedText(), QStringLiteral("{{City}}"));
}

TEST_F(WorkPageTest, FillTagComparesOnlyAToZWithoutCase)
{
    // Two tags differ only in A-to-Z case; the others hold ß and ä.
    auto page = load(docx(fixtures::para(QStringLiteral(u"{{Name}} {{name}} {{Straße}} {{ä}}"))));
    // "NAME" fills both Name and name. "STRASSE" does not fill Straße and "Ä" does not fill ä,
    // since letters outside A to Z are not matched across case or spelling.
    page->WorkArea()->FillTag(QStringLiteral("NAME"), QStringLiteral("x"));
    page->WorkArea()->FillTag(QStringLiteral("STRASSE"), QStringLiteral("y"));
    page->WorkArea()->FillTag(QStringLiteral(u"Ä"), QStringLiteral("z"));
    EXPECT_EQ(column(*page, WorkGridModel::ValuesColumn), QStringList({"x", "x", "", ""}));

    // Screen readers read each row's tag with its value.
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(&grid(*page));
    ASSERT_TRUE(table && table->tableInterface());
    QAccessibleInterface *tagCell = table->tableInterface()->cellAt(0, WorkGridModel::TagsColumn);
    QAccessibleInterface *valueCell = table->tableInterface()->cellAt(0, WorkGridModel::ValuesColumn);
    ASSERT_TRUE(tagCell && valueCell);
    EXPECT_EQ(tagCell->text(QAccessible::Name), QStringLiteral("Name"));
    EXPECT_EQ(valueCell->text(QAccessible::Name), QStringLiteral("Name: x"));
}

TEST_F(WorkPageTest, AutoFillTakesTheLaterPairAndKeepsTypedValuesOverEmptyOnes)
{
    // A new profile database with custom fields for profile 1: City with a value, Nickname empty,
    // and Elsewhere, a tag the template lacks.
    createProfileDatabase(m_dir.filePath(QStringLiteral("p.db")));
    const std::unique_ptr<TSQLiteDB> db = openProfileDatabase(m_dir.filePath(QStringLiteral("p.db")));
    TCustomFieldsManager custom(*db, 1);
    custom.Add({0, 0, QStringLiteral("City"), QStringLiteral("Zurich")});
    custom.Add({0, 0, QStringLiteral("Nickname"), QString()});
    custom.Add({0, 0, QStringLiteral("Elsewhere"), QStringLiteral("unused")});

    // The page is built with the database but not shown; nothing here clicks on it.
    TWorkPage page(nullptr, db.get());
    page.LoadTemplate(docx(fixtures::para(QStringLiteral("{{city}} {{Nickname}} {{Department}}"))), false);
    page.waitForJob();
    // Nickname's row, row 2, gets a typed value before auto-fill.
    setValue(page, 2, QStringLiteral("Al"));
    // With 0, auto-fill leaves every value as it was.
    page.actionAutoFill(0);
    EXPECT_EQ(column(page, WorkGridModel::ValuesColumn), QStringList({"", "Al", ""}));
    page.actionAutoFill(1);
    // With 1, "city" takes City's value regardless of case, and Nickname keeps "Al" over the empty
    // field. Department is filled as well, though no field was added for it here.
    EXPECT_EQ(column(page, WorkGridModel::ValuesColumn), QStringList({"Zurich", "Al", "Purchasing"}));
}

TEST_F(WorkPageTest, TheTagsColumnNeverBecomesCurrent)
{
    auto page = load(docx(nameCityBody()));
    TLabelGrid &g = grid(*page);
    // labelChanged is counted only from here, after loading.
    QSignalSpy changes(page.get(), &TWorkPage::labelChanged);
    // After loading, the current cell is row 1's value.
    ASSERT_EQ(g.currentIndex(), model(*page).index(0, WorkGridModel::ValuesColumn));

    // Clicks on the tags and number columns, Left from the value column, and setting the current
    // index directly all leave the current cell where it was. It stays the only selected index,
    // and no labelChanged is sent.
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, cellCentre(*page, WorkGridModel::TagsColumn, 3));
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, cellCentre(*page, WorkGridModel::NumberColumn, 2));
    QTest::keyClick(&g, Qt::Key_Left);
    g.setCurrentIndex(model(*page).index(2, WorkGridModel::TagsColumn));
    EXPECT_EQ(g.currentIndex(), model(*page).index(0, WorkGridModel::ValuesColumn));
    EXPECT_EQ(g.selectionModel()->selectedIndexes(), QModelIndexList({g.currentIndex()}));
    EXPECT_EQ(changes.count(), 0);

    // A value cell makes its row current and tells which tag is current.
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, cellCentre(*page, WorkGridModel::ValuesColumn, 2));
    // currentRow counts from 1, like cellCentre.
    EXPECT_EQ(g.currentRow(), 2);
    ASSERT_EQ(changes.count(), 1);
    // The signal carries the label that is now current.
    EXPECT_EQ(changes.at(0).at(0).value<TWordLabel *>(), page->CurrentLabel());
    EXPECT_EQ(page->CurrentLabel()->DisplayLabelName(), QStringLiteral("City"));
    // Down stays in the value column and moves to row 3.
    QTest::keyClick(&g, Qt::Key_Down);
    EXPECT_EQ(g.currentRow(), 3);
}

TEST_F(WorkPageTest, PrevOnTheFirstRowAndNextOnTheLastChangeNothing)
{
    auto page = load(docx(nameCityBody()));
    QSignalSpy changes(page.get(), &TWorkPage::labelChanged);
    // On row 1, Previous stays where it is and sends nothing.
    page->PreviousLabel();
    EXPECT_EQ(grid(*page).currentRow(), 1);
    EXPECT_EQ(changes.count(), 0);

    // The next button is found by object name. Five clicks from row 1 move three rows to row 4;
    // the last two change nothing.
    auto *next = page->findChild<QPushButton *>(QStringLiteral("sBitBtn2"));
    ASSERT_TRUE(next);
    for (int i = 0; i < 5; ++i)
        QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(grid(*page).currentRow(), 4);
    EXPECT_EQ(changes.count(), 3);
    // The value column stays current while moving.
    EXPECT_EQ(grid(*page).currentIndex().column(), int(WorkGridModel::ValuesColumn));
    page->PreviousLabel();
    EXPECT_EQ(grid(*page).currentRow(), 3);
}

TEST_F(WorkPageTest, FormattingCommandsChangeOnlyTheCurrentTag)
{
    auto page = load(docx(nameCityBody()));
    // Moves to row 2, the City tag.
    page->NextLabel();
    TWordLabel *city = page->CurrentLabel();
    ASSERT_TRUE(city);
    page->actionItalicClick();
    // Bold and strike are each toggled twice, so only italic and underline remain.
    page->actionBoldClick();
    page->actionBoldClick();
    page->actionUnderlineClick();
    page->actionStrikeClick();
    page->actionStrikeClick();
    page->actionFontNameChange(QStringLiteral("Courier New"));
    page->actionFontSizeChange(14);
    page->actionFontColorChange(0x0000FF);
    EXPECT_EQ(city->Font().Style(), TFontStyles(TFontStyle::Italic) | TFontStyle::Underline);
    EXPECT_EQ(city->Font().Name(), QStringLiteral("Courier New"));
    EXPECT_EQ(city->Font().Size(), 14.0);
    EXPECT_EQ(city->Font().Color(), 0x0000FFu);
    // rowLabel(1) is Name's row and has no styles, so only the current tag changed.
    EXPECT_EQ(page->WorkArea()->rowLabel(1)->Font().Style(), TFontStyles());
}

TEST_F(WorkPageTest, HighlightPopupColoursTheCurrentTagAndDefaultRemovesIt)
{
    auto page = load(docx(nameCityBody()));
    // The receiver forwards the pop-up's colour event to the page, and SetParentHWND points the
    // pop-up at that receiver.
    ColorReceiver window(*page);
    TfrmColorInput popup;
    popup.Init(TColorType::BACKGROUND);
    popup.SetParentHWND(&window);
    // The background pop-up has 16 buttons in all.
    EXPECT_EQ(popup.findChildren<QAbstractButton *>().size(), 16);

    popup.popup(QPoint(100, 100));
    auto *yellow = popup.findChild<QAbstractButton *>(QStringLiteral("swatch7"));
    ASSERT_TRUE(yellow);
    QTest::mouseClick(yellow, Qt::LeftButton);
    // swatch7 gives 0x00FFFF, with red in the low byte, and the pop-up hides after the choice.
    EXPECT_EQ(page->CurrentLabel()->BackgroundColor(), 0x00FFFFu);
    EXPECT_FALSE(popup.isVisible());

    popup.Init(TColorType::BACKGROUND);
    popup.popup(QPoint(100, 100));
    // btnDefault sets kNoColor, removing the background.
    QTest::mouseClick(popup.findChild<QPushButton *>(QStringLiteral("btnDefault")), Qt::LeftButton);
    EXPECT_EQ(page->CurrentLabel()->BackgroundColor(), kNoColor);

    // A click outside the pop-up closes it and changes no tag.
    popup.Init(TColorType::TXT);
    // The text-colour pop-up has 19 buttons.
    EXPECT_EQ(popup.findChildren<QAbstractButton *>().size(), 19);
    popup.popup(QPoint(100, 100));
    // A click at (-20, -20) lies outside the pop-up.
    QTest::mouseClick(&popup, Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_FALSE(popup.isVisible());
    // The font colour stays 0, as loaded.
    EXPECT_EQ(page->CurrentLabel()->Font().Color(), 0u);
}

TEST_F(WorkPageTest, ValueEditorKeepsTheValueWhenCancelledAndTakesLinesWhenConfirmed)
{
    auto page = load(docx(nameCityBody()));
    setValue(*page, 1, QStringLiteral("Ann"));
    const QPoint cell = cellCentre(*page, WorkGridModel::ValuesColumn, 1);

    // Schedules the answer on a zero-delay timer. The double-click opens the editor modally, and
    // the timer fires inside its event loop, where the editor is the active modal widget. A
    // non-null text replaces the editor's content before the named button is clicked.
    auto answer = [](const char *button, const QString &text = QString()) {
        QTimer::singleShot(0, [=] {
            auto *editor = qobject_cast<TfrmInplaceEdit *>(QApplication::activeModalWidget());
            ASSERT_TRUE(editor);
            EXPECT_EQ(editor->LabelName(), QStringLiteral("Edit Tag: Name"));
            if (!text.isNull())
                editor->SetText(text);
            QTest::mouseClick(editor->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
        });
    };
    // Cancel drops the changed text, so "Ann" stays.
    answer("btnCancel", QStringLiteral("changed"));
    QTest::mouseDClick(grid(*page).viewport(), Qt::LeftButton, {}, cell);
    EXPECT_EQ(column(*page, WorkGridModel::ValuesColumn).first(), QStringLiteral("Ann"));

    answer("btnOK", QStringLiteral("Ann\nSmith"));
    QTest::mouseDClick(grid(*page).viewport(), Qt::LeftButton, {}, cell);
    // Line breaks from the editor are stored as CR LF.
    EXPECT_EQ(column(*page, WorkGridModel::ValuesColumn).first(), QStringLiteral("Ann\r\nSmith"));
}

TEST_F(WorkPageTest, TypingInAValueCellEditsItUnlessTheValueHasSeveralLines)
{
    auto page = load(docx(nameCityBody()));
    // The window must be active for the key clicks to reach the grid and its editor.
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    TLabelGrid &g = grid(*page);
    g.setFocus();
    // A printable key opens an inline editor on the current value cell that starts with that key,
    // and Return commits "O" followed by "slo".
    QTest::keyClick(&g, 'O');
    QWidget *editor = g.indexWidget(g.currentIndex());
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, QStringLiteral("slo"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Lets the commit settle before the model is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(column(*page, WorkGridModel::ValuesColumn).first(), QStringLiteral("Oslo"));

    setValue(*page, 1, QStringLiteral("Main St\r\nOslo"));
    // A value with a line break opens no inline editor, neither by F2 nor by typing, and it stays
    // unchanged.
    QTest::keyClick(&g, Qt::Key_F2);
    QTest::keyClick(&g, 'X');
    EXPECT_EQ(g.indexWidget(g.currentIndex()), nullptr);
    EXPECT_EQ(column(*page, WorkGridModel::ValuesColumn).first(), QStringLiteral("Main St\r\nOslo"));
}

TEST_F(WorkPageTest, TemplateWithoutTagsShowsTheMessageAndOneBlankRow)
{
    auto page = load(docx(fixtures::para(QStringLiteral("No tags here."))));
    // The message about missing tags appears once.
    EXPECT_EQ(m_prompt.texts(), QStringList({"In this document are not found labels."}));
    // A single blank row keeps the grid from being empty.
    EXPECT_EQ(column(*page, WorkGridModel::TagsColumn), QStringList({""}));
    EXPECT_FALSE(page->WorkArea()->IsEmpty());
    // Commands on a page without tags change nothing and say nothing.
    page->actionBoldClick();
    page->NextLabel();
    EXPECT_EQ(page->CurrentLabel(), nullptr);
    EXPECT_EQ(m_prompt.texts().size(), 1);
}

TEST_F(WorkPageTest, LoadingLeavesNoPreviewFileAndRefusesTheSamePathTwice)
{
    const QString path = docx(nameCityBody());
    auto page = std::make_unique<TWorkPage>(nullptr, nullptr);
    QSignalSpy loaded(page.get(), &TWorkPage::documentLoaded);
    // Before any load, the work area is empty.
    EXPECT_TRUE(page->WorkArea()->IsEmpty());
    page->LoadTemplate(path, false);
    // LoadTemplate returns at once while the worker runs, and waitForJob blocks until it ends.
    EXPECT_TRUE(page->isBusy());
    page->waitForJob();
    EXPECT_FALSE(page->isBusy());
    ASSERT_EQ(loaded.count(), 1);
    // documentLoaded fires once, carrying the loaded path.
    EXPECT_EQ(loaded.at(0).at(0).toString(), path);
    EXPECT_EQ(page->WorkArea()->viewer()->SelectedText(), QStringLiteral("{{Name}}"));
    // Hidden entries count too, so no preview working file may remain after loading.
    EXPECT_TRUE(QDir(m_dir.filePath(QStringLiteral("tmp"))).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));

    // The same path is refused with a message and starts no job.
    page->LoadTemplate(path, false);
    EXPECT_EQ(m_prompt.texts(), QStringList({"Template t.docx is already loaded."}));
    EXPECT_FALSE(page->isBusy());
}

TEST_F(WorkPageTest, AFailedLoadIsReportedAndRaisesNoLoadEvent)
{
    auto page = std::make_unique<TWorkPage>(nullptr, nullptr);
    QSignalSpy loaded(page.get(), &TWorkPage::documentLoaded);
    // No file exists at this path.
    page->LoadTemplate(m_dir.filePath(QStringLiteral("missing.docx")), false);
    page->waitForJob();
    EXPECT_EQ(loaded.count(), 0);
    // Exactly one message appears, an error naming the file.
    ASSERT_EQ(m_prompt.messages().size(), 1);
    EXPECT_EQ(m_prompt.messages().first().icon, PromptIcon::Error);
    EXPECT_TRUE(m_prompt.texts().first().contains(QStringLiteral("missing.docx")));
    // The grid falls back to a single blank row.
    EXPECT_EQ(column(*page, WorkGridModel::TagsColumn), QStringList({""}));
    EXPECT_TRUE(QDir(m_dir.filePath(QStringLiteral("tmp"))).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

TEST_F(WorkPageTest, ClosingAPageWhileItsLoadRunsLeavesNoPreviewBehind)
{
    auto page = std::make_unique<TWorkPage>(nullptr, nullptr);
    page->LoadTemplate(docx(nameCityBody()), false);
    // Destroys the page while its load runs; processing events lets anything the worker queued run
    // before tmp is checked.
    page.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(QDir(m_dir.filePath(QStringLiteral("tmp"))).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

TEST_F(WorkPageTest, ClosingAPageWhileItsBuildRunsLosesNothing)
{
    auto page = load(docx(nameCityBody()));
    // Rows 3 and 4, the last two Names, stay empty.
    setValue(*page, 1, QStringLiteral("Ann"));
    setValue(*page, 2, QStringLiteral("Oslo"));
    // actionGenerate starts the build on the worker, and the page stays busy until it ends.
    page->actionGenerate();
    EXPECT_TRUE(page->isBusy());
    page->actionBoldClick();   // refused while the build reads the tags
    EXPECT_FALSE(page->CurrentLabel()->Font().HasStyle(TFontStyle::Bold));
    // Destroying the page mid-build still delivers the result, and exactly one path reaches the
    // opener.
    page.reset();
    QCoreApplication::processEvents();
    ASSERT_EQ(m_shown.size(), 1);
    WordApplication word;
    // Each row fills its own occurrence: "Ann" and "Oslo", while the two empty rows leave " and ."
    // after "Oslo. ". The final "\r" ends the paragraph.
    EXPECT_EQ(word.Documents().Open(m_shown.first()).Range().Text(),
              QStringLiteral("Ann lives in Oslo.  and .\r"));
}

TEST_F(WorkPageTest, BuildShowsTheResultAndPutsItsPathInTheStatusText)
{
    // Loaded with one row per tag, so filling "name" sets every Name occurrence.
    auto page = load(docx(nameCityBody()), true);
    page->WorkArea()->FillTag(QStringLiteral("name"), QStringLiteral("Ann"));
    page->actionGenerate();
    page->waitForJob();
    QCoreApplication::processEvents();
    ASSERT_EQ(m_shown.size(), 1);
    // The hint shows the same result path that went to the opener.
    EXPECT_TRUE(page->Hint().contains(m_shown.first()));
    WordApplication word;
    // All three Names become "Ann", and the empty City leaves "in .".
    EXPECT_EQ(word.Documents().Open(m_shown.first()).Range().Text(),
              QStringLiteral("Ann lives in . Ann and Ann.\r"));
}

} // namespace
