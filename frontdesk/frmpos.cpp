#include "frmpos.h"

#include "lookups.h"

#include "boardcommands.h"
#include "cipher.h"
#include "globals.h"
#include "installation.h"
#include "posconfig.h"
#include "params.h"
#include "settings.h"
#include "uiseam.h"
#include "formutilities.h"
#include "entryfields.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace salon {

namespace {

// Measures of the icon board and the group panel, in pixels.
constexpr int kIconSize = 55;
constexpr int kIconLabelGap = 5;
constexpr int kIconGapX = 27;
constexpr int kIconGapY = 20;
constexpr int kBoardOffset = 7;
constexpr int kTeamLabelWidth = 60;
constexpr int kTeamLabelHeight = 20;
constexpr int kTeamGap = 13;  // 200 twips
constexpr int kTeamOffsetX = 3;
constexpr int kTeamOffsetY = 7;
constexpr int kDetailMinRows = 7;

const QColor kPanelColour(0xFF, 0xE9, 0xD7);
const QColor kTeamOccupied(0xFF, 0xE0, 0xC0);  // &HC0E0FF, also a new group label's
const QColor kTeamBooked(0xC0, 0xFF, 0xC0);    // &HC0FFC0
const QString kTitle = QStringLiteral("前台管理");

// A label that reports presses and double clicks (the desk icons and their tags).
class ClickLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> pressed, released, rightReleased, leftReleased, doubleClicked;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        QLabel::mouseReleaseEvent(e);
        if (released) released();
        if (e->button() == Qt::RightButton && rightReleased) rightReleased();
        if (e->button() == Qt::LeftButton && leftReleased) leftReleased();
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (pressed) pressed();
        QLabel::mousePressEvent(e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if (doubleClicked) doubleClicked();
        QLabel::mouseDoubleClickEvent(e);
    }
};

// The tag under an icon: 宋体 9.75.
QFont labelFont()
{
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(9.75);
    return f;
}

// The board area: its bars keep the steps the board gives them, which the scroll area would set
// back to its own whenever it lays its bars out again.
class BoardArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    void setSteps(int down, int across)
    {
        down_ = down;
        across_ = across;
        applySteps();
    }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QScrollArea::resizeEvent(e);
        applySteps();
    }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        const bool done = QScrollArea::eventFilter(watched, e);
        if (e->type() == QEvent::Resize) applySteps();
        return done;
    }

private:
    void applySteps()
    {
        if (down_ <= 0) return;
        verticalScrollBar()->setSingleStep(down_);
        verticalScrollBar()->setPageStep(down_);
        horizontalScrollBar()->setSingleStep(across_);
        horizontalScrollBar()->setPageStep(across_);
    }
    int down_ = 0, across_ = 0;
};

// The guest pictures: 1 female, 2 male, 3 and 4 the same with the selection mark.
QPixmap guestPicture(bool female, bool selected)
{
    QPixmap pm(kIconSize, kIconSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor body = female ? QColor(0xD9, 0x5D, 0x8C) : QColor(0x3A, 0x6E, 0xB5);
    if (selected) {
        p.setBrush(QColor(0xFF, 0xD8, 0x4D));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(1, 1, kIconSize - 2, kIconSize - 2), 8, 8);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF3, 0xC9, 0xA5));
    p.drawEllipse(QPointF(27.5, 17), 9.5, 10);
    p.setBrush(body);
    if (female) {
        QPainterPath hair;
        hair.addEllipse(QPointF(27.5, 14), 11.5, 9);
        p.drawPath(hair.subtracted([] {
            QPainterPath face;
            face.addEllipse(QPointF(27.5, 19), 8, 8);
            return face;
        }()));
        QPainterPath dress;
        dress.moveTo(27.5, 28);
        dress.lineTo(12, 52);
        dress.lineTo(43, 52);
        dress.closeSubpath();
        p.drawPath(dress);
    } else {
        p.drawRoundedRect(QRectF(13, 29, 29, 23), 8, 8);
        p.setBrush(QColor(0x4A, 0x3A, 0x2A));
        p.drawChord(QRectF(18, 7, 19, 14), 0, 180 * 16);
    }
    return pm;
}

QString describe(const std::exception& e)
{
    if (const auto* db = dynamic_cast<const DbError*>(&e)) return db->description();
    return QString::fromUtf8(e.what());
}

void fillBackground(QWidget* w, const QColor& colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

int settingInt(const char* name) { return GetAisSetting(QString::fromUtf8(name)).toInt(); }

} // namespace

DeskBoardArgsRecord& DeskBoardArgs()
{
    static DeskBoardArgsRecord args;
    return args;
}

FrmPos::FrmPos(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmPos"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("前台营业"));
    pictures_[1] = guestPicture(true, false);
    pictures_[2] = guestPicture(false, false);
    pictures_[3] = guestPicture(true, true);
    pictures_[4] = guestPicture(false, true);
    buildWindow();
    resize(784, 543);  // 11760 x 8145 twips: the loading size it never gets smaller than
    refreshTimer_ = new QTimer(this);
    refreshTimer_->setObjectName(QStringLiteral("Timer1"));
    connect(refreshTimer_, &QTimer::timeout, this, &FrmPos::refreshBoard);
    clockTimer_ = new QTimer(this);
    clockTimer_->setObjectName(QStringLiteral("Timer2"));
    clockTimer_->setInterval(1000);
    connect(clockTimer_, &QTimer::timeout, this, &FrmPos::tickClock);
    qApp->installEventFilter(this);
}

FrmPos::~FrmPos()
{
    qApp->removeEventFilter(this);
    if (ownsStatusPanel_) SetStatusPanel(nullptr);
}

// ---- Building the window ----

void FrmPos::buildWindow()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    buildToolbar();
    outer->addWidget(toolbar_);

    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    auto* left = new QWidget(this);
    left->setObjectName(QStringLiteral("PicLeft"));
    // 2115 twips, or wider where this system's font needs it for a whole opening time beside the
    // panel's widest caption.
    const QFontMetrics fm = fontMetrics();
    left->setFixedWidth(
        std::max(141, fm.horizontalAdvance(QStringLiteral("顾客总数：")) + fm.horizontalAdvance(QStringLiteral("0000-00-00 00:00")) + 32));
    buildLeftColumn(left);
    body->addWidget(left);

    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    auto* main = new QWidget(this);
    main->setObjectName(QStringLiteral("PicMain"));
    buildMainArea(main);
    right->addWidget(main, 1);
    auto* gridPanel = new QWidget(this);
    gridPanel->setObjectName(QStringLiteral("PicGrid"));
    auto* gl = new QVBoxLayout(gridPanel);
    gl->setContentsMargins(0, 0, 0, 0);
    grid_ = new QTableWidget(gridPanel);
    grid_->setObjectName(QStringLiteral("HFG_0"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(20);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setAlternatingRowColors(true);
    connect(grid_, &QTableWidget::currentCellChanged, this, [this] { applyLineButtonRule(); });
    // A click on the titles leaves every line: the line buttons go off as on an empty row.
    connect(grid_->horizontalHeader(), &QHeaderView::sectionPressed, this, [this] {
        grid_->clearSelection();
        grid_->setCurrentCell(-1, -1);
    });
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QTableWidget::customContextMenuRequested, this, &FrmPos::showLinePopup);
    gl->addWidget(grid_);
    gridPanel->setFixedHeight(140);  // 2100 twips
    right->addWidget(gridPanel);
    body->addLayout(right, 1);
    outer->addLayout(body, 1);

    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName(QStringLiteral("sbStatusBar"));
    statusGeneral_ = new QLabel(QStringLiteral("就绪"), statusBar_);
    statusGeneral_->setObjectName(QStringLiteral("sb_general"));
    statusBar_->addWidget(statusGeneral_, 1);
    for (const char* key : {"提示", "POS", "用户名"}) {
        auto* panel = new QLabel(statusBar_);
        panel->setObjectName(QStringLiteral("sb_") + QString::fromUtf8(key));
        statusBar_->addPermanentWidget(panel);
    }
    outer->addWidget(statusBar_);

    for (QWidget* w : {left, main}) fillBackground(w, kPanelColour);
}

void FrmPos::buildToolbar()
{
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("tbToolBar"));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar_->setIconSize(QSize(24, 24));
    const QStyle::StandardPixmap pictures[] = {
        QStyle::SP_FileDialogDetailedView, QStyle::SP_FileIcon,        QStyle::SP_DialogCancelButton, QStyle::SP_DialogApplyButton,
        QStyle::SP_FileDialogListView,     QStyle::SP_CustomBase,      QStyle::SP_DriveNetIcon,       QStyle::SP_DirHomeIcon,
        QStyle::SP_FileDialogContentsView, QStyle::SP_BrowserReload,   QStyle::SP_ComputerIcon,       QStyle::SP_DialogHelpButton,
        QStyle::SP_DialogCloseButton};
    int n = 0;
    for (const BoardToolButton& b : BoardToolbar()) {
        const QStyle::StandardPixmap picture = pictures[std::min<int>(n++, std::size(pictures) - 1)];
        if (b.key.isEmpty()) {
            toolbar_->addSeparator();
            continue;
        }
        auto* button = new QToolButton(toolbar_);
        button->setObjectName(QStringLiteral("tb_") + b.key);
        button->setText(b.caption);
        button->setToolTip(b.tooltip);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIcon(style()->standardIcon(picture));
        const QString key = b.key;
        connect(button, &QToolButton::clicked, this, [this, key] { buttonClick(key); });
        if (!b.menu.isEmpty()) {
            auto* menu = new QMenu(button);
            for (const BoardMenuItem& item : b.menu) {
                QAction* a = item.key.isEmpty() ? menu->addSeparator() : menu->addAction(item.caption);
                a->setVisible(!item.hidden);
                a->setEnabled(!item.disabled);
                if (!item.key.isEmpty()) {
                    a->setObjectName(MenuCommandKey(key, item.key));
                    const QString itemKey = item.key;
                    connect(a, &QAction::triggered, this, [this, key, itemKey] { buttonMenuClick(key, itemKey); });
                }
            }
            button->setMenu(menu);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
        toolbar_->addWidget(button);
    }
}

void FrmPos::buildLeftColumn(QWidget* left)
{
    auto* l = new QVBoxLayout(left);
    l->setContentsMargins(4, 4, 4, 4);
    l->setSpacing(4);
    clock_ = new QLabel(left);
    clock_->setObjectName(QStringLiteral("LabTime_1"));
    clock_->setAlignment(Qt::AlignCenter);
    clock_->setFrameShape(QFrame::Panel);
    clock_->setFrameShadow(QFrame::Sunken);
    l->addWidget(clock_);

    auto* state = new QFrame(left);
    state->setObjectName(QStringLiteral("PicState"));
    state->setFrameShape(QFrame::StyledPanel);
    auto* sl = new QGridLayout(state);
    sl->setContentsMargins(4, 4, 4, 4);
    sl->setVerticalSpacing(2);
    deskLabels_[0] = new QLabel(state);
    deskLabels_[0]->setObjectName(QStringLiteral("LabDSts_0"));
    QFont bold = deskLabels_[0]->font();
    bold.setBold(true);
    deskLabels_[0]->setFont(bold);
    sl->addWidget(deskLabels_[0], 0, 0, 1, 2);
    const char* captions[] = {"名称：", "状态：", "时间：", "备注：", "合计："};
    for (int i = 1; i <= 5; ++i) {
        sl->addWidget(new QLabel(QString::fromUtf8(captions[i - 1]), state), i, 0);
        deskLabels_[i] = new QLabel(state);
        deskLabels_[i]->setObjectName(QStringLiteral("LabDSts_%1").arg(i));
        deskLabels_[i]->setWordWrap(i == 4);
        sl->addWidget(deskLabels_[i], i, 1);
    }
    auto* heading = new QLabel(QStringLiteral("总状态(人数)"), state);
    heading->setFont(bold);
    sl->addWidget(heading, 6, 0, 1, 2);
    const char* countCaptions[] = {"顾客总数：", "本班来客：", "本班结帐："};
    for (int i = 0; i < 3; ++i) {
        sl->addWidget(new QLabel(QString::fromUtf8(countCaptions[i]), state), 7 + i, 0);
        countLabels_[i] = new QLabel(state);
        countLabels_[i]->setObjectName(QStringLiteral("LabZSts_%1").arg(i));
        sl->addWidget(countLabels_[i], 7 + i, 1);
    }
    sl->setColumnStretch(1, 1);
    l->addWidget(state);

    auto* teamCaption = new QLabel(QStringLiteral("团队情况"), left);
    teamCaption->setObjectName(QStringLiteral("LabTmp_17"));
    teamCaption->setFont(bold);
    l->addWidget(teamCaption);
    teamArea_ = new QScrollArea(left);
    teamArea_->setObjectName(QStringLiteral("PicCnrTD"));
    teamArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    teamArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    teamCanvas_ = new QWidget;
    teamCanvas_->setObjectName(QStringLiteral("TeamCanvas"));
    teamArea_->setWidget(teamCanvas_);
    teamArea_->setWidgetResizable(false);
    l->addWidget(teamArea_, 1);

    auto* logoBox = new QFrame(left);
    logoBox->setObjectName(QStringLiteral("PicLogo"));
    fillBackground(logoBox, Qt::white);
    auto* ll = new QVBoxLayout(logoBox);
    ll->setContentsMargins(4, 4, 4, 4);
    ll->addWidget(new QLabel(QStringLiteral("[F1] 快速定位宾客"), logoBox));
    locateBox_ = new QLineEdit(logoBox);
    locateBox_->setObjectName(QStringLiteral("TxtF1"));
    InstallEntryField(locateBox_, QString(), QStringLiteral("202"));  // a text field: its key filter and highlight
    locateBox_->installEventFilter(this);  // leaving it
    connect(locateBox_, &QLineEdit::textEdited, this, [this] { locateChanged_ = true; });
    connect(locateBox_, &QLineEdit::returnPressed, this, &FrmPos::commitLocateBox);
    ll->addWidget(locateBox_);
    logo_ = new QLabel(logoBox);
    logo_->setObjectName(QStringLiteral("ImgBT"));
    logo_->setAlignment(Qt::AlignCenter);
    logo_->setMinimumHeight(40);
    ll->addWidget(logo_);
    l->addWidget(logoBox);
}

void FrmPos::commitLocateBox()
{
    const QString tag = locateBox_->text().trimmed();
    locateChanged_ = false;
    if (tag.isEmpty()) return;  // blanks stay until the box is left
    // A found tag is shown in the panels; the icon highlight stays as it was. The box is emptied
    // after the message.
    if (ShowDeskInfo(tag) == u"FAIL")
        ui::MsgBox(QStringLiteral("指定") + G().DeskWord + QStringLiteral("号码不存在！"), ui::Buttons::Ok, ui::Icon::Information,
                   QStringLiteral("提示"));
    locateBox_->clear();
}

void FrmPos::buildMainArea(QWidget* main)
{
    auto* l = new QVBoxLayout(main);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    tabs_ = new QTabBar(main);
    tabs_->setObjectName(QStringLiteral("tbsOptions"));
    tabs_->setExpanding(false);
    tabs_->setDrawBase(true);
    const QStringList fixed{QStringLiteral("全部"), QStringLiteral("女宾"), QStringLiteral("男宾")};
    const QStringList words{kTabAll, kTabWomen, kTabMen};
    for (int i = 0; i < 3; ++i) tabs_->setTabData(tabs_->addTab(fixed[i]), words[i]);
    connect(tabs_, &QTabBar::currentChanged, this, &FrmPos::onTabChanged);
    l->addWidget(tabs_);

    boardArea_ = new BoardArea(main);
    boardArea_->setObjectName(QStringLiteral("PicCnr"));
    boardCanvas_ = new QWidget;
    boardCanvas_->setObjectName(QStringLiteral("BoardCanvas"));
    fillBackground(boardCanvas_, Qt::white);
    fillBackground(boardArea_->viewport(), Qt::white);
    boardArea_->setWidget(boardCanvas_);
    boardArea_->setWidgetResizable(false);
    l->addWidget(boardArea_, 1);

    auto* row = new QWidget(main);
    row->setObjectName(QStringLiteral("PicGN"));
    auto* rl = new QHBoxLayout(row);
    rl->setContentsMargins(4, 2, 4, 2);
    rl->addWidget(new QLabel(QStringLiteral("[消费明细]"), row));
    rl->addStretch(1);
    for (int i = 0; i < 6; ++i) {
        auto* b = new QPushButton(LineButtonCaptions()[i], row);
        b->setObjectName(QStringLiteral("CmdMX_%1").arg(i));
        b->setAutoDefault(false);
        b->setEnabled(i == 0);
        b->setVisible(!LineButtonHidden(i));
        connect(b, &QPushButton::clicked, this, [this, i] { lineButtonClick(i); });
        lineButtons_[i] = b;
        rl->addWidget(b);
    }
    refreshButton_ = new QPushButton(QStringLiteral("刷新"), row);
    refreshButton_->setObjectName(QStringLiteral("CmdRefresh"));
    refreshButton_->setAutoDefault(false);
    connect(refreshButton_, &QPushButton::clicked, this, &FrmPos::refreshBoard);
    rl->addWidget(refreshButton_);
    l->addWidget(row);
}

// ---- Loading ----

void FrmPos::load()
{
    DeskBoardArgsRecord& args = DeskBoardArgs();
    args.Result.clear();  // a result of an earlier opening does not stand for this one
    const auto refuse = [&](const QString& text) {
        ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Critical, kTitle);
        args.Result = QStringLiteral("ERROR");
    };
    stepText = QStringLiteral("打开帐套数据库失败！");
    use_ = std::make_unique<AisUse>(false);
    if (!use_->ok()) {
        refuse(QStringLiteral("打开帐套数据库失败！\r\n") + use_->error());
        return;
    }
    if (!GetAisSetting(QStringLiteral("FInitFlag")).toBool()) {
        refuse(QStringLiteral("帐套数据库没有初始化！\r\n\r\n"));
        return;
    }
    mode_ = args.ProgramMode.trimmed();
    if (backOffice()) {
        if (!HasRight(QStringLiteral("QTCK"), G().OperatorRights)) {
            refuse(NoRightText(QStringLiteral("即时前台营业查看")) + QStringLiteral("\r\n"));
            return;
        }
        setWindowTitle(QStringLiteral("前台营业查看"));
        for (QPushButton* b : lineButtons_) b->setEnabled(false);
    } else {
        setWindowTitle(QStringLiteral("前台营业"));
        SetStatusPanel(statusGeneral_);  // the main window's status panel: other windows write there
        ownsStatusPanel_ = true;
    }
    statusBar_->findChild<QLabel*>(QStringLiteral("sb_POS"))->setText(QStringLiteral("工作端:") + G().PosNo);
    statusBar_->findChild<QLabel*>(QStringLiteral("sb_用户名"))->setText(QStringLiteral("操作员:") + G().OperatorName);
    statusBar_->findChild<QLabel*>(QStringLiteral("sb_提示"))
        ->setText(QStringLiteral("/会员登记 *散客登记 -退单 +加单 F5-结帐 F2-合组 PgDn-加锁解锁 F12-钱箱"));

    for (QLabel* l : countLabels_) l->clear();
    clearDeskInfo();
    selectedIcon_ = 0;
    boardColumns_ = 6;
    teamColumns_ = 3;
    moneyFormat_ = GetAisSetting(QStringLiteral("FCurrencyFormat")).toString();
    formats_.price = settingInt("FDecimalSnprc");
    formats_.qty = settingInt("FDecimalQty");
    formats_.amount = settingInt("FDecimalJE");
    formats_.timed = TimedBillingRules::fromAisSettings();
    readLogo();

    // From here on a failing step leaves its part out without a message.
    Connection& c = use_->connection();
    try {
        for (const QString& property : DeskProperties(c)) tabs_->setTabData(tabs_->addTab(u' ' + property + u' '), property);
    } catch (const DbError&) {
    }
    try {
        const Recordset r = c.query(QStringLiteral("SELECT FPrnSetup FROM MMBillGroup WHERE FBillType = ?"), {QStringLiteral("加单单")});
        addSlipPrintSettings_ = r.isEmpty() ? QString() : r.text(QStringLiteral("FPrnSetup"));
    } catch (const DbError&) {
    }
    setupDetailGrid();
    setRefreshInterval(settingInt("FRefreshInterval"));
    stepText.clear();
    tickClock();
    clockTimer_->start();
    setMinimumSize(size());  // never smaller than while it loads
    loaded_ = true;
}

void FrmPos::readLogo()
{
    logo_->clear();
    // The table bound to the logo's data control, then its row read.
    QString step = QStringLiteral("打开POS设置数据库错误。");
    const PosConfigUse use = UsePosConfig([&](Connection& c) {
        const Recordset r = c.query(QStringLiteral("SELECT FLogoPicSet, FLogoPic FROM MMOemSet"));
        step = QStringLiteral("读取POS设置数据库失败。");
        if (!r.isEmpty()) {
            const QString set = Decipher(r.text(QStringLiteral("FLogoPicSet")));
            const QByteArray bytes = r.value(QStringLiteral("FLogoPic")).toByteArray();
            QPixmap picture;
            if (GetParam(set, QStringLiteral("方式"), QStringLiteral("默认"), QStringLiteral(",")) == u"自定义图片" && bytes.size() > 8
                && picture.loadFromData(bytes))
                logo_->setPixmap(picture.scaled(130, 60, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
    }, false, true);
    if (!use.opened())
        ui::MsgBox(QStringLiteral("打开POS设置数据库错误。\r\n") + use.error, ui::Buttons::Ok, ui::Icon::Critical, G().ProductName);
    else if (use.stage == PosConfigUse::Failed)
        ui::MsgBox(step + QStringLiteral("\r\n") + use.error, ui::Buttons::Ok, ui::Icon::Critical, G().ProductName);
}

void FrmPos::reportFailure(const QString& step, const QString& error)
{
    ui::MsgBox(step + QStringLiteral("\r\n") + error, ui::Buttons::Ok, ui::Icon::Critical, windowTitle());
}

void FrmPos::failAndUnload(const QString& step, const QString& error)
{
    reportFailure(step, error);
    if (isVisible()) close();  // at the front desk that ends the program
    else DeskBoardArgs().Result = QStringLiteral("ERROR");
}

// ---- The icon board ----

void FrmPos::onTabChanged(int index)
{
    const QString word = tabs_->tabData(index).toString();
    if (word == stripTag_) return;
    stripTag_ = word;
    LoadDeskBoard(word, QStringLiteral("Load"));
}

int FrmPos::columnsThatFit() const
{
    // The inner width less the vertical bar's, shown or not, in cells, to the nearest whole number
    // (a half to the even one): the last column may reach under the bar, and the board then
    // scrolls sideways.
    const int inner = boardArea_->width() - 2 * boardArea_->frameWidth();
    const int bar = boardArea_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, boardArea_->verticalScrollBar());
    const double cells = double(inner - bar) / (kIconSize + kIconGapX);
    return std::max(1, int(std::nearbyint(cells)));
}

QString FrmPos::deskTagAt(int index) const
{
    return index >= 1 && index <= icons_.size() ? icons_[index - 1].label->text() : QString();
}

QString FrmPos::iconMark(int index) const { return index >= 1 && index <= icons_.size() ? icons_[index - 1].mark : QString(); }

bool FrmPos::LoadDeskBoard(const QString& filterWord, const QString& action)
{
    const bool load = action.toUpper() == u"LOAD";
    if (load) filterWord_ = filterWord.trimmed();
    QVector<BoardDesk> desks;
    try {
        stepText = QStringLiteral("打开") + G().DeskWord + QStringLiteral("表失败！");
        desks = ReadBoardDesks(use_->connection(), filterWord_);
    } catch (const std::exception& e) {
        const QString step = stepText;
        stepText.clear();
        failAndUnload(step, describe(e));
        return false;
    }
    stepText.clear();
    // An unchanged board changes no control: pictures, texts and places are set only when they differ.
    bool placesChanged = load || desks.size() != icons_.size();
    for (int j = 0; j < desks.size(); ++j) {
        if (j >= icons_.size()) {
            const int index = j + 1;
            Icon icon;
            auto* picture = new ClickLabel(boardCanvas_);
            picture->setObjectName(QStringLiteral("Img_%1").arg(index));
            picture->setFixedSize(kIconSize, kIconSize);
            picture->setScaledContents(true);
            picture->setCursor(Qt::PointingHandCursor);
            picture->pressed = [this, index] { onIconPressed(index); };
            picture->released = [this, index] { onIconReleased(index); };
            picture->rightReleased = [this] { showDeskPopup(); };
            picture->doubleClicked = [this, index] {
                if (!backOffice() && IsBoardCommandConnected(kIconDoubleClickKey)) {
                    SelectDeskIcon(index);
                    // Only an occupied tag takes lines; a free or booked one does nothing.
                    if (selectedState() == u"占用") RunBoardCommand(*this, kIconDoubleClickKey, kIconDoubleClickKey);
                }
            };
            auto* label = new ClickLabel(boardCanvas_);
            label->setObjectName(QStringLiteral("Lab_%1").arg(index));
            label->setFont(labelFont());
            label->setAlignment(Qt::AlignCenter);
            label->setAutoFillBackground(true);
            label->setCursor(Qt::PointingHandCursor);
            // A click on the tag is the icon's release, then its selection.
            label->leftReleased = [this, index] {
                onIconReleased(index);
                SelectDeskIcon(index);
            };
            icon.picture = picture;
            icon.label = label;
            icon.mark = QStringLiteral("?");  // no picture set yet
            icons_.append(icon);
        }
        Icon& icon = icons_[j];
        const QString& sex = desks[j].sex;
        const QString wanted = sex == u"女" ? QStringLiteral("A") : sex == u"男" ? QStringLiteral("B") : QString();
        // A new picture is the plain one on a white label, also at the highlighted index; a label that
        // showed the highlight takes the normal text colour too, so that its number stays readable.
        if (icon.mark != wanted) {
            icon.mark = wanted;
            setIconLook(j + 1, false);
        }
        if (icon.label->text() != desks[j].tag) {
            placesChanged = true;  // a label's width follows its text
            icon.label->setText(desks[j].tag);
            icon.label->adjustSize();  // the tag is as large as its text
        }
    }
    while (icons_.size() > desks.size()) {
        Icon icon = icons_.takeLast();
        delete icon.picture;
        delete icon.label;
    }
    const int columns = columnsThatFit();
    const bool reflow = load || columns != boardColumns_;
    boardColumns_ = columns;
    if (reflow || placesChanged) {
        UpdateBoardScrollRange();
        ArrangeDeskIcons();
    }
    if (reflow) boardArea_->ensureVisible(0, 0);
    if (load) SelectDeskIcon(0);  // a requery keeps the index, also beyond the icons now shown
    RefreshHeadCounts();
    return true;
}

namespace {

// The cell of an icon: the picture, its gap and its label (as high as its text); and the cell with
// the gap to the next row.
int IconLabelHeight()
{
    QLabel tag(QStringLiteral("0"));
    tag.setFont(labelFont());
    return tag.sizeHint().height();
}
int IconCellHeight() { return kIconSize + kIconLabelGap + IconLabelHeight(); }

} // namespace

void FrmPos::ArrangeDeskIcons()
{
    const int cellWidth = kIconSize + kIconGapX;
    const int cellHeight = IconCellHeight() + kIconGapY;
    for (int i = 0; i < icons_.size(); ++i) {
        const int r = i / boardColumns_, col = i % boardColumns_;
        const int top = kBoardOffset + r * cellHeight, left = kBoardOffset + col * cellWidth;
        Icon& icon = icons_[i];
        icon.picture->move(left, top);
        icon.label->move(left + (kIconSize - icon.label->width()) / 2, top + kIconSize + kIconLabelGap);
        icon.picture->show();
        icon.label->show();
    }
}

void FrmPos::UpdateBoardScrollRange()
{
    // The range runs from the board's margin to the last row and column and their gaps; a bar whose
    // rows or columns fit the visible area has no range at all, margin included. A step of either
    // bar is half a cell (a half to the even number).
    // What is visible is the inner size less the other bar's, shown or not.
    const int rows = (int(icons_.size()) + boardColumns_ - 1) / boardColumns_;
    const int bar = boardArea_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, boardArea_->verticalScrollBar());
    const int frame = 2 * boardArea_->frameWidth();
    const auto extent = [](int visible, int needed) { return needed < visible ? visible : kBoardOffset + needed; };
    boardCanvas_->resize(extent(boardArea_->width() - frame - bar, boardColumns_ * (kIconSize + kIconGapX)),
                         extent(boardArea_->height() - frame - bar, rows * (IconCellHeight() + kIconGapY)));
    static_cast<BoardArea*>(boardArea_)->setSteps(int(std::nearbyint(IconCellHeight() / 2.0)), int(std::nearbyint(kIconSize / 2.0)));
}

void FrmPos::setIconLook(int index, bool selected)
{
    Icon& icon = icons_[index - 1];
    const int picture = icon.mark == u"A" ? 1 : icon.mark == u"B" ? 2 : 0;
    if (picture == 0) icon.picture->clear();
    else icon.picture->setPixmap(pictures_[selected ? picture + 2 : picture]);
    QPalette p = icon.label->palette();
    if (selected && picture != 0) {
        p.setColor(QPalette::Window, palette().color(QPalette::Highlight));
        p.setColor(QPalette::WindowText, palette().color(QPalette::HighlightedText));
        icon.label->setFrameShape(QFrame::Box);
    } else if (!selected) {
        // Back to normal: a white label; a tag without a sex mark keeps its text colour and border.
        p.setColor(QPalette::Window, Qt::white);
        if (picture != 0) {
            p.setColor(QPalette::WindowText, palette().color(QPalette::ButtonText));
            icon.label->setFrameShape(QFrame::NoFrame);
        }
    }
    icon.label->setPalette(p);
    // The tag stays as large as its text, its border included, centred where it stood.
    const QRect before = icon.label->geometry();
    const QSize fitted = icon.label->sizeHint();
    if (fitted != before.size())
        icon.label->setGeometry(before.x() + (before.width() - fitted.width()) / 2, before.y(), fitted.width(), fitted.height());
}

void FrmPos::onIconPressed(int index)
{
    // Pressed, the picture sinks a little: a pixel right and down, a pixel smaller.
    if (index >= 1 && index <= icons_.size()) {
        QLabel* picture = icons_[index - 1].picture;
        const QPoint at = picture->pos();
        picture->setFixedSize(kIconSize - 1, kIconSize - 1);
        picture->move(at + QPoint(1, 1));
    }
    SelectDeskIcon(index);
}

void FrmPos::onIconReleased(int index)
{
    if (index < 1 || index > icons_.size()) return;
    QLabel* picture = icons_[index - 1].picture;
    if (picture->height() == kIconSize) return;
    const QPoint at = picture->pos();
    picture->setFixedSize(kIconSize, kIconSize);
    picture->move(at - QPoint(1, 1));
}

void FrmPos::refreshBoard()
{
    if (boardBusy_ || !loaded_) return;
    const bool running = refreshTimer_->isActive();
    refreshTimer_->stop();  // no tick while the refresh runs (a failure box may be open)
    const QString shown = deskValues_[0];
    // A board that cannot be read has said so and closed the window.
    if (!LoadDeskBoard(QString(), QStringLiteral("Requery"))) return;
    if (!shown.isEmpty()) ShowDeskInfo(shown);
    if (running && loaded_) refreshTimer_->start();
}

// ---- Selection and panels ----

void FrmPos::clearDeskInfo()
{
    for (int i = 0; i < 6; ++i) setDeskValue(i, QString(), QString());
    deskLabels_[0]->setText(QStringLiteral("当前") + G().DeskWord + QStringLiteral("状态"));
}

void FrmPos::setDeskValue(int line, const QString& text, const QString& hidden)
{
    if (deskLabels_[line]->text() != text) deskLabels_[line]->setText(text);
    deskLabels_[line]->setProperty("Tag", hidden);
    deskValues_[line] = hidden;
}

void FrmPos::SelectDeskIcon(int index)
{
    if (selectedIcon_ >= 1 && selectedIcon_ <= icons_.size()) setIconLook(selectedIcon_, false);
    selectedIcon_ = index;  // kept also beyond the icons: a later refresh shows the icon that then has it
    if (index < 1 || index > icons_.size()) {
        clearDeskInfo();
        emptyDetailGrid();
        return;
    }
    setIconLook(index, true);
    const QString group = ShowDeskInfo(icons_[index - 1].label->text());
    // The picture follows the sex as stored now.
    const QString sex = deskValues_[4];
    const QString mark = sex == u"女" ? QStringLiteral("A") : sex == u"男" ? QStringLiteral("B") : QString();
    if (mark != icons_[index - 1].mark) {
        icons_[index - 1].mark = mark;
        setIconLook(index, true);
    }
    LoadTeamPanel(group == u"FAIL" ? QString() : group);
}

QString FrmPos::ShowDeskInfo(const QString& tag)
{
    std::optional<DeskInfo> info;
    try {
        info = ReadDeskInfo(use_->connection(), tag);
    } catch (const std::exception& e) {
        reportFailure(QStringLiteral("读取") + G().DeskWord + QStringLiteral("信息失败！"), describe(e));
        return {};
    }
    if (!info) {
        clearDeskInfo();
        emptyDetailGrid();
        return QStringLiteral("FAIL");
    }
    setDeskValue(0, u'(' + info->kind + u')' + info->tag, info->tag);
    setDeskValue(1, info->name, QString());
    QString state = info->state;
    if (!info->lock.isEmpty()) state = state.isEmpty() ? info->lock : state + QStringLiteral("＋") + info->lock;
    setDeskValue(2, state, info->state);
    setDeskValue(3, info->openTime, info->group);
    setDeskValue(4, info->note, info->sex);
    setDeskValue(5, QStringLiteral("￥0.00"), QString());
    LoadTagConsumption(info->tag);
    return info->group;
}

QStringList FrmPos::teamTags() const
{
    QStringList out;
    for (const QLabel* l : teamLabels_) out << l->text();
    return out;
}

void FrmPos::LoadTeamPanel(const QString& groupMark)
{
    QVector<TeamMember> team;
    try {
        team = ReadTeam(use_->connection(), groupMark);
    } catch (const std::exception& e) {
        failAndUnload(stepText, describe(e));
        return;
    }
    for (int k = 0; k < team.size(); ++k) {
        if (k >= teamLabels_.size()) {
            auto* label = new ClickLabel(teamCanvas_);
            label->setObjectName(QStringLiteral("LabTD_%1").arg(k + 1));
            label->setAlignment(Qt::AlignCenter);
            label->setAutoFillBackground(true);
            label->setFixedSize(kTeamLabelWidth, kTeamLabelHeight);
            label->setCursor(Qt::PointingHandCursor);
            QPalette p = label->palette();
            p.setColor(QPalette::Window, kTeamOccupied);
            p.setColor(QPalette::WindowText, QColor(0xC0, 0x40, 0x00));
            label->setPalette(p);
            // Pressed: the highlight by its state mark; released: the colour of its mark again; a left
            // click shows its tag.
            label->pressed = [this, label] {
                const QString mark = label->property("mark").toString();
                QPalette p = label->palette();
                if (mark.isEmpty()) {
                    p.setColor(QPalette::Window, Qt::white);
                } else {
                    p.setColor(QPalette::Window, palette().color(QPalette::Highlight));
                    if (mark != u"B") p.setColor(QPalette::WindowText, palette().color(QPalette::HighlightedText));
                    label->setFrameShape(QFrame::Box);
                }
                label->setPalette(p);
            };
            label->released = [this, label] {
                const QString mark = label->property("mark").toString();
                QPalette p = label->palette();
                p.setColor(QPalette::Window, mark == u"B" ? kTeamOccupied : mark == u"C" ? kTeamBooked : QColor(Qt::white));
                if (mark == u"A" || mark == u"C") p.setColor(QPalette::WindowText, palette().color(QPalette::ButtonText));
                if (!mark.isEmpty()) label->setFrameShape(QFrame::NoFrame);
                label->setPalette(p);
            };
            label->leftReleased = [this, label] {
                const QString tag = label->text();
                SelectDeskIcon(0);
                ShowDeskInfo(tag);
            };
            teamLabels_.append(label);
            teamMarks_.append(QString());
        }
        const QString& state = team[k].state;
        const QString mark = state == u"空闲" ? QStringLiteral("A") : state == u"占用" ? QStringLiteral("B")
                             : state == u"预订" ? QStringLiteral("C") : teamMarks_[k];
        if (mark != teamMarks_[k]) {
            teamMarks_[k] = mark;
            paintTeamLabel(int(k));
        }
        teamLabels_[k]->setText(team[k].tag);
    }
    while (teamLabels_.size() > team.size()) {
        delete teamLabels_.takeLast();
        teamMarks_.removeLast();
    }
    // The panel's inner width less its scroll bar's, in labels, to the nearest whole number (a half
    // to the even one), whether or not the bar shows now.
    const int inner = teamArea_->contentsRect().width() - teamArea_->verticalScrollBar()->sizeHint().width();
    teamColumns_ = std::max(1, int(std::nearbyint(double(inner) / (kTeamLabelWidth + kTeamGap))));
    arrangeTeamLabels();
}

void FrmPos::paintTeamLabel(int k)
{
    // A new state mark sets the background: free white, occupied orange, booked green. A label of
    // another state keeps its last colour.
    QLabel* label = teamLabels_[k];
    const QString& mark = teamMarks_[k];
    label->setProperty("mark", mark);
    if (mark.isEmpty()) return;
    QPalette p = label->palette();
    p.setColor(QPalette::Window, mark == u"A" ? QColor(Qt::white) : mark == u"B" ? kTeamOccupied : kTeamBooked);
    label->setPalette(p);
}

void FrmPos::arrangeTeamLabels()
{
    for (int i = 0; i < teamLabels_.size(); ++i) {
        const int r = i / teamColumns_, c = i % teamColumns_;
        teamLabels_[i]->move(kTeamOffsetX + c * (kTeamGap + kTeamLabelWidth), kTeamOffsetY + r * (kTeamGap + kTeamLabelHeight));
        teamLabels_[i]->show();
    }
    const int rows = (int(teamLabels_.size()) + teamColumns_ - 1) / teamColumns_;
    teamCanvas_->resize(teamArea_->viewport()->width(), 2 * kTeamOffsetY + rows * (kTeamGap + kTeamLabelHeight));
}

void FrmPos::RefreshHeadCounts()
{
    try {
        const HeadCounts h = ReadHeadCounts(use_->connection(), G().ShiftInfo.ShiftId);
        countLabels_[0]->setText(QString::number(h.onBoard));
        countLabels_[1]->setText(QString::number(h.arrivals));
        countLabels_[2]->setText(QString::number(h.settlements));
    } catch (const std::exception& e) {
        reportFailure(QStringLiteral("获取统计数字出错！"), describe(e));
    }
}

// ---- The consumption list ----

void FrmPos::setupDetailGrid()
{
    columns_ = DetailColumns(G().DeskWord, settingInt("FCardLen"));
    grid_->clear();
    grid_->setColumnCount(DetailColumnCount);
    const QFontMetrics fm(grid_->font());
    for (int col = 0; col < DetailColumnCount; ++col) {
        QString format = columns_[col].format;
        if (format.startsWith(u'^') || format.startsWith(u'>')) format.remove(0, 1);
        grid_->setHorizontalHeaderItem(col, new QTableWidgetItem(columns_[col].title));
        int width = std::max(fm.horizontalAdvance(format), fm.horizontalAdvance(columns_[col].title));
        if (col == ColStart) width = fm.horizontalAdvance(QStringLiteral("2026-12-16 10:05:00"));  // a whole date and time
        grid_->setColumnWidth(col, width + 12);
        grid_->setColumnHidden(col, columns_[col].format.isEmpty() && col != ColFiller);
    }
    emptyDetailGrid();
}

void FrmPos::emptyDetailGrid()
{
    grid_->setUpdatesEnabled(false);
    grid_->clearContents();
    grid_->setRowCount(1);
    detailLineCount_ = 0;
    finishDetailGrid();
    grid_->setUpdatesEnabled(true);
    lastButtonRow_ = -1;
    applyLineButtonRule();
}

void FrmPos::fitDetailColumns()
{
    // A column widens to its longest cell (desk numbers under a short heading, a long operator's
    // name), measured in the bold face of the current row; it never narrows below its heading.
    QFont bold = grid_->font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    for (int col = 0; col < DetailColumnCount; ++col) {
        if (grid_->isColumnHidden(col) || col == ColFiller) continue;
        int need = 0;
        for (int r = 0; r < detailLineCount_; ++r)
            if (const QTableWidgetItem* item = grid_->item(r, col)) need = std::max(need, fm.horizontalAdvance(item->text()));
        if (need + 12 > grid_->columnWidth(col)) grid_->setColumnWidth(col, need + 12);
    }
}

void FrmPos::finishDetailGrid()
{
    if (grid_->rowCount() < kDetailMinRows) grid_->setRowCount(kDetailMinRows);
    // The cursor goes to the hidden key column of the row the cashier chose, so that a line command
    // after a refresh still acts on that row; the first row when none is chosen.
    if (grid_->currentColumn() != ColGuid || grid_->currentRow() < 0) {
        const int row = grid_->currentRow() >= 0 && grid_->currentRow() < grid_->rowCount() ? grid_->currentRow() : 0;
        const QSignalBlocker block(grid_);
        grid_->setCurrentCell(row, ColGuid, QItemSelectionModel::NoUpdate);
    }
}

void FrmPos::LoadTagConsumption(const QString& tag)
{
    TagLines lines;
    QString step;
    try {
        lines = ReadTagLines(use_->connection(), tag, formats_, QDateTime::currentDateTime(), &step);
    } catch (const std::exception& e) {
        reportFailure(step, describe(e));
        return;
    }
    // The cells are written in place: a refresh of unchanged lines changes no cell.
    const int rows = int(lines.rows.size());
    grid_->setRowCount(std::max({1, rows, kDetailMinRows}));
    for (int r = 0; r < grid_->rowCount(); ++r) {
        for (int col = 0; col < DetailColumnCount; ++col) {
            const QString cell = r < rows ? lines.rows[r][col] : QString();
            QTableWidgetItem* item = grid_->item(r, col);
            if (!item) {
                if (cell.isEmpty()) continue;
                item = new QTableWidgetItem;
                const QString& format = columns_[col].format;
                if (format.startsWith(u'>') || col == ColRebate) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                else if (format.startsWith(u'^')) item->setTextAlignment(Qt::AlignCenter);
                grid_->setItem(r, col, item);
            }
            if (item->text() != cell) item->setText(cell);
        }
    }
    detailLineCount_ = rows;
    fitDetailColumns();
    finishDetailGrid();
    // A line that cannot be priced stops here: the grid keeps this tag's lines as far as they were
    // priced, and the total and the line buttons are left as they were.
    if (!lines.pricingFailure.isEmpty()) {
        reportFailure(step, lines.pricingFailure);
        return;
    }
    deskLabels_[5]->setText(QStringLiteral("￥") + FormatBoardNumber(lines.total, formats_.amount));
    lastButtonRow_ = -1;
    applyLineButtonRule();
}

void FrmPos::applyLineButtonRule()
{
    const int row = grid_->currentRow();  // the grid's row 0 is the first line
    if (row == lastButtonRow_) return;
    const bool onLine = row >= 0 && row < detailLineCount_;
    // The same in the back office's view, whose line buttons act on nothing.
    for (int i : {1, 2, 3, 5}) lineButtons_[i]->setEnabled(onLine);
    lastButtonRow_ = row;
}

// ---- Commands and keys ----

void FrmPos::buttonClick(const QString& key)
{
    if (backOffice() && key != u"关闭") return;
    RunBoardCommand(*this, key, key);
}

void FrmPos::buttonMenuClick(const QString& buttonKey, const QString& itemKey)
{
    if (backOffice()) return;
    const BoardRight right = MenuItemRight(itemKey);
    if (!right.code.isEmpty() && !HasRight(right.code, G().OperatorRights)) {
        ui::MsgBox(NoRightText(right.shown) + QStringLiteral("\r\n"), ui::Buttons::Ok, ui::Icon::Critical, G().ProductName);
        return;
    }
    RunBoardCommand(*this, MenuCommandKey(buttonKey, itemKey), itemKey);
}

void FrmPos::deskPopupClick(int id)
{
    if (backOffice()) {
        if (id == 8) RunBoardCommand(*this, DeskPopupKey(id), QStringLiteral("消费记录 - 明细"));
        return;
    }
    switch (id) {
    case 1: return buttonClick(QStringLiteral("会员登记"));
    case 2: return buttonClick(QStringLiteral("散客登记"));
    case 6: return lineButtonClick(0);
    case 20: return buttonMenuClick(QStringLiteral("其它操作"), QStringLiteral("合组"));
    case 21: return buttonMenuClick(QStringLiteral("其它操作"), QStringLiteral("分组"));
    case 25: return buttonMenuClick(QStringLiteral("其它操作"), QStringLiteral("加锁解锁"));
    case 4:
    case 5:
    case 7:
    case 8:
        for (const BoardPopupItem& item : DeskPopupItems())
            if (item.id == id) return RunBoardCommand(*this, DeskPopupKey(id), item.caption);
        return;
    default: return;
    }
}

void FrmPos::linePopupClick(int index) { lineButtonClick(index); }

QString FrmPos::fMenuRight(const QString& psOpt, int pnX, int pnY)
{
    const bool lines = psOpt == u"加单区域";
    if (!lines && psOpt != u"台区域") return psOpt;
    QMenu menu(QApplication::activeWindow() ? QApplication::activeWindow() : this);
    if (lines) {
        // One item per line button shown, each followed by a separator; its id is the index + 1.
        for (int i = 0; i < 6; ++i) {
            if (lineButtons_[i]->isHidden()) continue;
            menu.addAction(LineButtonCaptions()[i])->setData(i + 1);
            menu.addSeparator();
        }
    } else {
        for (const BoardPopupItem& item : DeskPopupItems()) {
            if (item.id == 0) menu.addSeparator();
            else menu.addAction(item.caption)->setData(item.id);
        }
    }
    QPoint at = QCursor::pos();
    if (pnX != NoOffset && pnY != NoOffset) at += QPoint(pnX, pnY);
    const QAction* chosen = menu.exec(at);
    const int id = chosen ? chosen->data().toInt() : 0;
    if (id == 0) return {};
    return QString::number(lines ? id - 1 : id);
}

void FrmPos::showDeskPopup()
{
    const QString id = fMenuRight(QStringLiteral("台区域"), 0, 0);
    if (!id.isEmpty()) deskPopupClick(id.toInt());
}

void FrmPos::showLinePopup(const QPoint& at)
{
    const QModelIndex under = grid_->indexAt(at);
    if (under.isValid()) grid_->setCurrentCell(under.row(), ColGuid);  // the row under the pointer, as a click makes it
    const QString index = fMenuRight(QStringLiteral("加单区域"), NoOffset, NoOffset);
    if (!index.isEmpty()) linePopupClick(index.toInt());
}

void FrmPos::setRefreshInterval(int milliseconds)
{
    const int ms = std::max(0, milliseconds);
    refreshTimer_->setInterval(ms);
    if (ms == 0) refreshTimer_->stop();
    else if (loaded_ && firstShown_) refreshTimer_->start();
    // The seconds as the shortest decimal number: 2.5, 30, 1234.567.
    refreshButton_->setToolTip(QStringLiteral("刷新间隔(") + (*Decimal::fromInt(ms).dividedBy(Decimal::fromInt(1000))).toString()
                               + QStringLiteral("秒)"));
}

int FrmPos::refreshInterval() const { return refreshTimer_->interval(); }

void FrmPos::refreshAfterCommand(char mode, const QString& tag)
{
    LoadDeskBoard(QString(), QStringLiteral("Requery"));
    if (mode == 'B') {
        // After a checkout the settled tag is read again, then the highlighted icon is shown (none
        // highlighted: the panels are emptied); the group panel shows the highlighted icon's group,
        // or, with none, the settled tag's.
        const QString group = ShowDeskInfo(tag);
        const bool highlighted = selectedIcon_ >= 1 && selectedIcon_ <= icons_.size();
        SelectDeskIcon(selectedIcon_);
        if (!highlighted) LoadTeamPanel(group == u"FAIL" ? QString() : group);
    } else if (selectedIcon_ >= 1) {
        SelectDeskIcon(selectedIcon_);  // its panels and its group
    } else if (mode == 'C' && !tag.isEmpty()) {
        ShowDeskInfo(tag);
    }
    RefreshHeadCounts();
}

void FrmPos::lineButtonClick(int index)
{
    if (backOffice() || index < 0 || index > 5) return;
    QPushButton* b = lineButtons_[index];
    if (!b->isEnabled() || b->isHidden()) return;
    RunBoardCommand(*this, LineButtonKey(index), LineButtonCaptions()[index]);
}

bool FrmPos::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers & Qt::KeypadModifier;
    if (key == Qt::Key_F1) {
        locateBox_->setFocus();
        locateBox_->selectAll();
        return true;
    }
    if (backOffice()) {
        if (key != Qt::Key_Escape) return false;
        buttonClick(QStringLiteral("关闭"));
        return true;
    }
    switch (key) {
    case Qt::Key_Escape:
    case Qt::Key_PageUp: return true;
    case Qt::Key_PageDown: buttonMenuClick(QStringLiteral("其它操作"), QStringLiteral("加锁解锁")); return true;
    case Qt::Key_End: buttonClick(QStringLiteral("交班")); return true;
    case Qt::Key_F2: buttonMenuClick(QStringLiteral("其它操作"), QStringLiteral("合组")); return true;
    case Qt::Key_F3: buttonMenuClick(QStringLiteral("外卖"), QStringLiteral("销售开单")); return true;
    case Qt::Key_F4: buttonMenuClick(QStringLiteral("会员"), QStringLiteral("会员卡销售")); return true;
    case Qt::Key_F5: buttonClick(QStringLiteral("结帐")); return true;
    case Qt::Key_F6: buttonMenuClick(QStringLiteral("会员"), QStringLiteral("储值卡充值")); return true;
    case Qt::Key_F7: buttonMenuClick(QStringLiteral("报表"), QStringLiteral("未结帐消费记录")); return true;
    case Qt::Key_F8: lineButtonClick(2); return true;
    case Qt::Key_F9: lineButtonClick(3); return true;
    case Qt::Key_F10: lineButtonClick(4); return true;  // its button is hidden: nothing happens
    case Qt::Key_F11: lineButtonClick(5); return true;
    case Qt::Key_F12: RunBoardCommand(*this, kCashDrawerKey, QStringLiteral("开钱箱")); return true;
    default: break;
    }
    if (!keypad) return false;
    switch (key) {
    case Qt::Key_Asterisk: buttonClick(QStringLiteral("散客登记")); return true;
    case Qt::Key_Plus: lineButtonClick(0); return true;
    case Qt::Key_Minus: lineButtonClick(1); return true;
    case Qt::Key_Slash: buttonClick(QStringLiteral("会员登记")); return true;
    default: return false;
    }
}

bool FrmPos::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the locate box for another control takes a changed text as Enter would, then empties
    // the box; a message or another window taking the keys leaves it as it is.
    const auto leftFor = [](QEvent* e) {
        const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
        return why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason;
    };
    if (watched == locateBox_ && event->type() == QEvent::FocusOut && leftFor(event)) {
        if (locateChanged_) commitLocateBox();
        locateBox_->clear();
        locateChanged_ = false;
    }
    // The window sees every key before its controls.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && loaded_) {
        auto* w = static_cast<QWidget*>(watched);
        if (w->window() == this) {
            auto* k = static_cast<QKeyEvent*>(event);
            if (handleKey(k->key(), k->modifiers())) return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmPos::tickClock() { clock_->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))); }

// ---- Showing and closing ----

void FrmPos::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (firstShown_ || !loaded_) return;
    firstShown_ = true;
    // The first display loads the board for the first tab.
    QTimer::singleShot(0, this, [this] {
        tabs_->setCurrentIndex(0);
        stripTag_ = tabs_->tabData(0).toString();
        LoadDeskBoard(stripTag_, QStringLiteral("Load"));
        if (refreshTimer_->interval() > 0 && settingInt("FRefreshInterval") > 0) refreshTimer_->start();
    });
}

void FrmPos::resizeEvent(QResizeEvent* event)
{
    // The regions follow the window through its layouts and the scroll areas take their new sizes;
    // the icons and the group labels keep their places until the next load, the board's range
    // follows the area now.
    QDialog::resizeEvent(event);
    if (loaded_) UpdateBoardScrollRange();
}

void FrmPos::closeEvent(QCloseEvent* event)
{
    refreshTimer_->stop();
    clockTimer_->stop();
    if (use_) {
        use_->release();
        use_.reset();
    }
    loaded_ = false;
    if (ownsStatusPanel_) {
        SetStatusPanel(nullptr);
        ownsStatusPanel_ = false;
    }
    QDialog::closeEvent(event);
    if (mode_ == kFrontMode && !isModal()) QCoreApplication::quit();  // the front desk ends with its board
}

} // namespace salon
