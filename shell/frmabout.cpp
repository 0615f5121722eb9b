/*
 * Builds the About dialog and the wait box. The dialog lays out its controls first, then fills in
 * the company, contact text and logo from the branding row of the POS settings database, whose
 * text fields are stored enciphered. The wait box gets its text and font through one shared
 * record, so a caller has to fill that record before the form is built. InstallWaitBox hands the
 * same box to the ui layer, which gets back a function that closes it.
 */
#include "frmabout.h"

#include "aisconnection.h"
#include "cipher.h"
#include "globals.h"
#include "posconfig.h"
#include "params.h"
#include "uiseam.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace salon {

namespace {

void aboutError(const QString& text)
{
    ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Critical, G().ProductName);
}

QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& geometry, bool bold = false)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(geometry);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

} // namespace

frmAbout::frmAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("关于"));
    // CustomizeWindowHint switches off the default title bar buttons, so only the hints listed
    // here apply.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(475, 323);

    auto* title = label(this, "lblTitle", G().ProductName, QRect(132, 16, 320, 30));
    QFont titleFont(QStringLiteral("黑体"));
    titleFont.setPointSize(15);
    title->setFont(titleFont);
    label(this, "lblVersion", QStringLiteral("版本： V") + G().ProductVersion, QRect(132, 52, 320, 20));

    logo_ = label(this, "ImgBT", QString(), QRect(16, 20, 100, 45));
    logo_->setFrameShape(QFrame::Box);
    // A logo of any size is stretched to the label's 100 x 45 pixels.
    logo_->setScaledContents(true);

    label(this, "Label3", QStringLiteral("软件开发商:"), QRect(16, 90, 100, 20), true);
    corpName_ = label(this, "LabCorpName", QString(), QRect(132, 90, 320, 20), true);
    corpInfo_ = new QPlainTextEdit(this);
    corpInfo_->setObjectName(QStringLiteral("txtCorpInfo"));
    corpInfo_->setGeometry(132, 116, 325, 92);
    corpInfo_->setReadOnly(true);
    corpInfo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette p = corpInfo_->palette();
    // The read-only text takes the dialog's button colour as background, so it does not look like
    // a box to type in.
    p.setColor(QPalette::Base, palette().color(QPalette::Button));
    corpInfo_->setPalette(p);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(12, 220, 451, 4);

    auto* disclaimer = label(this, "lblDisclaimer",
                             QStringLiteral("警告：本软件受著作权法保护。未经授权，不得复制、修改或传播本软件的全部或任何部分，"
                                            "违者将承担相应的法律责任。"),
                             QRect(16, 232, 330, 72));
    disclaimer->setWordWrap(true);
    disclaimer->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setGeometry(366, 276, 90, 28);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // Runs last because it writes into the labels and the text box created above.
    loadBranding();
}

void frmAbout::loadBranding()
{
    // Holds the message for the stage reached. The callback changes it through its reference
    // capture once a row is found, so a failing query reports the opening text and a later failure
    // the reading text.
    QString step = QStringLiteral("打开POS设置数据库错误。");
    const PosConfigUse use = UsePosConfig([&](Connection& c) {
        const Recordset rs = c.query(QStringLiteral("SELECT * FROM MMOemSet"));
        if (!rs.isEmpty()) {
            step = QStringLiteral("读取POS设置数据库失败。");
            const QString mode = GetParam(Decipher(rs.text(QStringLiteral("FLogoPicSet"))), QStringLiteral("方式"),
                                          QStringLiteral("默认"), QStringLiteral(","));
            const QByteArray bytes = rs.value(QStringLiteral("FLogoPic")).toByteArray();
            QPixmap pm;
            // The picture is shown only if the branding asks for its own one, the field holds more
            // than 8 bytes and Qt can decode them. Otherwise the frame stays empty and hasLogo_
            // stays false.
            if (mode == u"自定义图片" && bytes.size() > 8 && pm.loadFromData(bytes)) {
                logo_->setPixmap(pm);
                hasLogo_ = true;
            }
            corpName_->setText(Decipher(rs.text(QStringLiteral("FCorpName"))));
            corpInfo_->setPlainText(Decipher(rs.text(QStringLiteral("FCorpInfo"))));
        }
    }, false, true);
    if (!use.opened()) aboutError(QStringLiteral("打开POS设置数据库错误。\r\n") + use.error);
    else if (use.stage == PosConfigUse::Failed) aboutError(step);
}

// ---- The wait box ----

WaitArgsRecord& WaitArgs()
{
    // Built at the first call and shared by every caller afterwards.
    static WaitArgsRecord args;
    return args;
}

FrmWait::FrmWait(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FrmWait"));
    setFixedSize(458, 85);
    setAutoFillBackground(true);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setGeometry(20, 26, 32, 32);
    picture->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));

    // A reference, so the trimming changes the shared record itself; a text of blanks only then
    // counts as empty and gets the built-in wording.
    WaitArgsRecord& args = WaitArgs();
    args.Text = args.Text.trimmed();
    args.FontName = args.FontName.trimmed();
    args.FontSize = args.FontSize.trimmed();
    message_ = new QLabel(args.Text.isEmpty() ? QStringLiteral("正在进行数据处理，请稍等......") : args.Text, this);
    message_->setObjectName(QStringLiteral("lblBT"));
    QFont font(args.FontName.isEmpty() ? QStringLiteral("宋体") : args.FontName);
    bool ok = false;
    const double size = args.FontSize.toDouble(&ok);
    // "12" gives 12 points; an empty text, one that is no number, zero or a negative number gives
    // 15.
    font.setPointSizeF(ok && size > 0 ? size : 15);
    font.setBold(true);
    message_->setFont(font);
    // The label needs its final size first, since the next line centres it by its height: a label
    // 25 high in the 85 high box starts at y = 30.
    message_->adjustSize();
    message_->move(68, (height() - message_->height()) / 2);

    if (const QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

FrmWait::~FrmWait() { WaitArgs() = WaitArgsRecord(); }

// The window has no frame of its own, so a raised edge is drawn: white strips 3 pixels wide at the
// top and left, dark lines on the last pixel row and column.
void FrmWait::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter p(this);
    const int w = width(), h = height();
    p.fillRect(0, 0, w, 3, Qt::white);
    p.fillRect(0, 0, 3, h, Qt::white);
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.drawLine(w - 1, 0, w - 1, h - 1);
    p.drawLine(0, h - 1, w - 1, h - 1);
}

WaitBox::WaitBox(const QString& text)
{
    // Has to come before the form is created, because FrmWait reads the record in its constructor.
    if (!text.isEmpty()) WaitArgs().Text = text;
    form_ = new FrmWait;
    form_->show();
    // Paints at once instead of waiting for the event loop, which the caller's work may keep from
    // running.
    form_->repaint();
}

WaitBox::~WaitBox() { delete form_; }

void InstallWaitBox()
{
    ui::setWaitShower([](const QString& text) -> std::function<void()> {
        auto* box = new WaitBox(text);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // The returned function owns the box and has to run exactly once: it takes back the one
        // override cursor set above and deletes the box.
        return [box] {
            QGuiApplication::restoreOverrideCursor();
            delete box;
        };
    });
}

} // namespace salon
