// Merolin, the back office.
#include "adminforms.h"
#include "aisbegin.h"
#include "billformprinting.h"
#include "accountcommands.h"
#include "cardcommands.h"
#include "cardlists.h"
#include "cardseams.h"
#include "dispatcher.h"
#include "dlgoptions.h"
#include "dlgset.h"
#include "dlgdbman.h"
#include "frmabout.h"
#include "frmmain.h"
#include "frmlist.h"
#include "frmreportclone.h"
#include "frontdeskcommands.h"
#include "frmgoods.h"
#include "installation.h"
#include "mdregistration.h"
#include "profile.h"
#include "salesconnect.h"
#include "registration.h"
#include "startup.h"
#include "uiseam.h"

#include <QApplication>

using namespace salon;

// The card forms open the options dialog through their hook.
static void ConnectCardForms()
{
    ConnectCardLists();
    cards::CardServices().options = [](const QString& page) { OpenOptionsDialog(page); };
    print::ConnectBillFormPrinting();
    ConnectSalesForm();
    SetSalesGoodsPicker([](const QString& code, const QString& storageNo) -> std::optional<QString> {
        const GoodsListArgs& picked = OpenGoodsList(QStringLiteral("GET_GOODS"), QStringLiteral("获取编码"), code, storageNo);
        if (picked.Command == u"ERROR" || picked.Code.isEmpty()) return std::nullopt;
        return picked.Code;
    });
}

int main(int argc, char** argv)
{
    takeHomeOption(argc, argv);
    QApplication app(argc, argv);
    ProgramProfile& profile = Profile();
    profile.role = QStringLiteral("后台");
    profile.title = QStringLiteral("Lumaire");
    profile.openConnectionSettings = [] { OpenDbTool(); };
    profile.createMainForm = []() -> QWidget* {
        auto* main = new frmMain;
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
    ConnectCardForms();
    RegisterMasterDataCommands();
    RegisterFrontDeskCommands();
    RegisterAdminCommands(true);
    RegisterRecordDialog();
    rules::RegisterRuleCommands();
    rules::RegisterOptionsRuleForms();
    InstallReportWindow();
    RegisterPeriodCommands();
    if (!RunStartup()) return StartupFailed() ? 1 : 0;
    return app.exec();
}
