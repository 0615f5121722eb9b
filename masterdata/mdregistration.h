#pragma once
// Connects the dispatcher's master-data and goods words to the list windows of this folder.
namespace salon {

void RegisterMasterDataCommands();

} // namespace salon
