// Building the profiles editor's window: its four pages, tool bars and grids.

#include "profiles/ui/profiles_form.h"

#include "common/ui/command_guard.h"
#include "profiles/ui/profile_forms_look.h"
#include "profiles/ui/profile_grid.h"

#include <QAction>
#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// noteLabel builds a separate label from this text for each field grid page, so the auto-fill
// fields and custom fields pages each own one.
const QString TagNameNote = QStringLiteral("*NOTE: The names of tags are entered without parentheses \"{{\" and \"}}\"");

// Copies the label's own font, makes the copy bold and applies it, so only the weight changes; the
// text also becomes the accessible name.
QLabel *boldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setAccessibleName(text);
    return label;
}

// Word wrap lets the long note break over lines rather than widening the page to the note's full
// length.
QLabel *noteLabel(QWidget *parent)
{
    QLabel *note = boldLabel(TagNameNote, parent);
    note->setWordWrap(true);
    return note;
}

void nameGrid(TProfileGrid *grid, const char *name, const QString &accessibleName)
{
    grid->setObjectName(QLatin1String(name));
    grid->setAccessibleName(accessibleName);
}

} // namespace

// Tab indices follow the order of the pages table, so index 0 is the profiles page and 3 the
// custom fields page; these are the indices pagesCurrentChanged receives.
void TfrmProfiles::buildWindow()
{
    resize(476, 454);
    setSizeGripEnabled(true);
    setStyleSheet(profileFormsStyleSheet());

    pcWorkPages = new QTabWidget(this);
    pcWorkPages->setObjectName(QStringLiteral("pcWorkPages"));
    pcWorkPages->setAccessibleName(QStringLiteral("Profile pages"));
    // Without scroll buttons the tab bar must fit all four captions, which the fixed starting
    // width and the size grip leave to the user.
    pcWorkPages->setUsesScrollButtons(false);
    // Each create call runs while the table is initialised, so StringGrid1, StringGrid2,
    // StringGrid3 and Memo2 already exist before any tab is added or any signal is connected.
    const struct {
        QWidget *page;
        const char *name;
        QString caption;
        ProfilesImage image;
    } pages[] = {
        {createProfilesPage(), "TabProfiles", QStringLiteral("Profiles"), ProfilesImage::Profiles},
        {createAutoFillInfoPage(), "TabAFInfo", QStringLiteral("Auto-Fill Information"), ProfilesImage::AutoFillInfo},
        {createAutoFillFieldsPage(), "TabAFFields", QStringLiteral("Auto-Fill Fields"), ProfilesImage::AutoFillFields},
        {createCustomFieldsPage(), "TabCustomFields", QStringLiteral("Custom Fields"), ProfilesImage::CustomFields},
    };
    for (const auto &p : pages) {
        p.page->setObjectName(QLatin1String(p.name));
        p.page->setAccessibleName(p.caption);
        pcWorkPages->addTab(p.page, profilesIcon(p.image), p.caption);
    }
    // Connected only after all tabs are added, so the switch to the first tab that adding it
    // causes does not reach pagesCurrentChanged during construction.
    connect(pcWorkPages, &QTabWidget::currentChanged, this, &TfrmProfiles::pagesCurrentChanged);

    auto *btnOK = new QPushButton(QStringLiteral("Ok"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setAccessibleName(btnOK->text());
    btnOK->setFixedSize(75, 25);
    // With autoDefault off the button does not become the dialog's default when it takes focus, so
    // Enter typed elsewhere is not routed to btnOKClick that way.
    btnOK->setAutoDefault(false);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    // Stretch 1 gives all extra height to the pages; the button row keeps its natural height.
    layout->addWidget(pcWorkPages, 1);
    layout->addLayout(buttons);
}

// The bar is returned without a parent; the page takes ownership when its layout adds it.
QToolBar *TfrmProfiles::createToolBar(const QString &name, const QString &accessibleName)
{
    auto *bar = new QToolBar;
    bar->setObjectName(name);
    bar->setAccessibleName(accessibleName);
    bar->setIconSize(QSize(16, 16));
    return bar;
}

// Calls that leave out the shortcut give the action none, as for Delete profile and Edit tag.
void TfrmProfiles::addToolButton(QToolBar *bar, const char *name, const QString &hint, ProfilesImage image,
                                 const std::function<void()> &handler, const QKeySequence &shortcut)
{
    QAction *action = bar->addAction(profilesIcon(image), hint);
    action->setToolTip(hint);
    // The page shows the tool bar; its shortcuts work wherever the focus is on that page.
    action->setShortcut(shortcut);
    // The profiles page and the custom fields page both bind Insert; scoping each action to the
    // widgets that carry it keeps one page's Insert from reaching the other page's command.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The handler is copied into the lambda because the reference parameter no longer exists once
    // this method returns.
    connect(action, &QAction::triggered, this, [handler] { runCommand(handler); });
    // widgetForAction gives the button the bar made for the action. TabFocus makes it reachable by
    // Tab but not focused by a click, so clicking leaves the focus, and with it the page's
    // shortcut context, where it was.
    QWidget *button = bar->widgetForAction(action);
    button->setObjectName(QLatin1String(name));
    button->setAccessibleName(hint);
    button->setFocusPolicy(Qt::TabFocus);
}

QWidget *TfrmProfiles::createProfilesPage()
{
    auto *page = new QWidget;
    QToolBar *bar = createToolBar(QStringLiteral("ToolBar1"), QStringLiteral("Profile tools"));
    addToolButton(bar, "ToolButton1", QStringLiteral("New profile"), ProfilesImage::NewProfile,
                  [this] { ToolButton1Click(); }, QKeySequence(Qt::Key_Insert));
    addToolButton(bar, "ToolButton2", QStringLiteral("Edit profile"), ProfilesImage::EditProfile,
                  [this] { ToolButton2Click(); }, QKeySequence(Qt::Key_F2));
    addToolButton(bar, "ToolButton4", QStringLiteral("Delete profile"), ProfilesImage::Delete,
                  [this] { ToolButton4Click(); });
    bar->addSeparator();
    // These three buttons share ToolButton5Click and differ only in the page constant they pass.
    addToolButton(bar, "ToolButton5", QStringLiteral("Edit auto-fill information"), ProfilesImage::AutoFillInfo,
                  [this] { ToolButton5Click(PageAutoFillInfo); });
    addToolButton(bar, "ToolButton6", QStringLiteral("Edit auto-fill fields"), ProfilesImage::AutoFillFields,
                  [this] { ToolButton5Click(PageAutoFillFields); });
    addToolButton(bar, "ToolButton7", QStringLiteral("Edit custom auto-fill fields"), ProfilesImage::CustomFields,
                  [this] { ToolButton5Click(PageCustomFields); });

    StringGrid1 = new TProfileGrid({{QStringLiteral("Profile"), 0, CellAccess::Selectable}}, -1);
    nameGrid(StringGrid1, "StringGrid1", QStringLiteral("Profiles"));
    // Cell selection goes through runCommand in the same way as the tool-button handlers.
    connect(StringGrid1, &TProfileGrid::gridCellSelected, this,
            [this](int column, int row) { runCommand([&] { StringGrid1SelectCell(column, row); }); });

    Memo2 = new QPlainTextEdit;
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setReadOnly(true);
    Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab moves focus out of the read-only description instead of being typed into it.
    Memo2->setTabChangesFocus(true);
    auto *description = new QWidget;
    description->setObjectName(QStringLiteral("pnlDescription"));
    description->setAccessibleName(QStringLiteral("Description"));
    auto *descriptionLayout = new QVBoxLayout(description);
    descriptionLayout->setContentsMargins(0, 4, 0, 0);
    descriptionLayout->setSpacing(2);
    descriptionLayout->addWidget(captionLabel(QStringLiteral("Description"), Memo2, description));
    descriptionLayout->addWidget(Memo2);

    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->setAccessibleName(QStringLiteral("Profiles and description"));
    // Neither pane can be dragged down to nothing, so the grid and the description stay visible.
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(StringGrid1);
    splitter->addWidget(description);
    // Extra height is shared 3 to 1: 200 spare pixels give 150 to the grid and 50 to the
    // description.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(bar);
    layout->addWidget(splitter, 1);
    // Giving the page the bar's actions makes the page itself a carrier, so the
    // WidgetWithChildrenShortcut context covers focus anywhere on the page, including the grid.
    page->addActions(bar->actions());
    return page;
}

// m_valueControls grows in creation order, which is the order of the controls table in
// createAutoFillInfoPage, First Name first.
QWidget *TfrmProfiles::addValueControl(QWidget *control, const char *name)
{
    control->setObjectName(QLatin1String(name));
    m_valueControls.append(control);
    return control;
}

QWidget *TfrmProfiles::createAutoFillInfoPage()
{
    auto *fields = new QWidget;
    fields->setObjectName(QStringLiteral("pnlAutoFillInfo"));
    fields->setAccessibleName(QStringLiteral("Auto-fill values"));
    auto *grid = new QGridLayout(fields);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(1);
    grid->setHorizontalSpacing(8);
    // Six grid columns: a half is three of them, a third two.
    const struct {
        const char *name;
        const char *caption;
        int row, column, columnSpan;
    } controls[] = {
        {"edFirstName", "First Name", 0, 0, 3},  {"edLastName", "Last Name", 0, 3, 3},
        {"edJobTitle", "Job Title", 1, 0, 6},    {"edCompany", "Company", 2, 0, 6},
        {"edCountry", "Country", 3, 0, 2},       {"edState", "State/Province", 3, 2, 2},
        {"edCity", "City", 3, 4, 2},             {"edAddress", "Address", 4, 0, 4},
        {"edZip", "ZIP/Postal Code", 4, 4, 2},   {"edPhone", "Phone", 5, 0, 2},
        {"edPhoneExt", "Ext", 5, 2, 2},          {"edFax", "Fax", 5, 4, 2},
        {"edEmail", "Email", 6, 0, 6},           {"edWebsiteURL", "Website URL", 7, 0, 6},
    };
    // Each table row r takes two layout rows, the caption at 2r and the control at 2r+1: Country,
    // on row 3 at column 0 with span 2, puts its caption on layout row 6 and its field on row 7
    // across columns 0 and 1.
    for (const auto &c : controls) {
        QWidget *control;
        // Only the address is a multi-line box; every other entry is a single-line edit.
        if (qstrcmp(c.name, "edAddress") == 0) {
            auto *memo = new QPlainTextEdit;
            memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            memo->setTabChangesFocus(true);
            const int lineHeight = memo->fontMetrics().lineSpacing();
            // Fixed to two text lines plus frame and padding: a line spacing of 16 and a frame
            // width of 1 give 32 + 2 + 8 = 42 pixels.
            memo->setFixedHeight(2 * lineHeight + 2 * memo->frameWidth() + 8);
            control = memo;
        } else {
            control = new QLineEdit;
        }
        addValueControl(control, c.name);
        QLabel *label = captionLabel(QLatin1String(c.caption), control, fields);
        grid->addWidget(label, 2 * c.row, c.column, 1, c.columnSpan, Qt::AlignBottom);
        grid->addWidget(control, 2 * c.row + 1, c.column, 1, c.columnSpan, Qt::AlignTop);
        // Caption rows below the first get 3 pixels above their text; row 0 is skipped so the top
        // has no extra gap, and fields sharing a row set the same value.
        if (c.row > 0)
            grid->setRowMinimumHeight(2 * c.row, label->sizeHint().height() + 3);
    }
    // Equal stretch on all six columns keeps a span of 3 at half the width and a span of 2 at a
    // third.
    for (int column = 0; column < 6; ++column)
        grid->setColumnStretch(column, 1);
    // The last field sits on layout row 15 (2 * 7 + 1), so row 16 is the empty row below it, and
    // its stretch keeps the fields packed at the top.
    grid->setRowStretch(16, 1);

    auto *scroller = new QScrollArea;
    scroller->setObjectName(QStringLiteral("sbAutoFillInfo"));
    scroller->setAccessibleName(QStringLiteral("Auto-Fill Information"));
    // The fields widen with the viewport, and scrolling appears only when the page is shorter than
    // the fields need.
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidget(fields);
    return scroller;
}

QWidget *TfrmProfiles::createAutoFillFieldsPage()
{
    auto *page = new QWidget;
    StringGrid2 = new TProfileGrid({{QStringLiteral("Field"), 150, CellAccess::Fixed},
                                    {QString(), 15, CellAccess::Fixed},
                                    {QStringLiteral("Tag Name"), 0, CellAccess::Editable}},
                                   1);
    nameGrid(StringGrid2, "StringGrid2", QStringLiteral("Auto-fill fields"));
    ResetFieldGrid(*StringGrid2);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(StringGrid2, 1);
    layout->addWidget(noteLabel(page));
    return page;
}

QWidget *TfrmProfiles::createCustomFieldsPage()
{
    auto *page = new QWidget;
    QToolBar *bar = createToolBar(QStringLiteral("ToolBar2"), QStringLiteral("Custom field tools"));
    addToolButton(bar, "ToolButton8", QStringLiteral("Add tag"), ProfilesImage::AddTag, [this] { ToolButton8Click(); },
                  QKeySequence(Qt::Key_Insert));
    addToolButton(bar, "ToolButton9", QStringLiteral("Edit tag"), ProfilesImage::EditTag, [this] { ToolButton9Click(); });
    addToolButton(bar, "ToolButton10", QStringLiteral("Delete tag"), ProfilesImage::Delete,
                  [this] { ToolButton10Click(); });

    // The "=" column between name and value never becomes the current cell.
    StringGrid3 = new TProfileGrid({{QStringLiteral("Tag Name"), 150, CellAccess::Editable},
                                    {QString(), 15, CellAccess::Fixed},
                                    {QStringLiteral("Tag Value"), 0, CellAccess::Editable}},
                                   1);
    nameGrid(StringGrid3, "StringGrid3", QStringLiteral("Custom fields"));
    ResetFieldGrid(*StringGrid3);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(bar);
    layout->addWidget(StringGrid3, 1);
    layout->addWidget(noteLabel(page));
    // As on the profiles page, the page carries the bar's actions so its Insert works from the
    // grid as well.
    page->addActions(bar->actions());
    return page;
}
