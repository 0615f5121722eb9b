#pragma once
// Connects the card forms' hooks for the master-data lists and the goods picker to this folder.
namespace salon {

void ConnectCardLists();

} // namespace salon
