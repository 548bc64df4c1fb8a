/*
 * Builds the fixed-size about box by hand: a painted picture, a read-only description, the bold
 * program name, the version line and a web-site label, each placed at fixed pixel positions with
 * no layout. The dialog filters the web-site label's events itself, underlining it while the
 * pointer is over it and opening the site on a left-button release inside it. A left-button
 * release over the bare dialog background accepts it, as OK does. showAboutBox runs the dialog
 * modally on the stack.
 */
#include "version/ui/about_dialog.h"

#include "version/program_identity.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>

namespace {

const char *const kDescription =
    "Quillmere speeds up the creation of everyday Word documents such as contracts, agreements, "
    "letters and proposals.";

// A page with a folded corner and lines of text, crossed by a quill.
QPixmap programPicture(QSize size)
{
    // The pixmap is filled transparent before painting, so the label's background shows around the
    // drawing.
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel offsets centre the 1-pixel pen on pixel rows and columns. The 44 by 56 page
    // sits inside the 72 by 65 label area.
    const QRectF page(10.5, 4.5, 44, 56);
    // The outline cuts a 12-unit corner off the top right: the top edge stops 12 short of the
    // right edge, then a diagonal runs down to 12 below the top.
    QPainterPath outline;
    outline.moveTo(page.topLeft());
    outline.lineTo(page.right() - 12, page.top());
    outline.lineTo(page.right(), page.top() + 12);
    outline.lineTo(page.bottomRight());
    outline.lineTo(page.bottomLeft());
    outline.closeSubpath();
    p.setPen(QPen(QColor(0x44, 0x55, 0x77), 1));
    p.setBrush(Qt::white);
    p.drawPath(outline);
    // These two lines draw the fold: a vertical and a horizontal edge meeting at (right - 12, top
    // + 12), which closes off the turned-down triangle.
    p.drawLine(QPointF(page.right() - 12, page.top()), QPointF(page.right() - 12, page.top() + 12));
    p.drawLine(QPointF(page.right() - 12, page.top() + 12), QPointF(page.right(), page.top() + 12));
    p.setPen(QPen(QColor(0x99, 0xAA, 0xCC), 2));
    for (int line = 0; line < 5; ++line)
        p.drawLine(QPointF(page.left() + 6, page.top() + 20 + 7 * line),
                   QPointF(page.right() - (line % 2 ? 14 : 6), page.top() + 20 + 7 * line));
    // The quill is a closed shape of two cubic curves from (34, 52) out to the tip at (68, 6) and
    // back, so it crosses the page and passes beyond its right edge near the top.
    QPainterPath quill;
    quill.moveTo(34, 52);
    quill.cubicTo(44, 34, 56, 16, 68, 6);
    quill.cubicTo(64, 22, 54, 38, 34, 52);
    p.setPen(QPen(QColor(0x6B, 0x3A, 0x1F), 1.2));
    p.setBrush(QColor(0xE8, 0xB0, 0x4A));
    p.drawPath(quill);
    return picture;
}

} // namespace

TfrmAbout::TfrmAbout(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About"));
    // Every child below uses absolute geometry, so the offsets and the OK button's centring depend
    // on this size.
    setFixedSize(312, 146);

    auto *imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setGeometry(8, 8, 72, 65);
    // The pixmap is drawn at the label's own size, the 72 by 65 set on the line before.
    imgLogo->setPixmap(programPicture(imgLogo->size()));

    auto *memo = new QPlainTextEdit(QString::fromLatin1(kDescription), this);
    memo->setObjectName(QStringLiteral("memDescription"));
    memo->setGeometry(86, 8, 218, 63);
    memo->setReadOnly(true);

    auto *lblProgName = new QLabel(ProgramName, this);
    lblProgName->setObjectName(QStringLiteral("lblProgName"));
    QFont bold = lblProgName->font();
    bold.setBold(true);
    lblProgName->setFont(bold);
    lblProgName->move(8, 78);
    lblProgName->adjustSize();

    // ProgramVersion is read when the box is built, so the box shows whatever loadProgramVersion
    // left there, or the built-in text if it was never called.
    auto *lblVersion = new QLabel(QStringLiteral("Version ") + ProgramVersion, this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->move(8, 96);
    lblVersion->adjustSize();

    lblWebSite = new QLabel(WebSiteHost, this);
    lblWebSite->setObjectName(QStringLiteral("lblWebSite"));
    QPalette blue = lblWebSite->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    lblWebSite->setPalette(blue);
    lblWebSite->setCursor(Qt::PointingHandCursor);
    // The link is placed 16 pixels past the version label's right edge, so it depends on the
    // adjustSize call above and moves with the width of the version text.
    lblWebSite->move(lblVersion->geometry().right() + 16, 96);
    lblWebSite->adjustSize();
    // The dialog handles this label's hover and click events in eventFilter rather than through a
    // QLabel subclass.
    lblWebSite->installEventFilter(this);

    auto *btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    // Centred horizontally: with width 312 the button's left is (312 - 75) / 2 = 118. Its top is
    // 146 - 29 = 117, which leaves 4 pixels below its 25-pixel height.
    btnOK->setGeometry((width() - 75) / 2, height() - 29, 75, 25);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

bool TfrmAbout::eventFilter(QObject *watched, QEvent *event)
{
    // Only the web-site label is handled here; events for every other watched object go to the
    // base filter unchanged.
    if (watched == lblWebSite) {
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
            QFont font = lblWebSite->font();
            // Enter turns the underline on and Leave turns it off, so the underline follows the
            // pointer.
            font.setUnderline(event->type() == QEvent::Enter);
            lblWebSite->setFont(font);
        } else if (event->type() == QEvent::MouseButtonRelease
                   && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
                   && lblWebSite->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
            // A desktop without a browser is no error of ours.
            QDesktopServices::openUrl(QUrl(QStringLiteral("http://") + WebSiteHost));
            // Returning true consumes the release, so the label gets no further handling of it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmAbout::mouseReleaseEvent(QMouseEvent *event)
{
    // childAt returns null only over the dialog's bare background, so clicks on the picture, the
    // text, the labels or the button do not close the box this way.
    if (event->button() == Qt::LeftButton && !childAt(event->position().toPoint())) {
        accept();
        return;
    }
    QDialog::mouseReleaseEvent(event);
}

void showAboutBox(QWidget *parent)
{
    // The dialog lives on the stack: exec blocks until it is accepted or rejected, and the dialog
    // is destroyed when the function returns.
    TfrmAbout about(parent);
    about.exec();
}
