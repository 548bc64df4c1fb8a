// What the profiles editor shows: names, captions, the Auto-Fill Information
// page's rows, the grids' columns and colours.

#include "editor_test_support.h"

#include "profiles/ui/custom_field_edit_dialog.h"
#include "profiles/ui/profile_edit_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Every control the user meets, that is every widget of ours (not Qt's own
// inner parts) that is labelled, typed into, clicked or focused.
void expectAccessibleNames(const QWidget &window)
{
    // The window itself needs an accessible name as well as its controls.
    EXPECT_FALSE(window.accessibleName().isEmpty()) << qPrintable(window.objectName());
    for (const QWidget *w : window.findChildren<QWidget *>()) {
        const bool qtPart = w->objectName().startsWith(QLatin1String("qt_"));
        // A widget counts as a control if it has an object name, is a label, or can take focus.
        const bool control = !w->objectName().isEmpty() || qobject_cast<const QLabel *>(w)
                          || w->focusPolicy() != Qt::NoFocus;
        // Widgets whose names start with "qt_", scroll bars and tab bars are skipped.
        if (control && !qtPart && !w->inherits("QScrollBar") && !w->inherits("QTabBar"))
            EXPECT_FALSE(w->accessibleName().isEmpty())
                << w->metaObject()->className() << " " << qPrintable(w->objectName()) << " in "
                << qPrintable(window.windowTitle());
    }
}

} // namespace

TEST(EditorLayout, EveryControlHasAnAccessibleName)
{
    // ProfileDatabase supplies the database the editor window is opened on.
    ProfileDatabase data;
    EditorWindow editor(data.db());
    expectAccessibleNames(editor.form());
    TfrmProfileEdit profile;
    expectAccessibleNames(profile);
    TfrmCustomFieldEdit field;
    expectAccessibleNames(field);
}

TEST(EditorLayout, CaptionsPagesAndToolButtons)
{
    ProfileDatabase data;
    EditorWindow editor(data.db());
    EXPECT_EQ(editor.form().windowTitle(), QStringLiteral("Profiles editor"));
    // As large as asked, unless the captions of the four tabs need more width.
    EXPECT_EQ(editor.form().size(), QSize(476, 454).expandedTo(editor.form().minimumSizeHint()));
    auto *pages = editor.part<QTabWidget>("pcWorkPages");
    const QStringList captions = {QStringLiteral("Profiles"), QStringLiteral("Auto-Fill Information"),
                                  QStringLiteral("Auto-Fill Fields"), QStringLiteral("Custom Fields")};
    ASSERT_EQ(pages->count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pages->tabText(i), captions[i]);
        EXPECT_FALSE(pages->tabIcon(i).isNull()) << i;
    }
    EXPECT_EQ(pages->currentIndex(), 0);

    const struct {
        const char *name;
        const char *hint;
        int page;
    } buttons[] = {
        {"ToolButton1", "New profile", 0},       {"ToolButton2", "Edit profile", 0},
        {"ToolButton4", "Delete profile", 0},    {"ToolButton5", "Edit auto-fill information", 0},
        {"ToolButton6", "Edit auto-fill fields", 0}, {"ToolButton7", "Edit custom auto-fill fields", 0},
        {"ToolButton8", "Add tag", 3},           {"ToolButton9", "Edit tag", 3},
        {"ToolButton10", "Delete tag", 3},
    };
    for (const auto &b : buttons) {
        auto *button = editor.part<QToolButton>(b.name);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->toolTip(), QLatin1String(b.hint));
        EXPECT_FALSE(button->icon().isNull()) << b.name;
        // Each button must lie on the page given in its row: 0 for the profile buttons and 3 for
        // the tag buttons.
        EXPECT_TRUE(pages->widget(b.page)->isAncestorOf(button)) << b.name;
    }

    const QString note = QStringLiteral("*NOTE: The names of tags are entered without parentheses \"{{\" and \"}}\"");
    // Both field pages carry the same bold note.
    for (int page : {TfrmProfiles::PageAutoFillFields, TfrmProfiles::PageCustomFields}) {
        const auto labels = pages->widget(page)->findChildren<QLabel *>();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                                [&](QLabel *l) { return l->text() == note && l->font().bold(); }))
            << page;
    }
}

TEST(EditorLayout, AutoFillInformationControlsSitInTheirRows)
{
    ProfileDatabase data;
    EditorWindow editor(data.db());
    // The page is made current so its controls are shown and their visibility can be checked.
    editor.clickTab(TfrmProfiles::PageAutoFillInfo);
    // Controls left to right, rows top to bottom.
    const QList<QStringList> rows = {
        {"edFirstName", "edLastName"}, {"edJobTitle"}, {"edCompany"}, {"edCountry", "edState", "edCity"},
        {"edAddress", "edZip"}, {"edPhone", "edPhoneExt", "edFax"}, {"edEmail"}, {"edWebsiteURL"},
    };
    // The job title field is alone in its row, and its right edge is the line every row must end
    // at.
    const QWidget *fullWidth = editor.part("edJobTitle");
    int previousTop = -1;
    for (const QStringList &row : rows) {
        const QWidget *first = editor.part(qPrintable(row[0]));
        ASSERT_TRUE(first);
        // Each row must start below the bottom of the row before it.
        EXPECT_GT(first->y(), previousTop) << qPrintable(row[0]);
        previousTop = first->geometry().bottom();
        int previousRight = -1;
        for (const QString &name : row) {
            const QWidget *control = editor.part(qPrintable(name));
            ASSERT_TRUE(control);
            EXPECT_EQ(control->y(), first->y()) << qPrintable(name);
            // Within a row, each control starts right of the previous control's right edge, so
            // none overlap.
            EXPECT_GT(control->x(), previousRight) << qPrintable(name);
            previousRight = control->geometry().right();
            // Only edAddress is a multi-line QPlainTextEdit; every other control is single-line.
            EXPECT_EQ(qobject_cast<const QPlainTextEdit *>(control) != nullptr, name == "edAddress");
            // A bold caption label above it names it.
            const auto labels = control->parentWidget()->findChildren<QLabel *>();
            // The caption is found as the label whose buddy is the control, then checked for bold
            // text and a place above it.
            const auto label = std::find_if(labels.begin(), labels.end(), [&](QLabel *l) { return l->buddy() == control; });
            ASSERT_NE(label, labels.end()) << qPrintable(name);
            EXPECT_TRUE((*label)->font().bold());
            EXPECT_LT((*label)->y(), control->y());
            // A visible region equal to the whole rect means no part of the control is clipped.
            EXPECT_TRUE(control->isVisible() && control->visibleRegion().boundingRect() == control->rect())
                << qPrintable(name) << " is not wholly in view";
        }
        // The last control of each row must end exactly at the job title field's right edge.
        EXPECT_EQ(previousRight, fullWidth->geometry().right()) << qPrintable(row.join(' '));
    }
    const QWidget *address = editor.part("edAddress");
    EXPECT_GT(address->height(), editor.part("edZip")->height());
    EXPECT_EQ(editor.part("edZip")->x(), editor.part("edCity")->x());
    // First and last name may differ by one pixel of rounding.
    EXPECT_NEAR(editor.part("edLastName")->width(), editor.part("edFirstName")->width(), 1);
}

TEST(EditorLayout, TheLastGridColumnTakesTheWidthTheOthersLeave)
{
    ProfileDatabase data;
    EditorWindow editor(data.db());
    // Two window sizes show that the last column follows the width and is not fixed.
    for (const QSize size : {QSize(476, 454), QSize(700, 500)}) {
        editor.form().resize(size);
        for (int page = 0; page < 4; ++page) {
            editor.clickTab(page);
            for (int number : {1, 2, 3}) {
                TProfileGrid *grid = editor.grid(number);
                // Grids on hidden pages are skipped.
                if (!grid->isVisible())
                    continue;
                // The test adds 15 to the row-number column's width, then sums every column but
                // the last.
                int others = grid->numberColumnWidth() + 15;
                for (int c = 0; c + 1 < grid->columnCount(); ++c)
                    others += grid->columnWidth(c);
                EXPECT_EQ(grid->columnWidth(grid->columnCount() - 1), grid->width() - others)
                    << "grid " << number << " at " << size.width();
                if (number > 1) {
                    // Grids 2 and 3 have fixed first columns of 150 and 15.
                    EXPECT_EQ(grid->columnWidth(0), 150);
                    EXPECT_EQ(grid->columnWidth(1), 15);
                }
                EXPECT_EQ(grid->visualRect(grid->model()->index(0, 0)).height(), TProfileGrid::RowHeight);
            }
        }
    }
}

TEST(EditorLayout, GridCellsArePaintedInTheirColours)
{
    ProfileDatabase data;
    EditorWindow editor(data.db());
    editor.clickTab(TfrmProfiles::PageAutoFillFields);
    TProfileGrid *grid = editor.grid(2);
    // Cells are numbered from 1: cellPixel maps column 3, row 2 to model index (1, 2).
    grid->setCurrentGridCell(3, 2);
    const QImage shot = grid->grab().toImage();
    // The grab covers the whole grid with its frame and header, so cell rectangles are shifted by
    // the viewport's offset.
    const QPoint viewport = grid->viewport()->mapTo(grid, QPoint(0, 0));
    const auto cellPixel = [&](int column, int row, QPoint inCell) {
        return shot.pixelColor(viewport + grid->visualRect(grid->model()->index(row - 1, column - 1)).topLeft() + inCell);
    };
    // A data cell's background, away from its text: near-white.
    EXPECT_EQ(cellPixel(3, 1, QPoint(grid->columnWidth(2) - 4, 1)), QColor(0xFC, 0xFC, 0xFC));
    // The current cell: the selection gradient, darker at the top than at the bottom.
    const QColor top = cellPixel(3, 2, QPoint(grid->columnWidth(2) - 4, 0));
    // RowHeight - 2 samples the current cell near its bottom, to compare it with the top.
    const QColor bottom = cellPixel(3, 2, QPoint(grid->columnWidth(2) - 4, TProfileGrid::RowHeight - 2));
    EXPECT_NEAR(top.red(), 0xAB, 3);
    EXPECT_LT(top.red(), bottom.red());
    // The caption row: the header gradient.
    const QColor header = shot.pixelColor(viewport.x() + grid->columnViewportPosition(2) + grid->columnWidth(2) - 4, 1);
    EXPECT_NEAR(header.blue(), 0xFA, 6);
    EXPECT_NEAR(header.red(), 0xD2, 6);
}
