#include "dlgdeskhzfz.h"

#include "lookups.h"

#include "aisconnection.h"
#include "deskhold.h"
#include "globals.h"
#include "params.h"
#include "settings.h"
#include "shift.h"
#include "uiseam.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace salon {

DeskGroupArgsRecord& DeskGroupArgs()
{
    static DeskGroupArgsRecord args;
    return args;
}

DlgDeskHZFZ::DlgDeskHZFZ(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgDeskHZFZ"));
    DeskGroupArgs().Result.clear();
    if (!load()) DeskGroupArgs().Result = QStringLiteral("ERROR");
}

DlgDeskHZFZ::~DlgDeskHZFZ()
{
    if (DeskGroupArgs().Result.isEmpty()) reject();
}

bool DlgDeskHZFZ::load()
{
    const QString d = G().DeskWord;
    const QString mode = DeskGroupArgs().Mode;
    if (!HasRight(QStringLiteral("JRTD"), G().OperatorRights)) {
        ui::MsgBox(QStringLiteral("您无“合组/分组”权限！"), ui::Buttons::Ok, ui::Icon::Critical, mode);
        return false;
    }
    setWindowTitle(mode);
    mark_ = DeskHold::NewDialogMark();
    Connection& c = AisConnection();
    if (mode == u"分组") {
        // A tag that cannot be read stops the dialog with its reason, never with a made-up mark.
        const QString tag = DeskGroupArgs().DeskNo.trimmed();
        QString refusal;
        try {
            Recordset r = c.query(QStringLiteral("SELECT 并单标识, 锁定, 标记, 属性, 状态 FROM MMDesk WHERE 台号 = ?"), {tag});
            if (tag.isEmpty()) refusal = QStringLiteral("没有指定") + d + QStringLiteral("号码！");
            else if (r.isEmpty()) refusal = d + QStringLiteral("号码“") + tag + QStringLiteral("”不存在！");
            else if (r.text(QStringLiteral("锁定")) == kDeskLockWord)
                refusal = QStringLiteral("指定") + d + QStringLiteral("号码“") + tag + QStringLiteral("”当前已经被其它用户‘锁定’！");
            else if (r.text(QStringLiteral("属性")) == u"房间")
                refusal = QStringLiteral("指定号码“") + tag + QStringLiteral("”为‘房间’！");
            else if (r.text(QStringLiteral("状态")) == u"空闲")
                refusal = QStringLiteral("指定") + d + QStringLiteral("号码“") + tag + QStringLiteral("”当前的状态为‘空闲’！");
            else groupToSplit_ = r.text(QStringLiteral("并单标识"));
        } catch (const DbError& e) {
            refusal = QStringLiteral("读取") + d + QStringLiteral("信息失败！\r\n") + e.description();
        }
        if (refusal.isEmpty() && groupToSplit_.isEmpty()) refusal = QStringLiteral("选定") + d + QStringLiteral("没有同组成员");
        if (!refusal.isEmpty()) {
            ui::MsgBox(refusal, ui::Buttons::Ok, ui::Icon::Critical, mode);
            return false;
        }
    }

    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("tbsOptions"));
    tabs_->setExpanding(false);
    tabs_->setTabData(tabs_->addTab((mode == u"分组" ? QStringLiteral("指定组全部") : QStringLiteral("全部")) + d), QStringLiteral("%全部%"));
    if (mode != u"分组") {
        try {
            for (const QString& property : DeskProperties(c)) tabs_->setTabData(tabs_->addTab(property), property);
        } catch (const DbError& e) {
            ui::MsgBox(QStringLiteral("读取") + d + QStringLiteral("属性表失败！\r\n") + e.description(), ui::Buttons::Ok, ui::Icon::Critical,
                       mode);
            return false;
        }
    }
    candidates_ = new QTableWidget(0, 6, this);
    candidates_->setObjectName(QStringLiteral("HFG"));
    candidates_->setHorizontalHeaderLabels({QStringLiteral("选择"), QStringLiteral("顾客"), QStringLiteral("名称"), QStringLiteral("性别"),
                                            QStringLiteral("锁定"), QStringLiteral("属性")});
    chosen_ = new QTableWidget(0, 3, this);
    chosen_->setObjectName(QStringLiteral("HFG2"));
    chosen_->setHorizontalHeaderLabels({QStringLiteral("顾客"), QStringLiteral("名称"), QStringLiteral("属性")});
    for (QTableWidget* t : {candidates_, chosen_}) {
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        t->verticalHeader()->hide();
    }
    connect(candidates_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { toggle(candidates_->item(row, 1)->text()); });
    connect(chosen_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { toggle(chosen_->item(row, 0)->text()); });
    entry_ = new QLineEdit(this);
    entry_->setObjectName(QStringLiteral("txtField_0"));
    // As long as a card number: a member's tag is the number of the card.
    entry_->setMaxLength(qMax(4, int(variantInteger(GetAisSetting(QStringLiteral("FCardLen"))))));
    connect(entry_, &QLineEdit::returnPressed, this, [this] { commitEntry(); });
    counts_ = new QLabel(this);
    counts_->setObjectName(QStringLiteral("LabZSts"));
    auto* ok = new QPushButton(QStringLiteral("确定+"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    auto* refresh = new QPushButton(QStringLiteral("刷新"), this);
    refresh->setToolTip(QStringLiteral("刷新网格数据"));
    for (QPushButton* b : {ok, cancel, refresh}) b->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &DlgDeskHZFZ::pressOk);
    connect(cancel, &QPushButton::clicked, this, &DlgDeskHZFZ::reject);
    connect(refresh, &QPushButton::clicked, this, &DlgDeskHZFZ::reloadCandidates);

    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("选择的") + d + QStringLiteral("："), this));
    side->addWidget(chosen_);
    auto* entryRow = new QHBoxLayout;
    entryRow->addWidget(new QLabel(d + QStringLiteral("号码："), this));
    entryRow->addWidget(entry_);
    side->addLayout(entryRow);
    side->addWidget(counts_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(refresh);
    side->addLayout(buttons);
    auto* body = new QHBoxLayout;
    body->addWidget(candidates_, 3);
    body->addLayout(side, 2);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(tabs_);
    outer->addLayout(body, 1);
    resize(680, 420);
    try {
        reloadCandidates();
    } catch (const DbError& e) {
        ui::MsgBox(QStringLiteral("打开") + d + QStringLiteral("表失败！\r\n") + e.description(), ui::Buttons::Ok, ui::Icon::Critical, mode);
        return false;
    }
    // A tab shows its own candidates; the tab shown again reloads nothing.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        const QString key = tabs_->tabData(index).toString();
        if (key == tabKey_) return;
        tabKey_ = key;
        try {
            reloadCandidates();
        } catch (const DbError& e) {
            ui::MsgBox(QStringLiteral("打开") + G().DeskWord + QStringLiteral("表失败！\r\n") + e.description(), ui::Buttons::Ok,
                       ui::Icon::Critical, windowTitle());
        }
    });
    // The dialog sees every key before its controls: the keypad's + is OK wherever the focus is.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    entry_->setFocus();
    return true;
}

bool DlgDeskHZFZ::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Plus && (k->modifiers() & Qt::KeypadModifier)) {
            pressOk();
            return true;
        }
        // The number takes no operator keys (the keypad's among them).
        const QString t = k->text();
        if (watched == entry_ && (t == u"*" || t == u"+" || t == u"-" || t == u"/")) return true;
    }
    return QDialog::eventFilter(watched, event);
}

void DlgDeskHZFZ::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Plus && (event->modifiers() & Qt::KeypadModifier)) return pressOk();
    QDialog::keyPressEvent(event);
}

void DlgDeskHZFZ::reloadCandidates()
{
    Connection& c = AisConnection();
    const bool everyTag = tabKey_ == u"%全部%";
    const bool split = everyTag && DeskGroupArgs().Mode == u"分组";
    QString where;
    QVariantList binds;
    if (split) where = QStringLiteral(" WHERE 并单标识 = ?"), binds = {groupToSplit_};
    else if (!everyTag) where = QStringLiteral(" WHERE 属性 = ?"), binds = {tabKey_};
    Recordset r = c.query(QStringLiteral("SELECT 台号, 名称, 性别, 锁定, 属性, 标记 FROM MMDesk") + where + QStringLiteral(" ORDER BY 台号"), binds);
    candidates_->setRowCount(r.rowCount());
    int picked = 0;
    for (int i = 0; i < r.rowCount(); ++i) {
        const bool mine = variantInteger(r.at(i, QStringLiteral("标记"))) == mark_;
        picked += mine ? 1 : 0;
        const QStringList cells{mine ? QStringLiteral("※") : QString(), variantText(r.at(i, QStringLiteral("台号"))),
                                variantText(r.at(i, QStringLiteral("名称"))), variantText(r.at(i, QStringLiteral("性别"))),
                                variantText(r.at(i, QStringLiteral("锁定"))), variantText(r.at(i, QStringLiteral("属性")))};
        for (int k = 0; k < cells.size(); ++k) candidates_->setItem(i, k, new QTableWidgetItem(cells[k]));
    }
    const qint64 all = variantInteger(c.scalar(QStringLiteral("SELECT COUNT(*) FROM MMDesk")));
    counts_->setText(QStringLiteral("顾客总数：%1    选择人数：%2").arg(all).arg(picked));
}

bool DlgDeskHZFZ::toggle(const QString& typed)
{
    const QString tag = typed.trimmed();
    Connection& c = AisConnection();
    const QString title = QStringLiteral("合组/分组 - 选择") + G().DeskWord;
    try {
        for (int i = 0; i < chosen_->rowCount(); ++i)
            if (chosen_->item(i, 0)->text().compare(tag, Qt::CaseInsensitive) == 0) {
                DeskHold(c).releaseForDialog(chosen_->item(i, 0)->text(), mark_);
                chosen_->removeRow(i);
                reloadCandidates();
                return true;
            }
        const QString refusal = PickGroupTag(c, G().DeskWord, tag, mark_);
        if (!refusal.isEmpty()) {
            ui::MsgBox(refusal, ui::Buttons::Ok, ui::Icon::Critical, title);
            return false;
        }
        Recordset r = c.query(QStringLiteral("SELECT 台号, 名称, 属性 FROM MMDesk WHERE 台号 = ?"), {tag});
        const int row = chosen_->rowCount();
        chosen_->insertRow(row);
        for (int k = 0; k < 3; ++k) chosen_->setItem(row, k, new QTableWidgetItem(r.text(r.columnName(k))));
        reloadCandidates();
        return true;
    } catch (const DbError& e) {
        ui::MsgBox(QStringLiteral("合组/分组并发操作时锁定记录失败，请重新开台！\r\n") + e.description(), ui::Buttons::Ok, ui::Icon::Critical,
                   title);
        return false;
    }
}

bool DlgDeskHZFZ::commitEntry()
{
    const QString tag = entry_->text().trimmed();
    if (tag.isEmpty()) return true;
    bool ok = true;
    for (int i = 0; i < chosen_->rowCount(); ++i)
        if (chosen_->item(i, 0)->text().compare(tag, Qt::CaseInsensitive) == 0) ok = false;
    ok = ok ? toggle(tag) : true;  // typing a chosen tag again keeps it chosen
    entry_->clear();
    return ok;
}

void DlgDeskHZFZ::pressOk()
{
    const QString mode = DeskGroupArgs().Mode;
    const QString groupMark = mode == u"合组" ? NewShiftId() : QString(QStringLiteral(""));
    try {
        const int changed = FinishGrouping(AisConnection(), mark_, groupMark);
        DeskGroupArgs().Changed = QString::number(changed);
        DeskGroupArgs().GroupId = groupMark;
        DeskGroupArgs().Result = QStringLiteral("OK");
        accept();
    } catch (const DbError& e) {
        ui::MsgBox(mode + QStringLiteral("状态失败！\r\n") + e.description(), ui::Buttons::Ok, ui::Icon::Critical, mode);
    }
}

void DlgDeskHZFZ::reject()
{
    if (DeskGroupArgs().Result == u"ERROR" || DeskGroupArgs().Result == u"OK") return QDialog::reject();
    try {
        DeskHold(AisConnection()).releaseAllForDialog(mark_);
    } catch (const DbError& e) {
        ui::MsgBox(QStringLiteral("更新") + G().DeskWord + QStringLiteral("信息表失败，请稍后再重新操作。\r\n") + e.description(),
                   ui::Buttons::Ok, ui::Icon::Critical, windowTitle());
        return;
    }
    DeskGroupArgs().Result = QStringLiteral("CANCEL");
    QDialog::reject();
}

} // namespace salon
