#pragma once
// Connects the card forms' goods picker to this folder.
namespace salon {

void ConnectCardLists();

} // namespace salon
