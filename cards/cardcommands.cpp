/*
 * Ties command words and report rows to the functions that open the card forms.
 * RegisterCardCommands makes both kinds of registration, and nothing opens until a registered
 * handler is called. Handlers that only open a form return an empty string, while the password
 * change returns its mode.
 */
#include "cardcommands.h"

#include "dispatcher.h"
#include "frmcard.h"
#include "frmcardadd.h"
#include "frmcardcntadd.h"
#include "frmcardedit.h"
#include "frmcardinit.h"
#include "frmcardmark.h"
#include "frmcardmoneysql.h"
#include "frmcardpassword.h"
#include "frmcardsend.h"
#include "reportwindow.h"
#include "uiseam.h"

namespace salon::cards {

void RegisterCardCommands()
{
    RegisterCommand(QStringLiteral("会员卡资料"), [](const QString&) {
        OpenCardRegister();
        return QString();
    });
    RegisterCommand(QStringLiteral("会员资料"), [](const QString&) {
        OpenMemberEditor();
        return QString();
    });
    RegisterCommand(QStringLiteral("会员卡初始化"), [](const QString&) {
        OpenCardInit();
        return QString();
    });
    RegisterCommand(QStringLiteral("会员卡销售"), [](const QString&) {
        OpenCardSale();
        return QString();
    });
    // The stored-value bill (the card register's key 充值 opens it too).
    for (const QString& word : {QStringLiteral("储值卡充值"), QStringLiteral("会员卡充值")})
        RegisterCommand(word, [](const QString&) {
            // Both words share this handler, which does not capture the word: the form opens
            // without being told which one was used.
            OpenCardAdd();
            return QString();
        });
    // The count-card bill puts counts on a card; the points bill adds or takes points.
    for (const QString& word : {QStringLiteral("计次卡充次"), QStringLiteral("计次充减单")})
        RegisterCommand(word, [](const QString&) {
            OpenCardCntAdd();
            return QString();
        });
    RegisterCommand(QStringLiteral("积分增减单"), [](const QString&) {
        OpenCardMark();
        return QString();
    });
    RegisterCommand(QStringLiteral("会员修改密码"), [](const QString&) { return OpenCardPasswordChange(); });
    RegisterCommand(QStringLiteral("会员余额查询"), [](const QString&) {
        OpenCardBalance();
        return QString();
    });

    // The card bill behind a report row (调阅), by the row's period, word and number.
    const QString browse = QStringLiteral("浏览");
    // browse is captured by value because the openers run after this function has returned. They
    // receive period, group and number but pass on group, number and period; all are strings, so a
    // swapped order would still compile.
    SetReportBillOpener(QStringLiteral("ICCARDADD"), [browse](const QString& period, const QString& group, const QString& num, QWidget*) {
        // The kind's name is looked up by the row's group; where there is none, an empty name is
        // passed on.
        OpenCardAdd(ReportBillKindName(QStringLiteral("ICCARDADD"), group).value_or(QString()), browse, group, num, period);
    });
    SetReportBillOpener(QStringLiteral("ICCARDINIT"), [browse](const QString& period, const QString& group, const QString& num, QWidget*) {
        OpenCardInit(browse, group, num, period);
    });
    SetReportBillOpener(QStringLiteral("ICCARDSEND"), [browse](const QString& period, const QString& group, const QString& num, QWidget*) {
        OpenCardSale(browse, group, num, period);
    });
    SetReportBillOpener(QStringLiteral("CARDCNTADD"), [browse](const QString& period, const QString& group, const QString& num, QWidget*) {
        OpenCardCntAdd(ReportBillKindName(QStringLiteral("CARDCNTADD"), group).value_or(QString()), browse, group, num, period);
    });
}

QString OpenCardPasswordChange()
{
    // args is declared before the form so that it outlives it. Mode is read again after
    // OpenFormModal returns, so the result is the mode as it stands then.
    CardPasswordArgs args{CardPasswordMode::Change};
    frmCardPassWord form(args);
    ui::OpenFormModal(form, args.Mode);
    return args.Mode;
}

} // namespace salon::cards
