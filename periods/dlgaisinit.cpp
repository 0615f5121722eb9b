#include "dlgaisinit.h"

#include "aiscalendar.h"
#include "aisconnection.h"
#include "aisinit.h"
#include "dispatcher.h"
#include "dlgaisinfo.h"
#include "dlgendperiod.h"
#include "globals.h"
#include "mainform.h"
#include "objectscripts.h"
#include "params.h"
#include "posconfig.h"
#include "settings.h"
#include "uiseam.h"
#include "formutilities.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace salon {

namespace {

const QString kTitle = QStringLiteral("帐务数据初始化");
const QString kRebuild = QStringLiteral("重新建立帐务");
const QString kClear = QStringLiteral("清理帐务数据");
const QString kCrLf = QStringLiteral("\r\n");

const char* const kDescriptions[] = {
    "说明：重建帐务将删除所有的帐务数据及基础资料数据，并将帐务设置为‘未开帐’状态。请谨慎使用！！！！！！",
    "说明：清理帐务将删除指定[帐务期间]及其之前帐务期间的全部帐务数据。请谨慎使用！！！",
    "",
};
// The master-data boxes: caption (the desk box's is set at load), ticked at start.
const std::pair<const char*, bool> kMasterBoxes[] = {
    {"商    品", false}, {"大类设置", false}, {"小类设置", false}, {"员    工", false}, {"仓    库", true},
    {"工 作 端", true},  {"供 应 商", false}, {"部    门", false}, {"", false},         {"会员资料", false},
};
const char* const kLedgerBoxes[] = {"收款明细帐", "付款明细帐", "会员卡初始化记录", "会员卡充减值记录", "会员卡积分记录", "会员卡销售记录"};

QLabel* wrapped(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

} // namespace

AisInitArgsRecord& AisInitArgs()
{
    static AisInitArgsRecord record;
    return record;
}

dlgAisInit::dlgAisInit(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgAisInit"));
    setWindowTitle(QStringLiteral("帐务数据初始化 - 导向"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
    if (!HasRight(QStringLiteral("ZT-INIT"), G().OperatorRights)) {
        ui::MsgBox(NoRightText(kTitle) + kCrLf, ui::Buttons::Ok, ui::Icon::Critical, kTitle);
        AisInitArgs().Mode = QStringLiteral("ERROR");
        return;
    }
    build();
    // Clearing needs a started set: its periods are what it clears.
    const bool started = !G().AisCaption.isEmpty() && GetAisSetting(QStringLiteral("FInitFlag")).toBool();
    options_[1]->setEnabled(started);
    if (started) setUpPeriodChooser();
    masters_[8]->setText(G().DeskWord + QStringLiteral("信息设置"));
    showPage(0);
}

QLabel* WizardPicture(QWidget* parent, int width)
{
    auto* picture = new QLabel(parent);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setFixedWidth(width);
    picture->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2f5d8a, stop:1 #9cc3e6);"));
    return picture;
}

void dlgAisInit::build()
{
    auto* top = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    body->addWidget(WizardPicture(this, 130));
    pages_ = new QStackedWidget(this);
    body->addWidget(pages_, 1);
    top->addLayout(body, 1);
    const auto page = [this](int n) {
        auto* w = new QWidget(pages_);
        w->setObjectName(QStringLiteral("Frame_%1").arg(n));
        pages_->addWidget(w);
        return w;
    };

    QWidget* welcome = page(0);
    auto* welcomeLayout = new QVBoxLayout(welcome);
    QLabel* intro = wrapped(QStringLiteral("在信息化不断发展的今天，《") + G().ProductName
                                + QStringLiteral("》是您理想的进行业务管理工作的好帮手。\n［帐务数据初始化］功能将允许您对帐务进行重新的建立或者进行帐务数据清理。"),
                            welcome);
    intro->setObjectName(QStringLiteral("Lab_0"));
    QLabel* caution = wrapped(QStringLiteral("注意：本功能将删除数据，请谨慎使用。"), welcome);
    caution->setObjectName(QStringLiteral("Lab_1"));
    caution->setStyleSheet(QStringLiteral("color: red;"));
    welcomeLayout->addWidget(intro);
    welcomeLayout->addSpacing(16);
    welcomeLayout->addWidget(caution);
    welcomeLayout->addStretch();

    QWidget* operation = page(1);
    auto* operationLayout = new QVBoxLayout(operation);
    operationLayout->addWidget(new QLabel(QStringLiteral("请选择操作："), operation));
    auto* group = new QButtonGroup(this);
    int index = 0;
    for (const QString& caption : {kRebuild, kClear, QStringLiteral("清理基础资料")}) {
        auto* o = new QRadioButton(caption, operation);
        o->setObjectName(QStringLiteral("OptDO_%1").arg(index));
        group->addButton(o);
        options_.append(o);
        operationLayout->addWidget(o);
        connect(o, &QRadioButton::toggled, this, [this, index](bool on) {
            if (on) chooseOperation(index);
        });
        ++index;
    }
    options_[2]->setEnabled(false);  // no processing exists for it
    description_ = wrapped({}, operation);
    description_->setObjectName(QStringLiteral("Lab_3"));
    description_->setStyleSheet(QStringLiteral("color: red;"));
    operationLayout->addSpacing(12);
    operationLayout->addWidget(description_);
    operationLayout->addStretch();

    QWidget* details = page(2);
    auto* detailsLayout = new QVBoxLayout(details);
    periodView_ = new QWidget(details);
    periodView_->setObjectName(QStringLiteral("Pic2_0"));
    auto* periodLayout = new QVBoxLayout(periodView_);
    periodLayout->setContentsMargins(0, 0, 0, 0);
    auto* when = new QHBoxLayout;
    when->addWidget(new QLabel(QStringLiteral("请指定帐务期间："), periodView_));
    const auto spin = [this](const char* name) {
        auto* s = new QSpinBox(periodView_);
        s->setObjectName(QString::fromLatin1(name));
        s->setAlignment(Qt::AlignRight);
        s->findChild<QLineEdit*>()->setReadOnly(true);  // moved by its arrows only
        s->setRange(0, 0);
        return s;
    };
    year_ = spin("txtYear");
    period_ = spin("txtPeriod");
    when->addWidget(year_);
    when->addWidget(new QLabel(QStringLiteral("年度"), periodView_));
    when->addWidget(period_);
    when->addWidget(new QLabel(QStringLiteral("期"), periodView_));
    when->addStretch();
    periodLayout->addLayout(when);
    auto* keep = new QGroupBox(QStringLiteral("保留以下数据："), periodView_);
    auto* keepGrid = new QGridLayout(keep);
    for (int i = 0; i < 6; ++i) {
        auto* c = new QCheckBox(QString::fromUtf8(kLedgerBoxes[i]), keep);
        c->setObjectName(QStringLiteral("Chk2_%1").arg(i));
        c->setChecked(true);
        ledgers_.append(c);
        keepGrid->addWidget(c, i / 2, i % 2);
    }
    periodLayout->addWidget(keep);
    periodLayout->addStretch();
    connect(year_, &QSpinBox::valueChanged, this, [this] { yearChanged(); });

    masterView_ = new QWidget(details);
    masterView_->setObjectName(QStringLiteral("Pic2_1"));
    auto* masterLayout = new QVBoxLayout(masterView_);
    masterLayout->setContentsMargins(0, 0, 0, 0);
    masterLayout->addWidget(new QLabel(QStringLiteral("请选择保留[基础资料]："), masterView_));
    auto* masterFrame = new QGroupBox(masterView_);
    auto* masterGrid = new QGridLayout(masterFrame);
    for (int i = 0; i < 10; ++i) {
        auto* c = new QCheckBox(QString::fromUtf8(kMasterBoxes[i].first), masterFrame);
        c->setObjectName(QStringLiteral("ChkJCZL_%1").arg(i));
        c->setChecked(kMasterBoxes[i].second);
        masters_.append(c);
        masterGrid->addWidget(c, i / 2, i % 2);
    }
    masterLayout->addWidget(masterFrame);
    masterLayout->addStretch();
    detailsLayout->addWidget(periodView_);
    detailsLayout->addWidget(masterView_);
    periodView_->hide();
    masterView_->hide();

    QWidget* confirm = page(3);
    auto* confirmLayout = new QVBoxLayout(confirm);
    confirmLayout->addWidget(wrapped(QStringLiteral("您已经回答了帐务数据维护的有关问题，单击“完成”将进行初始化工作。"), confirm));
    confirmLayout->addStretch();

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    top->addWidget(line);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    index = 0;
    for (const QString& caption : {QStringLiteral("上一步(&P)"), QStringLiteral("下一步(&N)"), QStringLiteral("取消")}) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QStringLiteral("Cmd_%1").arg(index));
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, index] { commandClick(index); });
        cmd_.append(b);
        ++index;
    }
    cmd_[1]->setDefault(true);
    top->addLayout(buttons);
    setFixedSize(560, 360);
    CentreOnScreen(*this);
}

void dlgAisInit::showPage(int n)
{
    page_ = n;
    pages_->setCurrentIndex(n);
    cmd_[0]->setEnabled(n > 0);
    cmd_[1]->setText(n == 3 ? QStringLiteral("完成(&S)") : QStringLiteral("下一步(&N)"));
    if (n == 3) cmd_[1]->setFocus();
}

void dlgAisInit::chooseOperation(int index)
{
    description_->setText(QString::fromUtf8(kDescriptions[index]));
    chosen_ = options_[index]->text();
}

void dlgAisInit::setUpPeriodChooser()
{
    const PeriodRange range = AisPeriodRange();
    const QSignalBlocker block(year_);
    year_->setRange(range.startYear, range.currYear);
    year_->setValue(range.currYear);
    const YearPeriods bounds = PeriodsOfYear(range, range.currYear);
    period_->setRange(bounds.first, bounds.last);
    period_->setValue(PeriodNumber(range.currPeriod));
}

void dlgAisInit::yearChanged()
{
    // A period still within the new year's range stays; else the year's first period is shown.
    const YearPeriods bounds = PeriodsOfYear(AisPeriodRange(), year_->value());
    const int shown = period_->value();
    period_->setRange(bounds.first, bounds.last);
    period_->setValue(shown >= bounds.first && shown <= bounds.last ? shown : bounds.first);
}

int dlgAisInit::chosenPeriod() const { return PeriodCode(year_->value(), period_->value()); }

void dlgAisInit::commandClick(int index)
{
    if (index == 2) {
        AisInitArgs().Mode = QStringLiteral("CANCEL");
        QDialog::reject();
        return;
    }
    if (index == 0) {
        showPage(qMax(0, page_ - 1));
        return;
    }
    if (page_ == 3) {
        finish();
        return;
    }
    if (page_ == 1) {
        if (chosen_ == kRebuild) {
            periodView_->hide();
            masterView_->show();
        } else if (chosen_ == kClear) {
            masterView_->hide();
            periodView_->show();
        } else {
            ui::MsgBox(QStringLiteral("请选择操作方式？"), ui::Buttons::Ok, ui::Icon::Information, kTitle);
            return;
        }
    }
    showPage(page_ + 1);
}

void dlgAisInit::reject()
{
    // Esc is 取消.
    commandClick(2);
}

void dlgAisInit::closeEvent(QCloseEvent* event)
{
    // The close box runs nothing and leaves the mode as the caller set it.
    QDialog::done(QDialog::Rejected);
    event->accept();
}

QString dlgAisInit::run()
{
    // The workstation's settings read again: its number, no warehouse, the server and the data
    // folder (the database name when one is configured); then the object scripts.
    QVector<ObjectScript> scripts;
    QString step = QStringLiteral("打开POS设置表失败。");
    bool noRow = false;
    const PosConfigUse settings = UsePosConfig([&](Connection& pos) {
        const Recordset set = pos.query(QStringLiteral("SELECT * FROM MMPosSet"));
        if (set.isEmpty()) {
            noRow = true;
            return;
        }
        ApplyPosSet(PosSetRowOf(set));
        G().StorageNo.clear();
        step = QStringLiteral("打开系统数据库建立对象表失败。");
        scripts = ReadObjectScripts(pos);
    });
    if (!settings.opened()) return QStringLiteral("打开POS设置数据库错误。") + kCrLf + settings.error;
    if (noRow) return QStringLiteral("读取POS设置表失败。") + kCrLf + QStringLiteral("BOF 或 EOF 中有一个是“真”，或者当前记录已被删除。");
    if (settings.stage == PosConfigUse::Failed) return step + kCrLf + settings.error;
    QString e;
    // The account set open in this program, never another one the workstation settings name.
    AisUse use(false);
    if (!use.ok()) return QStringLiteral("打开帐套数据库失败！") + kCrLf + use.error();
    if (chosen_ == kRebuild) {
        const auto version = WorkstationSchemaVersion(&e);
        if (!version) return QStringLiteral("打开系统设置表MMAisSet失败。") + kCrLf + e;
        RebuildRequest r{{}, *version, G().OperatorName, G().AisDatabaseName};
        for (int i = 0; i < masters_.size(); ++i)
            if (masters_[i]->isChecked()) r.kept.insert(KeepableMasterTables()[i].toUpper());
        return RebuildAccountSet(use.connection(), scripts, r);
    }
    ClearRequest r{chosenPeriod(), {}, G().OperatorName, QDateTime::currentDateTime()};
    for (int i = 0; i < ledgers_.size(); ++i)
        if (ledgers_[i]->isChecked()) r.preserved.insert(PreservableLedgers()[i].toUpper());
    return ClearAccountingToPeriod(use.connection(), scripts, r);
}

void dlgAisInit::finish()
{
    SetStatusText(QStringLiteral("正在进行清理数据....."), this, MousePointer::Hourglass);
    const QString failure = run();
    SetStatusText(QStringLiteral("就绪"), this, MousePointer::Default);
    if (!failure.isEmpty()) {
        AisInitArgs().Mode = QStringLiteral("ERROR");
        ui::MsgBox(failure, ui::Buttons::Ok, ui::Icon::Critical, kTitle);
        return;  // stays on the last page: 完成 runs the whole operation again
    }
    AisInitArgs().Mode = QStringLiteral("OK");
    hide();
    if (AisInitArgs().Reopen == u"TRUE") {
        LoadAisSettings();
        if (MainForm()) MainForm()->OpenAis(G().AisCaption, G().AisDatabaseName);
    }
    accept();
}

QString OpenAisInit()
{
    AisInitArgs().Mode = QStringLiteral("增加");
    AisInitArgs().Reopen = QStringLiteral("TRUE");
    dlgAisInit wizard;
    ui::OpenFormModal(wizard, AisInitArgs().Mode);
    return AisInitArgs().Mode;
}

void RegisterAccountSetCommands()
{
    RegisterCommand(QStringLiteral("期末结帐"), [](const QString&) { return OpenEndPeriod(); });
    RegisterCommand(QStringLiteral("帐套属性"), [](const QString&) {
        OpenAisInfo(dynamic_cast<QWidget*>(MainForm()));
        return AisInfoArgs().Result;
    });
    RegisterCommand(QStringLiteral("帐务数据初始化"), [](const QString&) { return OpenAisInit(); });
}

} // namespace salon
