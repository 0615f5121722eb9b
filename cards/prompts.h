#pragma once
// Prompts in front of an operation: a system password, a card's password, a card number. Each opens
// its dialog modally and reports the outcome as a Boolean; the dialogs do the checking and the
// messages.
#include <QString>

namespace salon::cards {

// Up to three tries of the password dialog against a stored system password (as kept in the
// settings). True at the first right password; False on cancel or after three wrong ones.
bool ConfirmOperatorPassword(const QString& storedPassword, const QString& title);

// Up to three tries of the card password dialog against the card's stored password.
bool ConfirmCardPassword(const QString& storedPassword, const QString& unused = {});

// ConfirmCardPassword where the account set asks for card passwords (CardPasswordAsked with
// setting FCardPwdRule); True without a dialog where it does not.
bool ConfirmCardPasswordWhereAsked(const QString& storedPassword);

// Asks for a card (swiped, or typed where the settings allow it). True when a card that exists and
// has a member was accepted: cardNo then holds its padded number, nameOrCaption the member's name,
// and sex, cardType and cardInfo the card's values. On False the arguments are left as they were.
// nameOrCaption is the dialog caption on the way in (empty: "指定会员卡号").
bool PromptCardNumber(QString& cardNo, QString& nameOrCaption, QString& sex, QString& cardType, QString& cardInfo);

} // namespace salon::cards
