// Dessaly, the front desk.
#include "adminforms.h"
#include "billformprinting.h"
#include "boardcommands.h"
#include "accountcommands.h"
#include "cardcommands.h"
#include "cardlists.h"
#include "cardseams.h"
#include "dlgoptions.h"
#include "dlgdbmanpos.h"
#include "dlgset.h"
#include "frmcardadd.h"
#include "frmcardcntadd.h"
#include "frmcardmoneysql.h"
#include "frmcardsend.h"
#include "frmlist.h"
#include "dlgsltjzdesk.h"
#include "frmreportclone.h"
#include "frontdeskcommands.h"
#include "frmgoods.h"
#include "frmmarkset.h"
#include "globals.h"
#include "installation.h"
#include "profile.h"
#include "registration.h"
#include "salesconnect.h"
#include "startup.h"

#include <QApplication>

using namespace salon;

// The board's member menu opens the card sale, the stored-value and count-card bills, the password
// change and the balance query.
static void ConnectCardMenu()
{
    const QString member = QStringLiteral("会员");
    RegisterBoardCommand(MenuCommandKey(member, QStringLiteral("会员卡销售")), [](FrmPos&) { cards::OpenCardSale(); });
    RegisterBoardCommand(MenuCommandKey(member, QStringLiteral("会员修改密码")), [](FrmPos&) { cards::OpenCardPasswordChange(); });
    RegisterBoardCommand(MenuCommandKey(member, QStringLiteral("会员余额查询")), [](FrmPos&) { cards::OpenCardBalance(); });
    RegisterBoardCommand(MenuCommandKey(member, QStringLiteral("储值卡充值")), [](FrmPos&) { cards::OpenCardAdd(); });
    RegisterBoardCommand(MenuCommandKey(member, QStringLiteral("计次充减单")), [](FrmPos&) { cards::OpenCardCntAdd(); });
    ConnectCardLists();
    cards::CardServices().options = [](const QString& page) { OpenOptionsDialog(page); };
}

int main(int argc, char** argv)
{
    takeHomeOption(argc, argv);
    QApplication app(argc, argv);
    ProgramProfile& profile = Profile();
    profile.role = QStringLiteral("前台");
    profile.title = QStringLiteral("Lumadesk");
    profile.openConnectionSettings = [] { OpenDbToolPos(); };
    profile.createMainForm = [] { return CreateFrontDeskMainForm(); };
    ConnectCardMenu();
    accounts::RegisterAccountCommands();
    print::ConnectBillFormPrinting();
    RegisterAdminCommands(false);
    rules::RegisterOptionsRuleForms();
    RegisterStandardsCommands();
    RegisterRecordDialog();
    RegisterMasterList();
    RegisterCheckoutCommands();
    ConnectSalesForm();
    InstallReportWindow();
    SetSalesGoodsPicker([](const QString& code, const QString& storageNo) -> std::optional<QString> {
        const GoodsListArgs& picked = OpenGoodsList(QStringLiteral("GET_GOODS"), QStringLiteral("获取编码"), code, storageNo);
        if (picked.Command == u"ERROR" || picked.Code.isEmpty()) return std::nullopt;
        return picked.Code;
    });
    if (!RunStartup()) return StartupFailed() ? 1 : 0;
    return app.exec();
}
