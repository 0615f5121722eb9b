#pragma once
// Connects the administration forms to the dispatcher's words: the options dialog in both
// programs ("系统设置", "选项", "会员卡设置"), the rights editor in the back office ("权限设置"), and
// the database tool in both ("备份", "恢复", "连接数据库设置").
namespace salon {

void RegisterAdminCommands(bool backOffice);

} // namespace salon
