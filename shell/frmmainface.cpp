/*
 * Builds the navigation page of the main window: a column of group labels on the left, the
 * function buttons of the selected group beside it, and a panel of report slots. The constructor
 * creates the widgets, reads the branding, fixes the layout from it, builds the groups and the
 * report list, and then lays out the first group; each of these steps relies on the ones before
 * it. Selecting a group goes through layGroup, which drops the buttons and slots of the last group
 * and creates new ones from the menu entries and report lists. Mouse events on the labels arrive
 * in eventFilter, which queues the real work so that a command can rebuild the widgets it was
 * started from. Positions are kept in twips, 15 to a pixel, and converted when a widget is placed.
 */
#include "frmmainface.h"


#include "aisconnection.h"
#include "cipher.h"
#include "dispatcher.h"
#include "globals.h"
#include "installation.h"
#include "posconfig.h"
#include "params.h"
#include "reportdefinition.h"
#include "reportwindow.h"
#include "settings.h"
#include "uiseam.h"
#include "formutilities.h"

#include <QApplication>
#include <QCursor>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QFrame>
#include <QFontMetrics>
#include <QLabel>
#include <QLinearGradient>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QStyle>
#include <QToolBar>
#include <cmath>
#include <iterator>

namespace salon {

namespace {

const QString kClose = QStringLiteral("关    闭");
const QString kBasics = QStringLiteral("基础资料");
const QString kReportCentre = QStringLiteral("报表中心");
const QString kReportArea = QStringLiteral("报表区域");
const QString kOpenReport = QStringLiteral("打开报表");
const QString kDesignReport = QStringLiteral("设计报表");
const QString kDeleteReport = QStringLiteral("删除报表");

// Twips to pixels, rounded to the nearest: 135 gives 9, and 2050 gives 137 (136.67).
int px(int twips) { return int(std::lround(twips / 15.0)); }
// Rounds to the nearest whole number, halves to the even neighbour.
int roundEven(double x) { return int(std::nearbyint(x)); }
// A colour as the branding stores it: a number of the form 0xBBGGRR.
QColor storedColour(const QString& text)
{
    // Red sits in the lowest byte, so 255 is pure red and 16777215 is white. Text that isn't a
    // number reads as 0, which is black.
    const qint64 v = text.trimmed().toLongLong();
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}
// A picture field counts only when it holds more than 8 bytes; null, empty and tiny values leave
// the default picture in place.
bool usablePicture(const QVariant& v) { return !v.isNull() && v.toByteArray().size() > 8; }

FrmMainFace::PopupChooser& popupChooser()
{
    // One chooser shared by all pages. While it is empty, fMenuRight2 shows a real menu; once set,
    // it picks the command instead and no menu appears.
    static FrmMainFace::PopupChooser chooser;
    return chooser;
}

} // namespace

// The reports offered in the strip under the buttons, filled by LoadOUTINI_MainFace. Element 0 is
// a placeholder: readers start at index 1, so a list of size 1 means no reports.
QVector<ReportScheme>& NavReportButtons()
{
    static QVector<ReportScheme> list(1);
    return list;
}

// Draws the pictures of the page in code, chosen by number. Negative numbers must be caught by the
// first branch, because the last part uses the number as an array index through a remainder.
QPixmap NavPicture(int number)
{
    if (number == 90 || number < 0) {
        // Picture 90, the default layout's background (9600 × 7020 twips), or the board's design
        // picture (11760 × 7080 twips), which the custom layouts keep when the branding has none.
        const bool design = number < 0;
        const QSize size = design ? QSize(784, 472) : QSize(640, 468);
        QPixmap p(size);
        QPainter g(&p);
        QLinearGradient grad(0, 0, design ? size.width() : 0, size.height());
        grad.setColorAt(0, design ? QColor(36, 92, 96) : QColor(28, 64, 120));
        grad.setColorAt(1, design ? QColor(120, 176, 168) : QColor(70, 130, 180));
        g.fillRect(p.rect(), grad);
        g.fillRect(QRect(0, 0, 130, size.height()), design ? QColor(24, 60, 64) : QColor(20, 44, 90));
        g.setPen(QColor(255, 255, 255, 40));
        for (int i = 0; i < 8; ++i) g.drawEllipse(QPoint(size.width() - 80, 40), 30 + i * 26, 30 + i * 26);
        return p;
    }
    if (number == 20 || number == 21) {  // group markers: selected and other
        QPixmap p(38, 21);
        p.fill(Qt::transparent);
        QPainter g(&p);
        g.setRenderHint(QPainter::Antialiasing);
        g.setBrush(number == 20 ? QColor(255, 200, 40) : QColor(170, 190, 220));
        g.setPen(Qt::NoPen);
        g.drawEllipse(QRect(12, 4, 13, 13));
        return p;
    }
    if (number == 82 || number == 83 || number == 88 || number == 89) {  // report panels
        QPixmap p(number == 83 || number == 89 ? QSize(630, 335) : QSize(630, 75));
        p.fill(Qt::transparent);
        QPainter g(&p);
        g.setRenderHint(QPainter::Antialiasing);
        g.setBrush(QColor(240, 246, 255, 230));
        g.setPen(QColor(120, 150, 200));
        g.drawRoundedRect(QRectF(p.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        g.fillRect(QRect(0, 0, 50, p.height()), QColor(40, 90, 160, 220));
        return p;
    }
    // A button picture: a tile in a colour of its own with a symbol of the style.
    QPixmap p(55, 55);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QLinearGradient grad(0, 0, 0, 55);
    // The hue steps by 47 degrees per number, so neighbouring numbers get clearly different
    // colours: 4 gives 188, and 32 gives 1504 % 360 = 64.
    const QColor c = QColor::fromHsv((number * 47) % 360, 150, 210);
    grad.setColorAt(0, c.lighter(130));
    grad.setColorAt(1, c.darker(120));
    g.setBrush(grad);
    g.setPen(c.darker(150));
    g.drawRoundedRect(QRectF(2.5, 2.5, 50, 50), 10, 10);
    static const QStyle::StandardPixmap symbols[] = {
        QStyle::SP_FileIcon,          QStyle::SP_DirIcon,         QStyle::SP_DriveHDIcon,
        QStyle::SP_ComputerIcon,      QStyle::SP_FileDialogDetailedView, QStyle::SP_DialogSaveButton,
        QStyle::SP_FileDialogInfoView, QStyle::SP_DesktopIcon,    QStyle::SP_DialogApplyButton,
        QStyle::SP_BrowserReload,     QStyle::SP_DirHomeIcon,     QStyle::SP_FileDialogContentsView};
    // The number wraps round the 12 symbols, so any non-negative number finds one: 32 takes index
    // 8, and 67 takes index 7.
    const QIcon icon = QApplication::style()->standardIcon(symbols[number % int(std::size(symbols))]);
    icon.paint(&g, QRect(12, 12, 31, 31));
    return p;
}

void FrmMainFace::setPopupChooser(PopupChooser chooser) { popupChooser() = std::move(chooser); }

// Places a widget by twips. Width and height are kept to at least one pixel, so a small or
// negative size still gives a valid rectangle.
void FrmMainFace::setGeometryTw(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(px(left), px(top), std::max(1, px(width)), std::max(1, px(height)));
}

FrmMainFace::FrmMainFace(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmMainFace"));
    setWindowTitle(QStringLiteral("业务导航"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The widgets must exist before the branding is read, since readBranding recolours the lines
    // and moves or hides the product name.
    buildControls();

    // Load. The branding of the workstation decides the layout and the look.
    bool drawLogo = false;
    // Place and size of the logo in pixels, used when the branding chooses the default layout with
    // its own logo. The custom layouts overwrite it when they show one.
    QRect logo(27, 14, 100, 50);
    QPixmap logoPicture;
    readBranding(drawLogo, logo, logoPicture);
    // Needs layoutVariant_ from readBranding, and gives picMainBack_ the size from which the board
    // pixmap is made next.
    applyLayout();
    // The board shows its picture as it is, from its top left corner, and the logo is drawn on the
    // board itself at its place and size in pixels.
    QPixmap board(picMainBack_->size());
    // Filled first because the branding's own picture may be smaller than the board; what it
    // doesn't cover shows the window colour.
    board.fill(palette().color(QPalette::Window));
    {
        QPainter g(&board);
        g.drawPixmap(0, 0, background_);
        // A logo width or height of 0 means the natural size of the picture in that direction.
        if (drawLogo && !logoPicture.isNull())
            MaskedBlit(g, logoPicture, Qt::black, logo.x(), logo.y(), logo.width() ? logo.width() : logoPicture.width(),
                       logo.height() ? logo.height() : logoPicture.height());
    }
    picMainBack_->setPixmap(board);
    // Whether the account set has been started. It is read before buildGroups and layGroup, which
    // offer other groups and buttons when it hasn't.
    started_ = variantBoolean(GetAisSetting(QStringLiteral("FInitFlag")));
    currentGroup_ = 0;

    QFont f(QStringLiteral("宋体"));
    f.setBold(true);
    f.setPointSize(20);
    lblSoftName_->setText(G().ProductName);
    // Shrinks the font from 20 points, one at a time, until the product name fits into 5600 twips
    // (373 pixels). It stops at 1 point, so a very long name can't keep the loop running.
    for (;;) {
        lblSoftName_->setFont(f);
        if (QFontMetrics(f).horizontalAdvance(G().ProductName) * 15 <= 5600 || f.pointSize() <= 1) break;
        f.setPointSize(f.pointSize() - 1);
    }
    lblSoftName_->adjustSize();

    buildGroups();
    layoutGroupColumn();
    // Fills the report list before the first group is laid out, since layGroup reads the slots of
    // the strip from it.
    LoadOUTINI_MainFace();

    const QString picture = GetParamLine(variantText(GetAisSetting(QStringLiteral("FPARAS"))), QStringLiteral("背景图片"), {}).trimmed();
    if (!picture.isEmpty()) {
        // The page's own picture, once from its top left corner, behind the board.
        const QPixmap own(picture);
        if (!own.isNull()) {
            auto* back = new QLabel(this);
            back->setObjectName(QStringLiteral("FormPicture"));
            back->setPixmap(own);
            back->setGeometry(QRect(QPoint(0, 0), own.size()));
            back->lower();
        }
    }
    // From here on, a failure to read the reports is shown to the operator; during the load it is
    // passed over.
    loading_ = false;
    // The default group; when "关    闭" is the only label (a started account set, no group
    // permitted) selecting it ends the program.
    layGroup(-1);
}

FrmMainFace::~FrmMainFace()
{
    // Clears the shared pointer only if it still names this page, so closing an old page doesn't
    // unregister a newer one.
    if (NavigationForm() == this) SetNavigationForm(nullptr);
}

// Creates the fixed widgets, plus element 0 of each list. For groups, element 0 is the first real
// label and also the model for later ones; for buttons and report slots it is a hidden template
// that stays, so real ones count from 1.
void FrmMainFace::buildControls()
{
    picMain_ = new QWidget(this);
    picMain_->setObjectName(QStringLiteral("PicMain"));
    picMainBack_ = new QLabel(picMain_);
    picMainBack_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    background_ = NavPicture(-1);

    // A separator is a frame filled with its window colour. readBranding recolours it later by
    // changing that same palette entry.
    auto line = [&](const QString& name, const QColor& colour) {
        auto* w = new QFrame(picMain_);
        w->setObjectName(name);
        w->setAutoFillBackground(true);
        QPalette p = w->palette();
        p.setColor(QPalette::Window, colour);
        w->setPalette(p);
        return w;
    };
    // The values are left end, right end and height in twips. A dark line and a light one 15 twips
    // (one pixel) lower form an engraved separator.
    lineBegin_ = {line(QStringLiteral("LineBegin"), Qt::black), 135, 2050, 1185};
    lineBegin2_ = {line(QStringLiteral("LineBegin2"), QColor(192, 192, 255)), 135, 2050, 1200};

    picFocus_ = new QWidget(picMain_);
    picFocus_->setObjectName(QStringLiteral("PicFocus"));
    picFocus_->setAutoFillBackground(true);
    QPalette fp = picFocus_->palette();
    fp.setColor(QPalette::Window, QColor(255, 255, 255));
    picFocus_->setPalette(fp);
    picFocus_->hide();

    lblSoftName_ = new QLabel(picMain_);
    lblSoftName_->setObjectName(QStringLiteral("lblSoftName"));
    lblSoftName_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    setGeometryTw(lblSoftName_, 1740, 210, 3600, 435);

    // Group 0 and its marker and separators.
    auto* l0 = new QLabel(kBasics, picMain_);
    l0->setObjectName(QStringLiteral("LblMain_0"));
    l0->setAlignment(Qt::AlignCenter);
    QFont gf(QStringLiteral("宋体"));
    gf.setPointSizeF(10.5);
    gf.setBold(true);
    l0->setFont(gf);
    l0->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    l0->setCursor(Qt::PointingHandCursor);
    // The tag holds the group's number as text; layGroup reads it back. -1 stands for a group
    // without a report strip.
    l0->setProperty("tag", QStringLiteral("-1"));
    l0->installEventFilter(this);
    lblMain_ << l0;
    auto* b0 = new QLabel(picMain_);
    b0->setObjectName(QStringLiteral("ImgBall_0"));
    b0->setScaledContents(true);
    b0->hide();
    imgBall_ << b0;
    lineMain_ << Line{line(QStringLiteral("LineMain_0"), Qt::black), 135, 2050, 1680};
    lineMain2_ << Line{line(QStringLiteral("LineMain2_0"), QColor(192, 192, 255)), 135, 2050, 1695};

    // Templates of the buttons and the report slots.
    Pair t;
    t.img = new QLabel(picMain_);
    t.img->setObjectName(QStringLiteral("ImgButton_0"));
    t.lbl = new QLabel(QStringLiteral("新建功能"), picMain_);
    t.lbl->setObjectName(QStringLiteral("LblButton_0"));
    t.img->hide();
    t.lbl->hide();
    buttons_ << t;

    picReport_ = new QLabel(picMain_);
    picReport_->setObjectName(QStringLiteral("PicReport_0"));
    picReport_->setScaledContents(true);
    labReportBT_ = new QLabel(QStringLiteral("报 表"), picReport_);
    labReportBT_->setObjectName(QStringLiteral("LabReportBT_0"));
    QFont titleFont(QStringLiteral("宋体"));
    titleFont.setPointSize(9);
    titleFont.setBold(true);
    labReportBT_->setFont(titleFont);
    labReportBT_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    setGeometryTw(labReportBT_, 60, 45, 495, 180);
    Pair r;
    r.img = new QLabel(picReport_);
    r.img->setObjectName(QStringLiteral("ImgRep_0"));
    r.lbl = new QLabel(QStringLiteral("报表"), picReport_);
    r.lbl->setObjectName(QStringLiteral("LblRep_0"));
    r.img->hide();
    r.lbl->hide();
    reps_ << r;
    panelStrip_ = NavPicture(82);
    panelCentre_ = NavPicture(83);
}

// Reads the branding row and sets layoutVariant_, the background, the logo, the product name and
// the line colours. Without a row, or when the database can't be opened, the 800 layout with the
// drawn design picture stays.
void FrmMainFace::readBranding(bool& drawLogo, QRect& logo, QPixmap& logoPicture)
{
    layoutVariant_ = 800;
    // The lambda runs while the configuration database is open. Its result tells apart a database
    // that couldn't be opened, reported with its error text, from a failure at a later stage.
    const PosConfigUse use = UsePosConfig([&](Connection& c) {
        Recordset rs = c.query(QStringLiteral("SELECT * FROM MMOemSet"));
        if (!rs.isEmpty()) {
            const QString nav = rs.hasColumn(QStringLiteral("FNavSet")) ? Decipher(rs.text(QStringLiteral("FNavSet"))) : QString();
            const QString sep = QStringLiteral(",");
            // The mode picks the variant: 640 for a custom picture, 800 and 638 for the two custom
            // sizes, and 639 for the default or an unknown word. applyLayout treats the three that
            // aren't 800 as the small board.
            const QString mode = GetParam(nav, QStringLiteral("方式"), QStringLiteral("默认"), sep);
            if (mode == u"自定义图片") layoutVariant_ = 640;
            else if (mode == u"自定义800") layoutVariant_ = 800;
            else if (mode == u"自定义640") layoutVariant_ = 638;
            else layoutVariant_ = 639;
            if (layoutVariant_ == 639) {
                background_ = NavPicture(90);
                const QString logoSet = Decipher(rs.text(QStringLiteral("FLogoPicSet2")));
                if (GetParam(logoSet, QStringLiteral("方式"), QStringLiteral("默认"), sep) == u"自定义图片"
                    && usablePicture(rs.value(QStringLiteral("FLogoPic2")))) {
                    logoPicture.loadFromData(rs.value(QStringLiteral("FLogoPic2")).toByteArray());
                    drawLogo = true;
                }
            } else {
                if (usablePicture(rs.value(QStringLiteral("FNavPic")))) {
                    QPixmap own;
                    // The background is replaced only when the data loads as a picture; otherwise
                    // the one from buildControls stays.
                    if (own.loadFromData(rs.value(QStringLiteral("FNavPic")).toByteArray())) background_ = own;
                }
                if (GetParam(nav, QStringLiteral("LOGO显示否"), QStringLiteral("F"), sep) == u"T") {
                    if (usablePicture(rs.value(QStringLiteral("FLogoPic2")))) {
                        logoPicture.loadFromData(rs.value(QStringLiteral("FLogoPic2")).toByteArray());
                        drawLogo = true;
                    }
                    auto num = [&](const char* key) {
                        return int(GetParam(nav, QString::fromUtf8(key), QStringLiteral("0"), sep).toDouble());
                    };
                    // Pixels, unlike most positions on this page. A missing item reads as 0, and
                    // fractions are cut off.
                    logo = QRect(num("LOGOX"), num("LOGOY"), num("LOGOW"), num("LOGOH"));
                }
                if (GetParam(nav, QStringLiteral("SN显示否"), QStringLiteral("F"), sep) == u"T") {
                    lblSoftName_->show();
                    lblSoftName_->move(int(GetParam(nav, QStringLiteral("SNX"), QStringLiteral("0"), sep).toDouble()),
                                       int(GetParam(nav, QStringLiteral("SNY"), QStringLiteral("0"), sep).toDouble()));
                    lblSoftName_->setStyleSheet(QStringLiteral("background: transparent; color: %1;")
                                                    .arg(storedColour(GetParam(nav, QStringLiteral("SNC"), QStringLiteral("0"), sep)).name()));
                } else {
                    lblSoftName_->hide();
                }
                auto colour = [](QFrame* w, const QColor& c) {
                    QPalette p = w->palette();
                    p.setColor(QPalette::Window, c);
                    w->setPalette(p);
                };
                // Only the first lines are recoloured here. AddGroupLabel copies their palettes,
                // so the lines of later groups follow, provided the branding is read before the
                // groups are built.
                const QColor dark = storedColour(GetParam(nav, QStringLiteral("分割线C0"), QStringLiteral("0"), sep));
                const QColor light = storedColour(GetParam(nav, QStringLiteral("分割线C"), QStringLiteral("16777215"), sep));
                colour(lineBegin_.widget, dark);
                colour(lineMain_[0].widget, dark);
                colour(lineBegin2_.widget, light);
                colour(lineMain2_[0].widget, light);
            }
        }
    }, false, true);
    if (!use.opened())
        ui::MsgBox(use.error + QStringLiteral("\r\n读取工作端设置数据库失败。"), ui::Buttons::Ok, ui::Icon::Critical,
                   G().ProductName);
    else if (use.stage == PosConfigUse::Failed)
        ui::MsgBox(QStringLiteral("读取工作端设置数据库失败。"), ui::Buttons::Ok, ui::Icon::Critical, G().ProductName);
}

// Turns layoutVariant_ into sizes and positions. Run it once per page: the small layouts shift the
// slot templates and the product name relative to where they are, so a second run would shift them
// again.
void FrmMainFace::applyLayout()
{
    if (layoutVariant_ == 800) {
        // 11760 × 7080 twips is a board of 784 × 472 pixels. The rectangles are left, top, width
        // and height; 9450 × 1125 is 630 × 75 pixels, the size of the strip picture.
        picMainWidth_ = 11760;
        picMainHeight_ = 7080;
        groupColumnHeight_ = 4800;
        reportCentreSlots_ = 27;
        stripRect_ = {2145, 5790, 9450, 1125};
        centreRect_ = {2145, 1665, 9450, 5025};
    } else {
        picMainWidth_ = 9600;
        picMainHeight_ = 7020;
        groupColumnHeight_ = 4300;
        reportCentreSlots_ = 18;
        stripRect_ = {2000, 5790, 7425, 1125};
        centreRect_ = {2000, 1865, 7425, 5025};
        const int x1 = layoutVariant_ == 640 ? 0 : 105, x2 = layoutVariant_ == 640 ? 1700 : 1820;
        lineBegin_ = {lineBegin_.widget, x1, x2, 2010};
        lineBegin2_ = {lineBegin2_.widget, x1, x2, 2025};
        imgRep0_.left -= 600;
        lblRep0_.left -= 600;
        lblRep0_.width = 1800;
        panelStrip_ = NavPicture(88);
        panelCentre_ = NavPicture(89);
        // Applies to a place set by the branding as well: on the small board the name ends up 13
        // pixels to the right of the stored SNX.
        lblSoftName_->move(lblSoftName_->x() + px(200), lblSoftName_->y());
    }
    setGeometryTw(picMain_, 0, 0, picMainWidth_, picMainHeight_);
    setGeometryTw(picMainBack_, 0, 0, picMainWidth_, picMainHeight_);
    picMainBack_->lower();
    placeLine(lineBegin_);
    placeLine(lineBegin2_);
    // The labels, the separators and the focus bar share the width of the first line: 1915 twips
    // on the large board, 1700 for variant 640 and 1715 for the other small ones.
    const int width = lineBegin_.x2 - lineBegin_.x1;
    lblMain0_.left = lineBegin_.x1;
    lblMain0_.width = width;
    lineMain_[0].x1 = lineBegin_.x1;
    lineMain_[0].x2 = lineBegin_.x2;
    lineMain2_[0].x1 = lineBegin2_.x1;
    lineMain2_[0].x2 = lineBegin2_.x2;
    picFocus_->resize(px(width), picFocus_->height());
    setMinimumSize(px(picMainWidth_), px(picMainHeight_));
}

// Draws the line one pixel high from x1 to x2. Change the numbers in the Line first and then call
// this; the widget doesn't follow them by itself.
void FrmMainFace::placeLine(Line& line)
{
    line.widget->setGeometry(px(line.x1), px(line.y), std::max(1, px(line.x2 - line.x1)), 1);
    line.widget->show();
}

// Sets the text and group number of the labels; positions come later in layoutGroupColumn. Before
// the account set is started, only the basics group and the closing label appear, whatever groups
// the menu holds.
void FrmMainFace::buildGroups()
{
    const QVector<MenuGroup>& groups = MenuGroups();
    if (MenuGroupCount() > 0) {
        if (started_) {
            lblMain_[0]->setText(groups.isEmpty() ? QString() : groups[0].Caption);
            lblMain_[0]->setProperty("tag", QString::number(groups.isEmpty() ? -1 : groups[0].GroupId));
            // Groups without a caption get no label, so a label's index can differ from the index
            // of its group. The tag carries the right number.
            for (int i = 1; i < groups.size(); ++i)
                if (!groups[i].Caption.isEmpty()) AddGroupLabel(groups[i].Caption, groups[i].GroupId);
        } else {
            lblMain_[0]->setText(kBasics);
            lblMain_[0]->setProperty("tag", QStringLiteral("-1"));
        }
    }
    groupPitch_ = 450;
    if (!started_ || MenuGroupCount() != 0) {
        // The closing label is added only while there are at most nine others, so a longer column
        // goes without it.
        if (lblMain_.size() <= 9) AddGroupLabel(kClose, -1);
    } else {
        // A started account set without groups: the first label itself becomes the closing one,
        // and laying it out ends the program.
        lblMain_[0]->setText(kClose);
        lblMain_[0]->setProperty("tag", QStringLiteral("-1"));
    }
}

// Appends one group: label, marker and two lines. The four lists must grow together, because
// layoutGroupColumn and layGroup use the same index in each.
void FrmMainFace::AddGroupLabel(const QString& caption, int groupId)
{
    const int i = int(lblMain_.size());
    auto* l = new QLabel(caption, picMain_);
    l->setObjectName(QStringLiteral("LblMain_%1").arg(i));
    l->setAlignment(Qt::AlignCenter);
    l->setFont(lblMain_[0]->font());
    l->setStyleSheet(lblMain_[0]->styleSheet());
    l->setCursor(Qt::PointingHandCursor);
    l->setProperty("tag", QString::number(groupId));
    l->installEventFilter(this);
    l->show();
    lblMain_ << l;
    auto* b = new QLabel(picMain_);
    b->setObjectName(QStringLiteral("ImgBall_%1").arg(i));
    b->hide();
    imgBall_ << b;
    auto line = [&](const Line& model, const QString& name) {
        auto* w = new QFrame(picMain_);
        w->setObjectName(name);
        w->setAutoFillBackground(true);
        w->setPalette(model.widget->palette());
        return Line{w, model.x1, model.x2, model.y};
    };
    lineMain_ << line(lineMain_[0], QStringLiteral("LineMain_%1").arg(i));
    lineMain2_ << line(lineMain2_[0], QStringLiteral("LineMain2_%1").arg(i));
}

// Gives every group its row. Call it after the last label is added, since the row height can
// depend on their number.
void FrmMainFace::layoutGroupColumn()
{
    const int count = int(lblMain_.size());
    // Up to nine labels keep the pitch of 450 twips. With more, the column height is shared out:
    // 12 labels on the large board get 4800 / 12 = 400, and on the small one 4300 / 12 = 358.
    if (count > 9) groupPitch_ = roundEven(double(groupColumnHeight_) / count);
    // Centres label and marker between the lines of a row. The value goes into the template, and
    // row k then adds k pitches.
    lblMain0_.top = lineBegin_.y + (groupPitch_ - lblMain0_.height) / 2;
    imgBall0_.top = lineBegin_.y + (groupPitch_ - imgBall0_.height) / 2;
    // The separator closes the row below the first line: on the large board at 1185 + 450 = 1635,
    // and 450 lower for each further group.
    lineMain_[0].y = lineBegin_.y + groupPitch_;
    lineMain2_[0].y = lineBegin2_.y + groupPitch_;
    for (int i = 0; i < count; ++i) {
        placeGroupLabel(i);
        setGeometryTw(imgBall_[i], imgBall0_.left, imgBall0_.top + i * groupPitch_, imgBall0_.width, imgBall0_.height);
        lineMain_[i].x1 = lineMain_[0].x1;
        lineMain_[i].x2 = lineMain_[0].x2;
        lineMain_[i].y = lineMain_[0].y + i * groupPitch_;
        lineMain2_[i].x1 = lineMain2_[0].x1;
        lineMain2_[i].x2 = lineMain2_[0].x2;
        lineMain2_[i].y = lineMain2_[0].y + i * groupPitch_;
        placeLine(lineMain_[i]);
        placeLine(lineMain2_[i]);
        lblMain_[i]->raise();
    }
    // One pixel less than the pitch, so that the focus bar leaves the separator visible.
    picFocus_->resize(picFocus_->width(), px(groupPitch_ - 15));
}

// Puts a label back in its row in its normal colours. The selected label is a child of the focus
// bar, so it must return to the board first; setParent hides a widget, hence the show afterwards.
void FrmMainFace::placeGroupLabel(int k)
{
    QLabel* l = lblMain_[k];
    if (l->parentWidget() != picMain_) l->setParent(picMain_);
    setGeometryTw(l, lblMain0_.left, lblMain0_.top + k * groupPitch_, lblMain0_.width, lblMain0_.height);
    l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    l->show();
    l->raise();
}

QStringList FrmMainFace::groupCaptions() const
{
    QStringList out;
    for (const QLabel* l : lblMain_) out << l->text();
    return out;
}

void FrmMainFace::clickGroup(int k) { layGroup(k); }
void FrmMainFace::selectGroup(int k) { layGroup(k); }
// Lays out the current group again, for example after its reports have changed.
void FrmMainFace::DefRefresh() { selectGroup(-2); }

// Selects group k and rebuilds the right-hand side. -1 means the first group and -2 the current
// one; any other number out of range falls back to the first.
void FrmMainFace::layGroup(int k)
{
    if (k == -1) k = 0;
    else if (k == -2) k = currentGroup_;
    if (k < 0 || k >= lblMain_.size()) k = 0;

    // The old label is put back before the new one is taken. This also works when both are the
    // same label, as in a refresh: it returns to its row and then moves into the bar again.
    if (currentGroup_ < lblMain_.size()) {
        placeGroupLabel(currentGroup_);
        imgBall_[currentGroup_]->setPixmap(NavPicture(21));
    }
    picFocus_->hide();
    currentGroup_ = k;
    imgBall_[k]->setPixmap(NavPicture(20));
    QLabel* label = lblMain_[k];
    setGeometryTw(picFocus_, lineBegin2_.x1, lineBegin2_.y + k * groupPitch_, lineBegin_.x2 - lineBegin_.x1, groupPitch_ - 15);
    // The label becomes a child of the bar, so its position is now counted from the bar's corner.
    // It keeps the size given by placeGroupLabel.
    label->setParent(picFocus_);
    label->move(0, (picFocus_->height() - label->height()) / 2);
    label->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    label->show();
    picFocus_->show();
    picFocus_->raise();

    unloadButtons();
    unloadReportSlots();
    const QString caption = label->text();
    const int groupId = label->property("tag").toString().toInt();
    if (MenuEntryCount() > 0) {
        const bool basicsUnstarted = caption == kBasics && !started_;
        // Must come before the first button, because ButtonCell uses these numbers. Two more are
        // counted before the start, leaving room for the two buttons added below.
        SetButtonGrid(CountGroupEntries(caption) + (started_ ? 0 : 2), groupId);
        int n = 1;
        for (const FunctionEntry& e : MenuEntries()) {
            if (e.GroupCaption != caption) continue;
            // A right such as "RP400" turns the button into a report button with the tag
            // "类型=报表,ID=400". Other entries get an empty tag, and buttonMouseUp then sends their
            // caption as the command.
            const QString tag = e.Rights.startsWith(QStringLiteral("RP"))
                                    ? QStringLiteral("类型=报表,ID=") + e.Rights.mid(2) : QString();
            AddFunctionButton(n++, e.Caption, e.Picture, tag);
        }
        if (basicsUnstarted) {
            // Before the account set is started, these two are offered as well, each only with its
            // own right.
            if (HasRight(QStringLiteral("QXSZ"), G().OperatorRights)) AddFunctionButton(n++, QStringLiteral("权限设置"), 4, {});
            if (HasRight(QStringLiteral("QYZT"), G().OperatorRights)) AddFunctionButton(n++, QStringLiteral("启用帐套"), 32, {});
        }
        if (caption == kReportCentre) {
            // The grid of the slots must be set before they are placed: ShowReportCentre and
            // ShowGroupReports only read it.
            SetReportGrid(true);
            ShowReportCentre(groupId);
        } else {
            SetReportGrid(false);
            ShowGroupReports(groupId);
        }
    }
    // "关    闭" laid out, by the operator, as the one label of a load or by a refresh, ends the
    // program (the main window asks first).
    if (caption == kClose && MainForm()) MainForm()->subGNs(QStringLiteral("退出系统"));
}

int FrmMainFace::CountGroupEntries(const QString& caption) const
{
    int n = 0;
    for (const FunctionEntry& e : MenuEntries())
        if (e.GroupCaption == caption) ++n;
    return n;
}

// Chooses columns and gaps for a number of buttons. Up to 8 stand in four columns with fixed gaps,
// 9 to 12 spread their three rows over the height, and above 12 the columns grow in number and the
// gaps are worked out from the free width.
void FrmMainFace::SetButtonGrid(int count, int groupId)
{
    const bool small = layoutVariant_ != 800;
    btnTop_ = small ? 1750 : 1550;
    btnLeft_ = small ? 2900 : 3400;
    btnColumnGap_ = small ? 800 : 1200;
    // On the small board, a group numbered below 1 with more than 12 buttons gets four rows, 4790
    // twips high. These reach into the place of the report strip, which is hidden for group -1.
    const bool fourRows = small && groupId < 1 && count > 12;
    const int rows = fourRows ? 4 : 3;
    const int h = fourRows ? 4790 : 4000;
    const int w = small ? 6315 : 8115;
    btnWidth_ = imgButton0_.width;
    btnGap_ = lblButton0_.top - (imgButton0_.top + imgButton0_.height);
    btnCellHeight_ = imgButton0_.height + btnGap_ + lblButton0_.height;
    btnColumns_ = 4;
    btnRowGap_ = 440;
    if (count > 12) {
        // Adding 0.9 before cutting rounds up for three or four rows: 13 buttons in three rows
        // give 4.33 + 0.9 = 5 columns, while 15 give exactly 5.
        btnColumns_ = int(std::floor(double(count) / rows + 0.9));
        // Each column gets an equal share of the width, and the gap is what the button leaves of
        // it: 8115 / 5 = 1623 less the button width. With many columns this can become negative,
        // and the cells then overlap.
        btnColumnGap_ = roundEven(double(w) / btnColumns_ - btnWidth_);
        btnRowGap_ = roundEven(double(h) / rows - btnCellHeight_);
    } else if (count >= 9) {
        btnRowGap_ = roundEven(double(h) / rows - btnCellHeight_);
    }
}

// Top left corner in twips of button n, counted from 1, filled row by row. With four columns,
// button 6 stands in the second column of the second row.
QPoint FrmMainFace::ButtonCell(int n) const
{
    return {btnLeft_ + ((n - 1) % btnColumns_) * (btnColumnGap_ + btnWidth_),
            btnTop_ + ((n - 1) / btnColumns_) * (btnRowGap_ + btnCellHeight_)};
}

// Shows button n, creating it and any missing ones before it. Pass the numbers in order without
// gaps, since buttons skipped over would be created but never placed or filled.
void FrmMainFace::AddFunctionButton(int n, const QString& caption, int pictureNumber, const QString& tag)
{
    while (buttons_.size() <= n) {
        const int i = int(buttons_.size());
        Pair p;
        p.img = new QLabel(picMain_);
        p.img->setObjectName(QStringLiteral("ImgButton_%1").arg(i));
        p.img->setScaledContents(true);
        p.img->setCursor(Qt::PointingHandCursor);
        p.lbl = new QLabel(picMain_);
        p.lbl->setObjectName(QStringLiteral("LblButton_%1").arg(i));
        p.lbl->setAlignment(Qt::AlignCenter);
        QFont f(QStringLiteral("宋体"));
        f.setPointSizeF(10.5);
        p.lbl->setFont(f);
        p.lbl->setCursor(Qt::PointingHandCursor);
        // Picture and label carry the same index, so eventFilter treats a click on either as a
        // click on the button.
        p.img->setProperty("index", i);
        p.lbl->setProperty("index", i);
        p.img->installEventFilter(this);
        p.lbl->installEventFilter(this);
        buttons_ << p;
    }
    const QPoint cell = ButtonCell(n);
    Pair& p = buttons_[n];
    setGeometryTw(p.img, cell.x(), cell.y(), imgButton0_.width, imgButton0_.height);
    p.img->setPixmap(NavPicture(pictureNumber));
    p.img->show();
    p.img->raise();
    p.lbl->setText(caption);
    p.lbl->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    // The label grows with a long caption: 80 pixels of text need (80 + 4) * 15 = 1260 twips. It
    // is then centred under the picture and may stick out on both sides.
    const int width = std::max(lblButton0_.width, (QFontMetrics(p.lbl->font()).horizontalAdvance(caption) + 4) * 15);
    setGeometryTw(p.lbl, cell.x() + (btnWidth_ - width) / 2, cell.y() + imgButton0_.height + btnGap_, width, lblButton0_.height + 60);
    p.lbl->setProperty("tag", tag);
    p.lbl->show();
    p.lbl->raise();
}

// Deletes the buttons at once and keeps the template at index 0. Don't call it from within an
// event of one of these labels; eventFilter queues its commands for this reason.
void FrmMainFace::unloadButtons()
{
    while (buttons_.size() > 1) {
        Pair p = buttons_.takeLast();
        delete p.img;
        delete p.lbl;
    }
}

void FrmMainFace::unloadReportSlots()
{
    while (reps_.size() > 1) {
        Pair p = reps_.takeLast();
        delete p.img;
        delete p.lbl;
    }
}

QStringList FrmMainFace::buttonCaptions() const
{
    QStringList out;
    for (int i = 1; i < buttons_.size(); ++i) out << buttons_[i].lbl->text();
    return out;
}

QStringList FrmMainFace::buttonTags() const
{
    QStringList out;
    for (int i = 1; i < buttons_.size(); ++i) out << buttons_[i].lbl->property("tag").toString();
    return out;
}

// Includes the empty slots as empty strings, so the positions match those of reportSlotIds.
QStringList FrmMainFace::reportSlotCaptions() const
{
    QStringList out;
    for (int i = 1; i < reps_.size(); ++i) out << reps_[i].lbl->text();
    return out;
}

QList<int> FrmMainFace::reportSlotIds() const
{
    QList<int> out;
    for (int i = 1; i < reps_.size(); ++i) out << reps_[i].lbl->property("tag").toString().toInt();
    return out;
}

// Moves the highlight from the last button to n. The buttons may have been rebuilt since the last
// call, so the remembered number is checked against the present list before it is used.
void FrmMainFace::HoverButton(int n)
{
    auto look = [](QLabel* l, bool hovered) {
        QFont f = l->font();
        f.setUnderline(hovered);
        l->setFont(f);
        l->setStyleSheet(hovered ? QStringLiteral("color: blue; background: transparent;")
                                 : QStringLiteral("color: black; background: transparent;"));
    };
    if (hoveredButton_ > 0 && hoveredButton_ < buttons_.size()) look(buttons_[hoveredButton_].lbl, false);
    hoveredButton_ = n;
    if (n > 0 && n < buttons_.size()) look(buttons_[n].lbl, true);
}

void FrmMainFace::buttonMouseUp(int n, Qt::MouseButton button)
{
    // The call was queued, so the button may be gone by now; index 0 is the template and never
    // acts.
    if (n < 1 || n >= buttons_.size()) return;
    const QString tag = buttons_[n].lbl->property("tag").toString();
    const QString caption = buttons_[n].lbl->text();
    const QString sep = QStringLiteral(",");
    if (GetParam(tag, QStringLiteral("类型"), {}, sep) != u"报表") {
        if (button == Qt::LeftButton && MainForm()) MainForm()->subGNs(caption);
        return;
    }
    // A report button opens its report; a button for a range of reports (the report centre's
    // "=400-417") has an ID item without a leading number, which reads as report 0.
    const int id = GetParam(tag, QStringLiteral("ID"), QStringLiteral("0"), sep).toInt();
    if (button == Qt::LeftButton) OpenReport(QStringLiteral("BROWSER"), id);
    else if (button == Qt::RightButton) RunReportCommand(fMenuRight2(kReportArea, NoOffset, NoOffset), id);
}

// The report area.

void FrmMainFace::SetReportGrid(bool forReportCentre)
{
    repColumnGap_ = 100;
    repRowGap_ = forReportCentre ? 250 : 70;
    repLeft_ = imgRep0_.left;
    repTop_ = imgRep0_.top;
    repGap_ = lblRep0_.left - (imgRep0_.left + imgRep0_.width);
    repSlotWidth_ = imgRep0_.width + repGap_ + lblRep0_.width;
    repRowHeight_ = imgRep0_.height;
}

QPoint FrmMainFace::ReportSlotCell(int n) const
{
    // Three slots to a row, counted from 1: slot 5 is the middle one of the second row.
    return {repLeft_ + ((n - 1) % 3) * (repColumnGap_ + repSlotWidth_), repTop_ + ((n - 1) / 3) * (repRowGap_ + repRowHeight_)};
}

// Shows slot n for a report, creating missing slots up to it. Without a title the picture stays
// hidden, but the label is still there to receive the mouse; HoverReportSlot then brings up the
// picture.
void FrmMainFace::AddReportSlot(int n, const QString& title, int reportId)
{
    while (reps_.size() <= n) {
        const int i = int(reps_.size());
        Pair p;
        p.img = new QLabel(picReport_);
        p.img->setObjectName(QStringLiteral("ImgRep_%1").arg(i));
        p.img->setScaledContents(true);
        p.img->setPixmap(NavPicture(67));
        p.img->setCursor(Qt::PointingHandCursor);
        p.lbl = new QLabel(picReport_);
        p.lbl->setObjectName(QStringLiteral("LblRep_%1").arg(i));
        p.lbl->setCursor(Qt::PointingHandCursor);
        p.img->setProperty("index", i);
        p.lbl->setProperty("index", i);
        p.img->installEventFilter(this);
        p.lbl->installEventFilter(this);
        reps_ << p;
    }
    const QPoint cell = ReportSlotCell(n);
    Pair& p = reps_[n];
    setGeometryTw(p.img, cell.x(), cell.y(), imgRep0_.width, imgRep0_.height);
    p.img->setVisible(!title.isEmpty());
    p.img->raise();
    p.lbl->setText(title);
    p.lbl->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    setGeometryTw(p.lbl, cell.x() + imgRep0_.width + repGap_, cell.y() + 30, lblRep0_.width, lblRep0_.height + 45);
    p.lbl->setProperty("tag", QString::number(reportId));
    p.lbl->show();
    p.lbl->raise();
}

void FrmMainFace::ShowGroupReports(int groupId) { showReports(groupId, false); }
void FrmMainFace::ShowReportCentre(int groupId) { showReports(groupId, true); }

// Fills the panel with the reports whose numbers belong to the group: first those with a
// definition, then an empty slot for each remaining number the operator has the right to.
void FrmMainFace::showReports(int groupId, bool reportCentre)
{
    const Rect& r = reportCentre ? centreRect_ : stripRect_;
    picReport_->setPixmap(reportCentre ? panelCentre_ : panelStrip_);
    setGeometryTw(picReport_, r.left, r.top, r.width, r.height);
    // Group -1 has no reports of its own, so the strip is hidden.
    if (!reportCentre && groupId == -1) {
        picReport_->hide();
        return;
    }
    const QString& rights = G().OperatorRights;
    const bool all = HasRight(QStringLiteral("ALL"), rights);
    // A strip covers nine numbers, so group 100 shows 100 to 108. The centre covers 27 or, on the
    // small board, 18: from 400 that is 400 to 417.
    const int last = groupId + (reportCentre ? reportCentreSlots_ - 1 : 8);
    const QVector<ReportScheme>& source = reportCentre ? ReportSchemes() : NavReportButtons();
    QSet<int> taken;
    int n = 1;
    for (int i = 1; i < source.size(); ++i) {
        const int id = source[i].ID;
        if (id < groupId || id > last) continue;
        // Remembered so that a report with a definition doesn't get an empty slot too.
        taken.insert(id);
        AddReportSlot(n++, source[i].Example, id);
    }
    for (int id = groupId; id <= last; ++id)
        if (!taken.contains(id) && (all || HasRight(QStringLiteral("RP%1").arg(id), rights))) AddReportSlot(n++, {}, id);
    picReport_->show();
    picReport_->raise();
}

void FrmMainFace::HoverReportSlot(int n)
{
    auto look = [](const Pair& p, bool hovered) {
        QFont f = p.lbl->font();
        f.setUnderline(hovered);
        p.lbl->setFont(f);
        p.lbl->setStyleSheet(hovered ? QStringLiteral("color: blue; background: transparent;")
                                     : QStringLiteral("color: black; background: transparent;"));
        // An empty slot shows its picture only while it is highlighted.
        if (p.lbl->text().isEmpty()) p.img->setVisible(hovered);
    };
    if (hoveredSlot_ > 0 && hoveredSlot_ < reps_.size()) look(reps_[hoveredSlot_], false);
    hoveredSlot_ = n;
    if (n > 0 && n < reps_.size()) look(reps_[n], true);
}

void FrmMainFace::slotMouseUp(int n, Qt::MouseButton button)
{
    if (n < 1 || n >= reps_.size()) return;
    const int id = reps_[n].lbl->property("tag").toString().toInt();
    const QString title = reps_[n].lbl->text().trimmed();
    // A left click opens a report that has a title. On an empty slot it brings up the menu, just
    // as the right button does on any slot, so a report can be designed there.
    if (button == Qt::LeftButton && !title.isEmpty()) OpenReport(QStringLiteral("BROWSER"), id);
    else if (button == Qt::LeftButton || button == Qt::RightButton)
        RunReportCommand(fMenuRight2(kReportArea, NoOffset, NoOffset), id);
}

// Returns the command chosen for the report area, or an empty string when the menu is dismissed,
// which RunReportCommand ignores. Any other psOpt comes back unchanged without a menu.
QString FrmMainFace::fMenuRight2(const QString& psOpt, int pnX, int pnY)
{
    if (psOpt != kReportArea) return psOpt;
    QStringList items{kOpenReport};
    // Designing and deleting are offered only with the right SJBB; otherwise the menu has one
    // entry.
    if (HasRight(QStringLiteral("SJBB"), G().OperatorRights)) items << kDesignReport << kDeleteReport;
    if (popupChooser()) return popupChooser()(items);
    QMenu menu(window());
    menu.addAction(kOpenReport);
    if (items.size() > 1) {
        menu.addSeparator();
        menu.addAction(kDesignReport);
        menu.addSeparator();
        menu.addAction(kDeleteReport);
    }
    QPoint at = QCursor::pos();
    // The offset counts only when both parts are given; otherwise the menu opens at the pointer.
    if (pnX != NoOffset && pnY != NoOffset) at += QPoint(pnX, pnY);
    QAction* chosen = menu.exec(at);
    return chosen ? chosen->text() : QString();
}

void FrmMainFace::OpenReport(const QString& mode, int reportId)
{
    // Browsing goes through the dispatcher's report word, as the menus do; the designer opens the
    // report window on it directly.
    if (mode == u"BROWSER") {
        if (MainForm()) MainForm()->subGNs(QStringLiteral("报表中心"), QString::number(reportId));
        return;
    }
    // The message appears only if the report window didn't open and no command is connected for
    // the report centre either.
    if (!OpenReportChild(mode, reportId) && !IsCommandConnected(kReportCentre))
        ui::MsgBox(NotProvidedText(kDesignReport), ui::Buttons::Ok, ui::Icon::Information, G().ProductName);
}

void FrmMainFace::RunReportCommand(const QString& command, int reportId)
{
    if (command == kOpenReport) {
        OpenReport(QStringLiteral("BROWSER"), reportId);
    } else if (command == kDesignReport) {
        OpenReport(QStringLiteral("SETUP"), reportId);
    } else if (command == kDeleteReport) {
        // Deleting needs the right to this very report, in addition to the one that put the
        // command on the menu.
        if (!HasRight(QStringLiteral("RP%1").arg(reportId), G().OperatorRights)) {
            ui::MsgBox(QStringLiteral("您无［删除本报表］权限！"), ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("权限检测"));
            return;
        }
        if (ui::MsgBox(QStringLiteral("删除此报表吗？"), ui::Buttons::YesNo, ui::Icon::Question, G().ProductName) != ui::Answer::Yes)
            return;
        {
            AisUse use(true);
            if (!use.ok()) return;
            try {
                DeleteReportDefinition(use.connection(), reportId);
            } catch (const DbError& e) {
                ShowError(QStringLiteral("删除报表失败！"), e, G().ProductName);
                return;
            }
        }
        // Both lists are read again before the refresh, since the slots are built from them; in
        // the other order the deleted report would still show its title.
        LoadReportSchemes();
        LoadOUTINI_MainFace();
        DefRefresh();
        if (MainForm()) MainForm()->DefRefresh();
    }
}

// Reads the reports numbered 100 to 299 that the operator may see into the list of the strip. If
// no connection is obtained, the old list stays; if the query fails, only the rows read so far
// remain.
void FrmMainFace::LoadOUTINI_MainFace()
{
    AisUse use(true);
    if (!use.ok()) return;
    QVector<ReportScheme>& list = NavReportButtons();
    // Starts again with just the placeholder at index 0, so repeated loads don't add the same
    // reports twice.
    list = QVector<ReportScheme>(1);
    const QString& rights = G().OperatorRights;
    const bool all = HasRight(QStringLiteral("ALL"), rights);
    try {
        Recordset rs = use.connection().query(
            QStringLiteral("SELECT ID, Example FROM OUTINI WHERE ID >= ? AND ID < ? AND Node = ? ORDER BY ID"),
            {100, 300, QStringLiteral("方案")});
        for (; !rs.eof(); rs.moveNext()) {
            const auto id = qint32(rs.integer(QStringLiteral("ID")));
            if (all || HasRight(QStringLiteral("RP%1").arg(id), rights)) list.append({id, rs.text(QStringLiteral("Example"))});
        }
    } catch (const DbError& e) {
        // While the page loads it opens without its reports.
        if (!loading_) ShowError(QStringLiteral("打开OUTINI表失败！"), e, G().ProductName);
    }
}

// Brings the page to the front of its MDI area and sets the main window's toolbar to match its
// checkable menu entry, which is found by its text. Changing that text or the toolbar's object
// name would break the link.
void FrmMainFace::Activate()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && sub->mdiArea())
        sub->mdiArea()->setActiveSubWindow(sub);
    setFocus();
    if (auto* main = dynamic_cast<QMainWindow*>(MainForm())) {
        QToolBar* bar = main->findChild<QToolBar*>(QStringLiteral("tbToolBar"));
        for (QAction* a : main->findChildren<QAction*>())
            if (a->text() == u"工具条(&O)" && bar) bar->setVisible(a->isChecked());
    }
}

// Receives the mouse events of the labels and tells groups, buttons and slots apart by the start
// of the object name, so these names are part of the logic and can't be changed freely.
bool FrmMainFace::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QLabel*>(watched);
    if (!w) return QWidget::eventFilter(watched, event);
    const QString name = w->objectName();
    const int index = w->property("index").toInt();
    if (name.startsWith(u"LblMain_")) {
        if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            const int k = int(lblMain_.indexOf(w));
            // Queued because layGroup moves the clicked label to another parent, which should wait
            // until its own event is over. With this page as the context, the call is dropped if
            // the page is destroyed first.
            QMetaObject::invokeMethod(this, [this, k] { clickGroup(k); }, Qt::QueuedConnection);
        }
        return false;
    }
    const bool button = name.startsWith(u"ImgButton_") || name.startsWith(u"LblButton_");
    const bool slot = name.startsWith(u"ImgRep_") || name.startsWith(u"LblRep_");
    if (!button && !slot) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::Enter:
        button ? HoverButton(index) : HoverReportSlot(index);
        break;
    case QEvent::MouseButtonPress:
        // 10 twips right and down, 10 twips narrower and lower: a pixel each.
        if (button && index < buttons_.size()) {
            QLabel* img = buttons_[index].img;
            img->setGeometry(img->x() + 1, img->y() + 1, std::max(1, img->width() - 1), std::max(1, img->height() - 1));
        }
        break;
    case QEvent::MouseButtonRelease: {
        const Qt::MouseButton b = static_cast<QMouseEvent*>(event)->button();
        if (button && index < buttons_.size()) {
            // Undoes the shift made on pressing by placing the picture in its cell again, before
            // the command can replace the buttons.
            const QPoint cell = ButtonCell(index);
            setGeometryTw(buttons_[index].img, cell.x(), cell.y(), imgButton0_.width, imgButton0_.height);
        }
        // Run after the event: the command may rebuild the buttons and slots, this one too.
        QMetaObject::invokeMethod(this, [this, button, index, b] { button ? buttonMouseUp(index, b) : slotMouseUp(index, b); },
                                  Qt::QueuedConnection);
        return true;
    }
    default:
        break;
    }
    return false;
}

// Keeps the board placed in its window. A minimised window is left alone, since setting its
// geometry would disturb the icon size.
void FrmMainFace::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (sub && sub->isMinimized()) return;
    if (!sub || sub->isMaximized()) {
        // Maximised: the board in the middle of the window, the background around it.
        picMain_->move(std::max(0, (width() - picMain_->width()) / 2), std::max(0, (height() - picMain_->height()) / 2));
        return;
    }
    // Normal: the window at the area's corner, as large as the board and its margins, the board 50
    // twips from the left.
    const QRect wanted(0, 0, px(picMainWidth_ + 200), px(picMainHeight_ + 400));
    // Setting the geometry causes another resize event; the comparison ends the chain once the
    // size is right.
    if (sub->geometry() != wanted) sub->setGeometry(wanted);
    picMain_->move(px(50), picMain_->y());
}

void FrmMainFace::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The event comes both when the window gains and when it loses activation; only gaining it
    // counts.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Activate();
}

} // namespace salon
