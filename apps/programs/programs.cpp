/*
 * Fits out the two programs before start-up: each set-up function fills the shared ProgramProfile
 * with a role, a title and two callbacks, then registers command handlers and the hooks between
 * modules. The lambdas open nothing until something calls them later. The two functions share
 * several registrations but pass different flags or open different windows, and only the front
 * desk fills the board's member menu. Qt's own translation is loaded separately and may be absent
 * without stopping anything here.
 */
#include "programs.h"

#include "accountcommands.h"
#include "frmjxc.h"
#include "frmstockbills.h"
#include "frmstocktaking.h"
#include "adminforms.h"
#include "dlgaisbegin.h"
#include "billformprinting.h"
#include "boardcommands.h"
#include "cardcommands.h"
#include "cardlists.h"
#include "cardseams.h"
#include "dbtoolargs.h"
#include "dispatcher.h"
#include "dlgdbman.h"
#include "dlgdbmanpos.h"
#include "dlgoptions.h"
#include "dlgset_dlg.h"
#include "dlgsltjzdesk.h"
#include "frmabout.h"
#include "frmcardadd.h"
#include "frmcardcntadd.h"
#include "frmcardmoneysql.h"
#include "frmcardsend.h"
#include "dlggoods.h"
#include "dlgset.h"
#include "frmmain.h"
#include "frmmarkset.h"
#include "frmreportclone.h"
#include "frontdeskcommands.h"
#include "mdregistration.h"
#include "profile.h"
#include "registration.h"
#include "salesconnect.h"
#include "startup.h"
#include "uiseam.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace salon {
namespace {

// The sales bill picks goods from the goods list.
void ConnectSalesGoodsPicker()
{
    // The goods list opens for choosing, with the current code and storage number passed in, and
    // only the Code of its result goes back to the bill.
    SetSalesGoodsPicker([](const QString& code, const QString& storageNo) {
        // The list hands back the code of the row it closed on, "" when it had none (a list that could
        // not open has none).
        return OpenGoodsList(QStringLiteral("GET_GOODS"), QStringLiteral("获取编码"), code, storageNo).Code;
    });
}

// The board's member menu opens the card sale, the stored-value and count-card bills, the password
// change and the balance query.
void ConnectCardMenu()
{
    const QString member = QStringLiteral("会员");
    // The key is made from the menu 会员 and the item's caption, so the caption here has to be the
    // menu item's own text.
    RegisterBoardCommand(MenuCommandKey(member, QStringLiteral("会员卡销售")), [](FrmPos&) { cards::OpenCardSale(); });
    RegisterBoardCommand(MenuCommandKey(member, QStringLiteral("会员修改密码")), [](FrmPos&) { cards::OpenCardPasswordChange(); });
    RegisterBoardCommand(MenuCommandKey(member, QStringLiteral("会员余额查询")), [](FrmPos&) { cards::OpenCardBalance(); });
    RegisterBoardCommand(MenuCommandKey(member, QStringLiteral("储值卡充值")), [](FrmPos&) { cards::OpenCardAdd(); });
}

} // namespace

void SetUpBackOffice()
{
    InstallWaitBox();
    ProgramProfile& profile = Profile();
    profile.role = QStringLiteral("后台");
    profile.title = QStringLiteral("Lumaire");
    profile.openConnectionSettings = [] {
        // DbToolArgs() is shared state used both ways: Mode is set before the tool opens and read
        // back after it returns, so the caller gets whatever the tool left there.
        DbToolArgs().Mode = kDbToolConnection;
        OpenDbTool();
        return DbToolArgs().Mode;
    };
    profile.createMainForm = []() -> QWidget* {
        auto* main = new frmMain;
        // The form deletes itself on closing, so the caller must not delete it after that.
        main->setAttribute(Qt::WA_DeleteOnClose);
        main->load();
        return main;
    };
    RegisterCommand(QStringLiteral("关于"), [](const QString&) {
        frmAbout about(StartupMainWindow());
        ui::ShowModal(about);
        return QString();
    });
    cards::RegisterCardCommands();
    accounts::RegisterAccountCommands();
    stock::RegisterStockBillCommands();
    stock::RegisterStockSummaryCommand();
    stock::RegisterStocktakingCommands(true);
    ConnectCardLists();
    billform::CardServices().options = [](const QString& page) { OpenOptionsDialog(page); };
    print::ConnectBillFormPrinting();
    ConnectSalesForm();
    ConnectSalesGoodsPicker();
    RegisterMasterDataCommands();
    RegisterFrontDeskCommands();
    RegisterAdminCommands(true);
    RegisterRecordDialog();
    rules::RegisterRuleCommands();
    rules::RegisterOptionsRuleForms();
    RegisterStandardsCommands();
    InstallReportWindow(true);
    RegisterPeriodCommands();
}

void SetUpFrontDesk()
{
    InstallWaitBox();
    ProgramProfile& profile = Profile();
    profile.role = QStringLiteral("前台");
    profile.title = QStringLiteral("Lumadesk");
    profile.openConnectionSettings = [] {
        DbToolArgs().Mode = kDbToolConnection;
        OpenDbToolPos();
        return DbToolArgs().Mode;
    };
    profile.createMainForm = [] { return CreateFrontDeskMainForm(); };
    ConnectCardMenu();
    accounts::RegisterAccountCommands();
    ConnectCardLists();
    billform::CardServices().options = [](const QString& page) { OpenOptionsDialog(page); };
    print::ConnectBillFormPrinting();
    RegisterAdminCommands(false);
    rules::RegisterOptionsRuleForms();
    RegisterStandardsCommands();
    RegisterRecordDialog();
    RegisterMasterList();
    RegisterCheckoutCommands();
    ConnectSalesForm();
    InstallReportWindow();
    stock::RegisterStocktakingCommands(false);
    ConnectSalesGoodsPicker();
}

bool LoadQtTranslations(QCoreApplication& app)
{
    // Qt does not take ownership of an installed translator, so it is parented to the application,
    // which keeps it alive as long as its texts are needed.
    auto* qt = new QTranslator(&app);
    // Looks for a file such as qtbase_zh_CN.qm in Qt's own translations folder. If none loads, the
    // translator is deleted and Qt's texts stay as they are.
    if (!qt->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return false;
    }
    QCoreApplication::installTranslator(qt);
    return true;
}

} // namespace salon
