/*
 * Opens password and card dialogs and turns their answers into Booleans for the caller. A record
 * carries the data both ways: its fields go into the form, and after the modal run the answer word
 * is read from its Mode. The two password prompts loop through openOnce and answeredTrue, while
 * the card number prompt runs once and copies the record's fields back.
 */
#include "prompts.h"

#include "cardacceptance.h"
#include "frmcardpassword.h"
#include "frmpassword.h"
#include "settings.h"
#include "uiseam.h"

namespace salon::cards {
namespace {

constexpr int Tries = 3;

// One opening of a dialog built from a record; the answer left in the record's Mode.
template <typename Form, typename Args>
QString openOnce(Args& args)
{
    Form form(args);
    ui::OpenFormModal(form, args.Mode.contains(QStringLiteral("ERROR")) ? QStringLiteral("ERROR") : args.Mode);
    return args.Mode;
}

bool answeredTrue(const QString& answer, bool& stop)
{
    // Any other answer leaves stop False, and the caller's loop opens the dialog again until its
    // tries run out.
    stop = answer == u"TRUE" || answer == u"CANCEL" || answer.contains(QStringLiteral("ERROR"));
    return answer == u"TRUE";
}

} // namespace

bool ConfirmOperatorPassword(const QString& storedPassword, const QString& title)
{
    for (int i = 0; i < Tries; ++i) {
        // Built anew for each try, because the answer of the last one has overwritten Mode.
        PasswordArgs args{PasswordMode::Confirm, title, storedPassword};
        bool stop = false;
        if (answeredTrue(openOnce<frmPassWord>(args), stop)) return true;
        if (stop) return false;
    }
    return false;
}

bool ConfirmCardPassword(const QString& storedPassword, const QString&)
{
    for (int i = 0; i < Tries; ++i) {
        CardPasswordArgs args;
        args.Mode = CardPasswordMode::Confirm;
        args.Password = storedPassword;
        bool stop = false;
        if (answeredTrue(openOnce<frmCardPassWord>(args), stop)) return true;
        if (stop) return false;
    }
    return false;
}

bool ConfirmCardPasswordWhereAsked(const QString& storedPassword)
{
    if (!CardPasswordAsked(GetAisSetting(QStringLiteral("FCardPwdRule")).toString())) return true;
    return ConfirmCardPassword(storedPassword);
}

bool PromptCardNumber(QString& cardNo, QString& nameOrCaption, QString& sex, QString& cardType, QString& cardInfo)
{
    CardPasswordArgs args;
    args.Mode = CardPasswordMode::GetCard;
    args.Password = cardNo;
    args.ClientName = nameOrCaption;
    const QString answer = openOnce<frmCardPassWord>(args);
    // Leaving here, before the copies below, keeps the caller's arguments unchanged.
    if (answer != u"OK") return false;
    cardNo = args.Password;
    nameOrCaption = args.ClientName;
    sex = args.Sex;
    cardType = args.CardType;
    cardInfo = args.CardInfo;
    return true;
}

} // namespace salon::cards
