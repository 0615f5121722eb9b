/*
 * Shows the account set's settings row in a window without entry fields. build() creates empty
 * value labels under fixed object names, and load() then finds them by those names and fills them.
 * The constructor runs both and reports a failure through a box and the static result record.
 * OpenAisInfo() reads that record to decide whether the window is shown at all.
 */
#include "dlgaisinfo.h"

#include "aiscalendar.h"
#include "aisconnection.h"
#include "formutilities.h"
#include "globals.h"
#include "params.h"
#include "settings.h"
#include "uiseam.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace salon {

namespace {
const QString kCaption = QStringLiteral("帐套属性");

// The name becomes the value label's object name, by which load() and value() find it, so a change
// here must be made in load() too. The caption is only the text beside it.
struct Field {
    const char* name;
    const char* caption;
};
// The two columns of the frame " 帐套设置 ".
const Field kLeft[] = {{"lblVersion", "版本："}, {"lblType", "类型："}, {"lblDesigner", "编制人："},
                       {"lblCtDate", "建立日期："}, {"lblPeriods", "期间个数："}};
const Field kRight[] = {{"lblStartYear", "启用年度："}, {"lblCurrYear", "当前年度："},
                        {"lblStartPeriod", "启用会计期间："}, {"lblCurrPeriod", "当前会计期间："}};
} // namespace

AisInfoArgsRecord& AisInfoArgs()
{
    static AisInfoArgsRecord record;
    return record;
}

dlgAisInfo::dlgAisInfo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgAisInfo"));
    setWindowTitle(kCaption);
    setWindowFlags(windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
    build();
    // load() reports a failure in two parts: its return value is the message, and pending is
    // filled only for a database error. Which of them becomes the text and which the title depends
    // on pending.
    QString pending;
    const QString message = load(pending);
    if (message.isEmpty()) {
        AisInfoArgs().Result.clear();
        return;
    }
    // A database error is the box's text under the step's message as its title.
    if (pending.isEmpty()) ui::MsgBox(message, ui::Buttons::Ok, ui::Icon::Critical, kCaption);
    else ui::MsgBox(pending, ui::Buttons::Ok, ui::Icon::Critical, message);
    AisInfoArgs().Result = QStringLiteral("ERROR");
}

// Answers the text shown under a label's object name, or an empty string when no label has that
// name.
QString dlgAisInfo::value(const char* label) const
{
    const auto* l = findChild<QLabel*>(QString::fromLatin1(label));
    return l ? l->text() : QString();
}

void dlgAisInfo::build()
{
    auto* top = new QVBoxLayout(this);
    auto* banner = new QLabel(this);
    banner->setObjectName(QStringLiteral("lblTitle"));
    banner->setMinimumHeight(56);
    banner->setContentsMargins(16, 0, 0, 0);
    banner->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #2f5d8a, stop:1 #9cc3e6);"
                                         "color: white; font-size: 16pt; font-weight: bold;"));
    top->addWidget(banner);

    // The labels start as children of the dialog, and those laid out in the group box move under
    // it. findChild searches all levels, so they are found by name either way.
    const auto valueLabel = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto* identity = new QGridLayout;
    int row = 0;
    for (const Field& f : {Field{"lblPrjName", "帐套名称："}, Field{"lblFileName", "文件位置："}}) {
        identity->addWidget(new QLabel(QString::fromUtf8(f.caption), this), row, 0);
        QLabel* v = valueLabel(f.name);
        // font() gives read access only, so a copy is underlined and set back.
        QFont underlined = v->font();
        underlined.setUnderline(true);
        v->setFont(underlined);
        // The caption before it uses the same row; the increment here moves on to the next pair.
        identity->addWidget(v, row++, 1);
    }
    identity->setColumnStretch(1, 1);
    top->addLayout(identity);

    auto* frame = new QGroupBox(QStringLiteral(" 帐套设置 "), this);
    auto* grid = new QGridLayout(frame);
    row = 0;
    for (const Field& f : kLeft) {
        grid->addWidget(new QLabel(QString::fromUtf8(f.caption), frame), row, 0);
        grid->addWidget(valueLabel(f.name), row++, 1);
    }
    // Counting starts again at the top, because the second list stands in columns 2 and 3 beside
    // the first.
    row = 0;
    for (const Field& f : kRight) {
        grid->addWidget(new QLabel(QString::fromUtf8(f.caption), frame), row, 2);
        grid->addWidget(valueLabel(f.name), row++, 3);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    top->addWidget(frame, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("CmdClose"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("CmdCancel"));
    buttons->addWidget(close);
    buttons->addWidget(cancel);
    top->addLayout(buttons);
    // Both buttons just close the window, as there is nothing to save.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(520, 330);
    CentreOnScreen(*this);
}

QString dlgAisInfo::load(QString& pending)
{
    // The set is opened before the right is checked, so a failed open is reported even to an
    // operator who lacks the right. Both of these failures leave pending empty.
    AisUse use(false);
    if (!use.ok()) return QStringLiteral("打开帐套数据库失败！\r\n") + use.error();
    if (!HasRight(QStringLiteral("ZTSX"), G().OperatorRights)) return QStringLiteral("您无查看“帐套属性”权限！");
    const QString step = QStringLiteral("操作帐套信息设置表失败！");
    try {
        // Runs before any label is filled, so a failed query leaves the window's values blank.
        const Recordset r = use.connection().query(QStringLiteral("SELECT * FROM MMAisSet"));
        findChild<QLabel*>(QStringLiteral("lblTitle"))->setText(G().ProductName);
        // The label found is used directly, so every name passed here must be one that build() has
        // created.
        const auto set = [this](const char* label, const QString& text) { findChild<QLabel*>(QString::fromLatin1(label))->setText(text); };
        const auto number = [&r](const char* column) { return r.integer(QString::fromLatin1(column)); };
        set("lblPrjName", u' ' + r.text(QStringLiteral("FPrjName")) + u' ');
        set("lblFileName", u' ' + r.text(QStringLiteral("FFileName")) + u' ');
        set("lblVersion", r.text(QStringLiteral("FDBVersion")));
        set("lblType", r.text(QStringLiteral("FType")));
        set("lblDesigner", r.text(QStringLiteral("FDesigner")));
        set("lblCtDate", r.text(QStringLiteral("FCtDate")));
        set("lblPeriods", PeriodCountText(int(number("FPeriodsPerYear"))));
        set("lblStartYear", QString::number(number("FStartYear")) + QStringLiteral("年"));
        set("lblCurrYear", QString::number(number("FCurrYear")) + QStringLiteral("年"));
        // The periods as this workstation works in them: from the settings cache.
        set("lblStartPeriod", QString::number(PeriodNumber(GetAisSetting(QStringLiteral("FStartPeriod")).toInt())) + QStringLiteral("期"));
        set("lblCurrPeriod", QString::number(PeriodNumber(GetAisSetting(QStringLiteral("FCurrPeriod")).toInt())) + QStringLiteral("期"));
    } catch (const DbError& e) {
        // The database's reason goes out through pending, while the returned step text becomes the
        // title of the box.
        pending = e.description();
        return step;
    }
    return {};
}

dlgAisInfo* OpenAisInfo(QWidget* parent)
{
    AisInfoArgs().Result.clear();
    auto* dialog = new dlgAisInfo(parent);
    // The constructor has already shown its message by now. The dialog was never shown and does
    // not yet delete itself on closing, so it is deleted here and the caller gets null.
    if (AisInfoArgs().Result == u"ERROR") {
        delete dialog;
        return nullptr;
    }
    // The window frees itself when closed, so the pointer returned is valid only until then.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(false);
    dialog->show();
    return dialog;
}

} // namespace salon
