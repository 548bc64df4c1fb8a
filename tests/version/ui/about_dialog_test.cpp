/*
 * Drives the About box through widgets found by object name. One test checks its texts, colours
 * and fixed layout, and one checks that the web-site label underlines while hovered and passes its
 * address to the desktop's URL handling. The last two check which clicks close the box and that it
 * opens centred on its parent. A recorder takes over the http handler so no browser starts.
 */
#include "version/program_identity.h"
#include "version/ui/about_dialog.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Takes the place of the desktop's browser for "http" addresses.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // The slot is registered by its name "open", so QDesktopServices::openUrl calls for http land
    // here instead of in a browser; the slot must keep that name and take a QUrl.
    UrlRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open"); }
    // Removes the handler so later tests fall back to the desktop's own http handling.
    ~UrlRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

template<typename T>
T *part(const QDialog &dialog, const char *name)
{
    // findChild searches all descendants by objectName; a missing widget is only recorded as a
    // failure and nullptr is returned, so callers still need their own ASSERT before using it.
    T *widget = dialog.findChild<T *>(QLatin1String(name));
    if (!widget)
        ADD_FAILURE() << "no " << name;
    return widget;
}

} // namespace

TEST(AboutBox, ShowsNameVersionWebSiteAndDescription)
{
    const QString builtIn = ProgramVersion;
    // The dialog reads ProgramVersion while it is being built, so the value is swapped in just for
    // the constructor and restored at once, leaving the global as it was for other tests.
    ProgramVersion = QStringLiteral("9.8.7.6");
    TfrmAbout about;
    ProgramVersion = builtIn;

    EXPECT_EQ(about.windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(about.size(), QSize(312, 146));
    // Equal minimum and maximum sizes mean the box cannot be resized.
    EXPECT_EQ(about.minimumSize(), about.maximumSize());

    const auto *name = part<QLabel>(about, "lblProgName");
    const auto *version = part<QLabel>(about, "lblVersion");
    const auto *site = part<QLabel>(about, "lblWebSite");
    const auto *memo = part<QPlainTextEdit>(about, "memDescription");
    const auto *picture = part<QLabel>(about, "imgLogo");
    const auto *ok = part<QPushButton>(about, "btnOK");
    ASSERT_TRUE(name && version && site && memo && picture && ok);

    EXPECT_EQ(name->text(), QStringLiteral("Quillmere"));
    EXPECT_TRUE(name->font().bold());
    EXPECT_EQ(version->text(), QStringLiteral("Version 9.8.7.6"));
    EXPECT_EQ(site->text(), WebSiteHost);
    EXPECT_FALSE(WebSiteHost.contains(QLatin1Char(':')));
    EXPECT_EQ(site->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(site->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_TRUE(memo->toPlainText().contains(QStringLiteral("contracts, agreements, letters and proposals")));

    EXPECT_EQ(picture->geometry(), QRect(8, 8, 72, 65));
    EXPECT_EQ(memo->size(), QSize(218, 63));
    EXPECT_GT(memo->x(), picture->geometry().right());
    EXPECT_GT(name->y(), picture->geometry().bottom());
    EXPECT_GT(version->y(), name->geometry().bottom());
    EXPECT_EQ(site->y(), version->y());
    EXPECT_GT(site->x(), version->geometry().right());
    EXPECT_EQ(ok->geometry().center().x(), about.rect().center().x());
    EXPECT_GT(ok->y(), version->geometry().bottom());
    EXPECT_LE(ok->geometry().bottom(), about.rect().bottom());
}

TEST(AboutBox, WebSiteLinkUnderlinesOnHoverAndOpensTheSite)
{
    UrlRecorder browser;
    TfrmAbout about;
    about.show();
    auto *site = part<QLabel>(about, "lblWebSite");
    ASSERT_TRUE(site);

    EXPECT_FALSE(site->font().underline());
    // Enter and leave events go straight to the label, so hovering is tested without moving the
    // real pointer.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(site, &enter);
    EXPECT_TRUE(site->font().underline());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(site, &leave);
    EXPECT_FALSE(site->font().underline());

    QTest::mouseClick(site, Qt::LeftButton);
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened[0], QUrl(QStringLiteral("http://") + WebSiteHost));
    // Following the link leaves the box open.
    EXPECT_TRUE(about.isVisible());
}

TEST(AboutBox, OkOrAClickOnTheBoxClosesIt)
{
    const struct {
        const char *target; // nullptr: the box itself, at a point no control covers
        bool closes;
    } clicks[] = {{"btnOK", true}, {nullptr, true}, {"lblProgName", false}, {"imgLogo", false}};
    for (const auto &click : clicks) {
        TfrmAbout about;
        about.open();
        ASSERT_TRUE(about.isVisible());
        if (click.target) {
            auto *widget = about.findChild<QWidget *>(QLatin1String(click.target));
            ASSERT_TRUE(widget);
            QTest::mouseClick(widget, Qt::LeftButton);
        } else {
            // A point four pixels in from the bottom-right corner; the next line makes sure no
            // child covers it, so the click reaches the dialog itself.
            const QPoint bare(about.width() - 4, about.height() - 4);
            ASSERT_EQ(about.childAt(bare), nullptr);
            QTest::mouseClick(&about, Qt::LeftButton, {}, bare);
        }
        EXPECT_EQ(about.isVisible(), !click.closes) << (click.target ? click.target : "box");
        if (click.closes)
            EXPECT_EQ(about.result(), QDialog::Accepted);
    }
}

TEST(AboutBox, IsCentredOnItsParent)
{
    QWidget window;
    window.setGeometry(100, 120, 900, 600);
    window.show();
    TfrmAbout about(&window);
    about.open();
    // The two centres may differ by up to 40 pixels, counted across both axes together.
    EXPECT_LE((about.geometry().center() - window.geometry().center()).manhattanLength(), 40);
}

#include "about_dialog_test.moc"
