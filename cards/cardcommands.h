#pragma once
// Connects the card forms to the back office's command words.
#include <QString>

namespace salon::cards {

// 会员卡资料, 会员资料, 会员卡初始化, 会员卡销售, 储值卡充值, 计次卡充次, 积分增减单, 会员修改密码,
// 会员余额查询.
void RegisterCardCommands();

// The card password dialog in its change mode; returns its result word.
QString OpenCardPasswordChange();

} // namespace salon::cards
