/*
 * Gathers an account set's calendar over three pages and starts the set from the last one. The
 * constructor builds the controls, checks the operator's right and fills in today's year and
 * month. Button clicks and Esc go through commandClick(), which turns the pages, checks the date
 * on leaving page 2 and calls finish() on page 3. The outcome is kept in one static record, so the
 * caller can still read it after the dialog has closed.
 */
#include "dlgaisbegin.h"

#include "aisbegin.h"
#include "aiscalendar.h"
#include "aisconnection.h"
#include "dispatcher.h"
#include "dlgaisinit.h"
#include "entryfields.h"
#include "formutilities.h"
#include "catalog.h"
#include "globals.h"
#include "isodate.h"
#include "params.h"
#include "settings.h"
#include "uiseam.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QCloseEvent>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace salon {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kTitle = QStringLiteral("启用帐套");

// The date as the settings row keeps it, or "" for a text that is no date.
QString IsoDate(const QString& text)
{
    // Only the date part of the parsed text is kept; a time typed behind it is dropped.
    const auto parsed = ParseDateTimeText(text.trimmed());
    return parsed ? parsed->date().toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

} // namespace

AisBeginArgsRecord& AisBeginArgs()
{
    static AisBeginArgsRecord record;
    return record;
}

dlgAisBegin::dlgAisBegin(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgAisBegin"));
    setWindowTitle(QStringLiteral("启用帐务"));
    setWindowFlags(windowFlags() & ~Qt::WindowMinMaxButtonsHint);
    // The controls are made before the rights check, so a refused wizard still has every widget
    // its handlers use.
    build();
    AisBeginArgs().Result.clear();
    // A constructor cannot return a refusal, so it is left in the record, which
    // OpenAisBeginWizard() passes on to OpenFormModal together with the wizard.
    if (!HasRight(QStringLiteral("QYZT"), G().OperatorRights)) {
        AisBeginArgs().Result = QStringLiteral("ERROR");
        ui::MsgBox(NoRightText(QStringLiteral("启用帐套")), ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("启用新帐套导向"));
        return;
    }
    const QDate today = QDate::currentDate();
    year_->setValue(today.year());
    period_->setValue(today.month());
    // A spin box signals only when its value changes, so this call makes sure the date is filled
    // even if neither setValue above moved anything.
    proposeDate();
    showPage(1);
}

void dlgAisBegin::build()
{
    auto* top = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    // The wizard's picture on the left, the pages in one place beside it.
    body->addWidget(WizardPicture(this, 110));
    pages_ = new QStackedWidget(this);
    // The stack numbers its pages in the order they are added, and page() and showPage() count on
    // page n standing at index n - 1. The calls must therefore stay in the order 1, 2, 3.
    const auto page = [this](int n) {
        auto* w = new QWidget(pages_);
        w->setObjectName(QStringLiteral("Page_%1").arg(n));
        pages_->addWidget(w);
        return w;
    };
    const auto label = [](const char* text, QWidget* parent) {
        auto* l = new QLabel(QString::fromUtf8(text), parent);
        l->setWordWrap(true);
        return l;
    };

    QWidget* intro = page(1);
    auto* introLayout = new QVBoxLayout(intro);
    introLayout->addWidget(label("如果你已经完成了对新建帐套的初始化工作，现在就可以启用此帐套进行管理工作了。", intro));
    introLayout->addWidget(label("按继续按钮开始准备启用新帐套。", intro));
    introLayout->addStretch();

    QWidget* periods = page(2);
    auto* grid = new QGridLayout(periods);
    grid->addWidget(label("请定义会计期间的界定方式", periods), 0, 0, 1, 4);
    natural_ = new QRadioButton(QStringLiteral("自然月份"), periods);
    any_ = new QRadioButton(QStringLiteral("任意期间数"), periods);
    fixed_ = new QRadioButton(QStringLiteral("固定期间数"), periods);
    natural_->setObjectName(QStringLiteral("OptNatural"));
    any_->setObjectName(QStringLiteral("OptAny"));
    fixed_->setObjectName(QStringLiteral("OptFixed"));
    any_->setEnabled(false);
    // Checked before the signals are connected, so schemeChanged() does not run for it. The count
    // of 12, its disabled state and the period range 1 to 12 are set by hand below to match this
    // choice.
    natural_->setChecked(true);
    grid->addWidget(natural_, 1, 0);
    grid->addWidget(any_, 1, 1);
    grid->addWidget(fixed_, 1, 2);
    const auto spin = [periods](const char* name, int low, int high) {
        auto* s = new QSpinBox(periods);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(low, high);
        s->setWrapping(false);
        s->findChild<QLineEdit*>()->setReadOnly(true);  // moved by its arrows only
        return s;
    };
    count_ = spin("SpinCount", 1, kMaxPeriodsPerYear);
    count_->setValue(12);
    count_->setEnabled(false);
    year_ = spin("SpinYear", kFirstCalendarYear, kLastCalendarYear);
    period_ = spin("SpinPeriod", 1, 12);
    grid->addWidget(label("会计年度期间个数：", periods), 2, 0);
    grid->addWidget(count_, 2, 1);
    grid->addWidget(label("帐套启用会计期间：", periods), 3, 0);
    auto* when = new QHBoxLayout;
    when->addWidget(year_);
    when->addWidget(label("年", periods));
    when->addWidget(period_);
    when->addWidget(label("期", periods));
    grid->addLayout(when, 3, 1, 1, 3);
    grid->addWidget(label("帐套启用起始日期：", periods), 4, 0);
    date_ = new QLineEdit(periods);
    date_->setObjectName(QStringLiteral("TxtStartDate"));
    // The keys of a date field (digits, "-", ":" and the blank), at most 10 characters.
    InstallEntryField(date_, {}, QString::number(FieldType::Date), 10);
    date_->setMaxLength(10);
    grid->addWidget(date_, 4, 1);
    grid->setRowStretch(5, 1);
    // Switching between these two schemes toggles both buttons, so schemeChanged() runs twice. It
    // works from the present state of fixed_ each time, so the second run ends with the same
    // values.
    connect(natural_, &QRadioButton::toggled, this, [this] { schemeChanged(); });
    connect(fixed_, &QRadioButton::toggled, this, [this] { schemeChanged(); });
    // A count below the period lowers the period, and that change proposes the date; a count
    // that leaves the period as it is keeps a date the operator typed.
    connect(count_, &QSpinBox::valueChanged, this, [this](int n) { period_->setMaximum(n); });
    connect(year_, &QSpinBox::valueChanged, this, [this] { proposeDate(); });
    connect(period_, &QSpinBox::valueChanged, this, [this] { proposeDate(); });

    QWidget* confirm = page(3);
    auto* confirmLayout = new QVBoxLayout(confirm);
    confirmLayout->addWidget(label("您已经回答了启用帐套的有关问题，单击“完成”将启用新帐套。", confirm));
    confirmLayout->addStretch();

    body->addWidget(pages_, 1);
    top->addLayout(body, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    back_ = new QPushButton(QStringLiteral("上一步(&P)"), this);
    next_ = new QPushButton(QStringLiteral("下一步(&N)"), this);
    cancel_ = new QPushButton(QStringLiteral("取消"), this);
    back_->setObjectName(QStringLiteral("CmdBack"));
    next_->setObjectName(QStringLiteral("CmdNext"));
    cancel_->setObjectName(QStringLiteral("CmdCancel"));
    next_->setDefault(true);
    int index = 0;
    // The order of this list gives the numbers commandClick() expects: 0 back, 1 next, 2 cancel.
    // Each lambda copies index, so the later increments do not reach it.
    for (QPushButton* b : {back_, next_, cancel_}) {
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, index] { commandClick(index); });
        ++index;
    }
    top->addLayout(buttons);
    setFixedSize(560, 300);
    CentreOnScreen(*this);
}

int dlgAisBegin::page() const { return pages_->currentIndex() + 1; }

void dlgAisBegin::showPage(int n)
{
    pages_->setCurrentIndex(n - 1);
    back_->setEnabled(n > 1);
    next_->setText(n == 3 ? QStringLiteral("完成(&S)") : QStringLiteral("下一步(&N)"));
    if (n == 2) date_->setFocus();
    if (n == 3) next_->setFocus();
}

// Brings the count and the period's upper limit in line with the chosen scheme. Going from 4 fixed
// periods back to natural months, the count returns to 12 and the limit rises from 4 to 12, while
// the chosen period stays where it was.
void dlgAisBegin::schemeChanged()
{
    const bool fixed = fixed_->isChecked();
    count_->setEnabled(fixed);
    if (!fixed) count_->setValue(12);
    // Needed besides the count's own signal, which is not sent when the count was 12 already.
    period_->setMaximum(fixed ? count_->value() : 12);
}

// Overwrites whatever the date field holds, so a typed date lasts only until the year or the
// period changes.
void dlgAisBegin::proposeDate() { date_->setText(ProposedStartDate(year_->value(), period_->value())); }

// Tells a blank date from an unreadable one by separate messages; the caller puts the focus back
// into the field.
bool dlgAisBegin::checkDate()
{
    if (date_->text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("帐套启用起始日期不能为空！"), ui::Buttons::Ok, ui::Icon::Information, kTitle);
        return false;
    }
    if (IsoDate(date_->text()).isEmpty()) {
        ui::MsgBox(QStringLiteral("帐套启用起始日期无效！"), ui::Buttons::Ok, ui::Icon::Information, kTitle);
        return false;
    }
    return true;
}

void dlgAisBegin::commandClick(int index)
{
    if (index == 2) {
        AisBeginArgs().Result = QStringLiteral("CANCEL");
        // The base class is called by name because this class's reject() leads back here and would
        // recurse without end.
        QDialog::reject();
        return;
    }
    const int n = page();
    if (index == 0) {
        showPage(qMax(1, n - 1));
        return;
    }
    // finish() closes the wizard itself on success; after a failure page 3 stays open.
    if (n == 3) {
        finish();
        return;
    }
    // This is the only way to page 3, so finish() can rely on a date that IsoDate() reads.
    if (n == 2 && !checkDate()) {
        date_->setFocus();
        return;
    }
    showPage(n + 1);
}

void dlgAisBegin::reject()
{
    // Esc is 取消.
    commandClick(2);
}

// The base handler would call reject(), which records CANCEL here; done() closes without touching
// the record. After a failed start, the close box therefore still answers ERROR.
void dlgAisBegin::closeEvent(QCloseEvent* event)
{
    // The close box leaves the result as it was.
    QDialog::done(QDialog::Rejected);
    event->accept();
}

void dlgAisBegin::finish()
{
    AisUse use(false);
    QString failure;
    if (!use.ok()) {
        // The open's own text, then the (empty) description of a pending error.
        failure = QStringLiteral("打开帐套数据库失败！") + kCrLf + use.error() + kCrLf;
    } else {
        // The values fill AccountSetStart by position: year, period, periods per year, start date.
        // The first three are all int, so a swapped pair would compile unnoticed.
        failure = StartAccountSet(use.connection(), {year_->value(), period_->value(), count_->value(), IsoDate(date_->text())});
    }
    // The wizard stays open, so the operator can go back, change the entries and try again. A
    // later success or 取消 replaces the ERROR.
    if (!failure.isEmpty()) {
        AisBeginArgs().Result = QStringLiteral("ERROR");
        ui::MsgBox(failure, ui::Buttons::Ok, ui::Icon::Critical, kTitle);
        return;
    }
    // Set only after the start has succeeded, so the setting does not claim a start that was never
    // written.
    SetAisSetting(QStringLiteral("FInitFlag"), QVariant(true));
    AisBeginArgs().Result = QStringLiteral("OK");
    accept();
}

QString OpenAisBeginWizard()
{
    AisBeginArgs().Result.clear();
    dlgAisBegin wizard;
    ui::OpenFormModal(wizard, AisBeginArgs().Result);
    return AisBeginArgs().Result;
}

void RegisterPeriodCommands()
{
    RegisterCommand(QStringLiteral("启用帐套"), [](const QString&) { return OpenAisBeginWizard(); });
    RegisterAccountSetCommands();
}

} // namespace salon
